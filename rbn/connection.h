#pragma once

#include <string>
#include <string_view>

#include "alerts/alerter.h"
#include "base/ports.h"
#include "cluster/connection.h"
#include "config/settings.h"
#include "window/serverbar.h"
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

// The RBN connection's handlers: connecting to the host of the rbnhost=
// setting, disconnecting, and the connection's state events. The server bar's
// "RBN" controls follow the state.
class RbnConnection {
public:
    RbnConnection(ViewModel& views, Connection& connection, Files& files, ServerBar& bar, Alerter& alerter,
                  const MainSettings& settings)
        : views_(views), connection_(connection), files_(files), bar_(bar), alerter_(alerter), settings_(settings)
    {
    }

    // Connect RBN; asked is called with the host and port right after the
    // connect was asked of the port.
    void connectRbn(const std::function<void(const std::string& host, int port)>& asked = {});
    void disconnectRbn();  // Disconnect RBN
    // One step of the care of this connection, its lines to the RBN view.
    void apply(const CareStep& step, std::string_view ordinaryLine, const ConnectionCare& care);

private:
    ViewModel& views_;
    Connection& connection_;
    Files& files_;
    ServerBar& bar_;
    Alerter& alerter_;
    const MainSettings& settings_;
};

}  // namespace korvane
