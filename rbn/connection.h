#pragma once

#include <string>
#include <string_view>

#include "telnet/link.h"
#include "window/views.h"

namespace korvane {

inline constexpr int kRbnDefaultPort = 7000;

struct RbnAddress {
    std::string host;
    int port = kRbnDefaultPort;
};

// The rbnhost= setting: "host" or "host:port" ("[v6-address]:port" and a bare
// v6 address work too). Throws RunError when the port is no number from 1 to
// 65535.
RbnAddress parseRbnHost(std::string_view value);

// Where "Connect RBN" connects to: the rbnhost= setting. Writes its Proto
// line on the way; throws RunError on a bad port.
LinkTarget rbnTarget(ViewModel& views, std::string_view rbnhost);

}  // namespace korvane
