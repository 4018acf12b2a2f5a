#pragma once

#include <string>
#include <string_view>

namespace korvane {

struct Context;

// The cluster connection's handlers and the command line.
void MenuItem6Click(Context& ctx);  // Connect DXC
void MenuItem7Click(Context& ctx);  // Disconnect DXC
void TelnetConnect(Context& ctx);
void TelnetDisconnect(Context& ctx);
void TelnetError(Context& ctx, std::string_view message);
// Enter in the command line: text + CR LF to the cluster or the RBN.
void EditSendEnter(Context& ctx, std::string_view text);

}  // namespace korvane
