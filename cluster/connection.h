#pragma once

#include <string_view>

#include "alerts/alerter.h"
#include "app/ports.h"
#include "app/serverbar.h"
#include "app/views.h"

namespace korvane {

// The cluster connection's handlers: connecting to the selected host of the
// server bar, disconnecting, and the connection's state events. The server
// bar's "DXC" controls follow the state.
class ClusterConnection {
public:
    ClusterConnection(ViewModel& views, Connection& connection, Files& files, ServerBar& bar, Alerter& alerter)
        : views_(views), connection_(connection), files_(files), bar_(bar), alerter_(alerter)
    {
    }

    void MenuItem6Click();  // Connect DXC
    void MenuItem7Click();  // Disconnect DXC
    void TelnetConnect();
    void TelnetDisconnect();
    void TelnetError(std::string_view message);

private:
    void status(std::string text);

    ViewModel& views_;
    Connection& connection_;
    Files& files_;
    ServerBar& bar_;
    Alerter& alerter_;
};

}  // namespace korvane
