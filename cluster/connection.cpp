#include "cluster/connection.h"

#include <string>

#include "alerts/sound.h"
#include "app/context.h"
#include "app/errors.h"
#include "app/text.h"

namespace korvane {

namespace {

// Status lines of the connection grow the DX view past its cap until the next
// capped append trims it.
void status(Context& ctx, std::string text) { ctx.views.appendUncapped(ViewId::MemoDX, std::move(text)); }

}  // namespace

void MenuItem6Click(Context& ctx)
{
    const bool selected = ctx.hostIndex >= 0 && static_cast<std::size_t>(ctx.hostIndex) < ctx.hosts.size();
    ctx.addMemoProto(std::to_string(selected ? ctx.hostIndex : -1));
    if (!selected) {
        status(ctx, "*** please select host from the list");
        return;
    }
    const std::string& entry = ctx.hosts[static_cast<std::size_t>(ctx.hostIndex)];
    ctx.addMemoProto(entry);

    // Host is what comes before the first ":", port what follows it; an
    // entry without ":" has an empty host and is all port.
    const auto colon = entry.find(':');
    const std::string host = colon == std::string::npos ? std::string() : entry.substr(0, colon);
    const std::string port =
        trimmed(colon == std::string::npos ? std::string_view(entry) : std::string_view(entry).substr(colon + 1));
    ctx.addMemoProto("*" + host + "*" + port + "*");

    const auto number = parseInt32(port);
    if (!number)
        throw RunError(invalidIntegerMessage(port));
    ctx.ports.cluster.connectTo(host, *number);

    ctx.addMemoProto("*** connect");
    status(ctx, "*** connect");
    ctx.dxc.showConnected();
}

void MenuItem7Click(Context& ctx)
{
    if (ctx.ports.cluster.isConnected()) {
        ctx.ports.cluster.disconnect();
        status(ctx, "Disconnected from server");
    }
    ctx.dxc.showDisconnected();
}

void TelnetConnect(Context& ctx)
{
    status(ctx, "Connected!");
    ctx.dxc.showConnected();
    // The connection cues play whatever the mute toggles say.
    play(ctx, kSoundConnected, false);
}

void TelnetDisconnect(Context& ctx)
{
    status(ctx, "Disconnected!");
    ctx.dxc.showDisconnected();
    play(ctx, kSoundDisconnected, false);
}

void TelnetError(Context& ctx, std::string_view message) { status(ctx, std::string(message)); }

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
