#include "cluster/connection.h"

#include "app/context.h"

namespace korvane {

void MenuItem6Click(Context&) {}
void MenuItem7Click(Context&) {}
void TelnetConnect(Context&) {}
void TelnetDisconnect(Context&) {}
void TelnetError(Context&, std::string_view) {}
void EditSendEnter(Context& ctx, std::string_view text)
{
    std::string t(text);
    t += "\r\n";
    if (ctx.views.commandToCluster())
        ctx.ports.cluster.send(t);
    else
        ctx.ports.rbn.send(t);
}

}  // namespace korvane
