#pragma once

#include <string>
#include <string_view>

#include "alerts/alerter.h"
#include "app/ports.h"
#include "app/serverbar.h"
#include "app/views.h"
#include "config/settings.h"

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

    void MenuItem4Click();  // Connect RBN
    void MenuItem5Click();  // Disconnect RBN
    void RBNTelnetConnect();
    void RBNTelnetDisconnect();
    void RBNTelnetError(std::string_view message);

private:
    ViewModel& views_;
    Connection& connection_;
    Files& files_;
    ServerBar& bar_;
    Alerter& alerter_;
    const MainSettings& settings_;
};

}  // namespace korvane
