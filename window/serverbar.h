#pragma once

#include <string>
#include <vector>

#include "base/ports.h"
#include "window/connectioncontrols.h"

namespace korvane {

// The server bar and the window around it, as the core sets them: the
// cluster host list and its selection, the WCY labels, the two connection
// controls, the window caption and the first focus. The shell mirrors it
// after each handler; toolkit events come in through the root.
class ServerBar {
public:
    std::vector<std::string> hosts;
    int hostIndex = -1;
    std::string wcyLine1;
    std::string wcyLine2;
    bool wcyShown = false;
    ConnectionControls dxc;  // "Connect DXC", "Disconnect DXC", BitBtn1
    ConnectionControls rbn;  // "Connect RBN", "Disconnect RBN", BitBtn2
    std::string windowCaption;
    bool hostsFocused = false;
    // The radio's frequency and mode ("rig: 14025.0 kHz CW") or
    // "rig: not connected"; empty (not shown) while rig= is not set.
    std::string rigStatus;

    // Whether a host of the list is selected.
    bool hostSelected() const { return hostIndex >= 0 && static_cast<std::size_t>(hostIndex) < hosts.size(); }

    // The start-up state: the caption, both connections shown disconnected.
    // The button picture is read once for both; a missing one throws
    // RunError with the menu items already set.
    void showStartUp(const std::string& caption, Files& files);

    // What changed since the last call, for the shell.
    struct Changes {
        bool window = false;    // caption or focus
        bool controls = false;  // either connection's controls
        bool labels = false;    // Label1, Label2, Panel1, the rig label
        bool hosts = false;     // the list or its selection
        bool any() const { return window || controls || labels || hosts; }
    };
    Changes takeChanges();

private:
    struct Shown {
        std::vector<std::string> hosts;
        int hostIndex = -1;
        std::string wcyLine1;
        std::string wcyLine2;
        bool wcyShown = false;
        ConnectionControls dxc;
        ConnectionControls rbn;
        std::string windowCaption;
        bool hostsFocused = false;
        std::string rigStatus;
    };
    Shown shown_;
    bool taken_ = false;
};

}  // namespace korvane
