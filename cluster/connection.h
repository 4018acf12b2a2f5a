#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "alerts/alerter.h"
#include "base/ports.h"
#include "telnet/connectioncare.h"
#include "window/serverbar.h"
#include "window/views.h"

namespace korvane {

// Where the steps of one connection's care go: its port, its controls and
// the view its status lines are written to.
struct CareTarget {
    Connection& connection;
    ConnectionControls& controls;
    Files& files;
    ViewModel& views;
    Alerter& alerter;
    std::function<void(std::string)> status;
};

// Carries out one step in its order: close, the event's ordinary line (when
// the step wants it), the care's own lines and Proto lines, the look, the
// cues (whatever the mute toggles say), the sends and the connect to the
// care's host. Without care every event is a plain step: its line, its look
// and its cue.
void applyCareStep(const CareTarget& target, const CareStep& step, std::string_view ordinaryLine,
                   const ConnectionCare& care);

// The cluster connection's handlers: connecting to the selected host of the
// server bar, disconnecting, and the connection's state events. The server
// bar's "DXC" controls follow the state.
class ClusterConnection {
public:
    ClusterConnection(ViewModel& views, Connection& connection, Files& files, ServerBar& bar, Alerter& alerter)
        : views_(views), connection_(connection), files_(files), bar_(bar), alerter_(alerter)
    {
    }

    // Connect DXC; asked is called with the host and port right after the
    // connect was asked of the port.
    void connectCluster(const std::function<void(const std::string& host, int port)>& asked = {});
    void disconnectCluster();  // Disconnect DXC
    // One step of the care of this connection; ordinaryLine is the event's
    // own status line ("Connected!", "Disconnected!", the error text).
    void apply(const CareStep& step, std::string_view ordinaryLine, const ConnectionCare& care);

private:
    void status(std::string text);

    ViewModel& views_;
    Connection& connection_;
    Files& files_;
    ServerBar& bar_;
    Alerter& alerter_;
};

}  // namespace korvane
