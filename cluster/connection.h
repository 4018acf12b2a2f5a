#pragma once

#include <optional>

#include "telnet/link.h"
#include "window/serverbar.h"
#include "window/views.h"

namespace korvane {

// Where "Connect DXC" connects to: the selected entry of the server list,
// "host:port". Writes the entry's index and the entry into the Proto log on
// the way; without a selected entry it says so in the DX view and gives
// nullopt. Throws RunError when the port is no whole number.
std::optional<LinkTarget> clusterTarget(ViewModel& views, const ServerBar& bar);

}  // namespace korvane
