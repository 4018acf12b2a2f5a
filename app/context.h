#pragma once

#include <string>
#include <vector>

#include "app/ports.h"
#include "app/views.h"
#include "config/alertcfg.h"
#include "config/pattern.h"
#include "config/settings.h"

namespace korvane {

struct Ports {
    Connection& cluster;
    Connection& rbn;
    SoundPlayer& sound;
    HttpClient& http;
    AddressOpener& opener;
    ErrorReport& errors;
    Files& files;
};

// The controls that follow one connection's state: the "Connect …" and
// "Disconnect …" menu items and the picture button in the server bar.
struct ConnectionControls {
    bool connectEnabled = true;
    bool disconnectEnabled = false;
    std::string picture;        // "images/green.bmp" or "images/red.bmp"; empty before start-up
    bool clickConnects = true;  // the button's click connects (else disconnects)

    void showDisconnected()
    {
        connectEnabled = true;
        disconnectEnabled = false;
        picture = "images/green.bmp";
        clickConnects = true;
    }
    void showConnected()
    {
        connectEnabled = false;
        disconnectEnabled = true;
        picture = "images/red.bmp";
        clickConnects = false;
    }
};

// Everything the main window owns for the whole run, shared by the handlers
// of every subsystem.
struct Context {
    explicit Context(Ports p) : ports(p) {}

    Ports ports;
    ViewModel views;
    MainSettings settings;
    std::vector<PatternRule> rules;
    AlertConfig alerts;

    // Flags of the main window.
    bool infoCapture = false;
    bool rbnInfoCapture = false;
    std::string testLine;  // at most 100 characters

    // The two toggles of the server bar; true while pressed.
    bool muteAll = false;  // ToggleBox1 "Mute All"
    bool muteRbn = false;  // ToggleBox2 "Mute RBN"

    // The server bar.
    std::vector<std::string> hosts;
    int hostIndex = -1;
    ConnectionControls dxc;          // "Connect DXC", "Disconnect DXC", BitBtn1
    ConnectionControls rbnControls;  // "Connect RBN", "Disconnect RBN", BitBtn2
    std::string label1;
    std::string label2;
    bool panel1Visible = false;

    // The window.
    std::string windowCaption;
    bool hostsFocused = false;

    // Convenience for the handlers.
    void addMemoProto(std::string text) { views.addMemoProto(std::move(text)); }
};

}  // namespace korvane
