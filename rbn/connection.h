#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace korvane {

class Connection;
class ViewModel;

// The controls that follow the RBN connection's state: "Connect RBN",
// "Disconnect RBN" and the "RBN" button of the server bar.
struct RbnControls {
    bool connectEnabled = true;
    bool disconnectEnabled = false;
    std::string picture;        // "images/green.bmp" or "images/red.bmp"
    bool clickConnects = true;  // the button's click connects (else disconnects)
};

inline constexpr int kRbnDefaultPort = 7000;

struct RbnAddress {
    std::string host;
    int port = kRbnDefaultPort;
};

// The rbnhost= setting: "host" or "host:port" ("[v6-address]:port" and a bare
// v6 address work too). Throws RunError when the port is no number from 1 to
// 65535.
RbnAddress parseRbnHost(std::string_view value);

// What the RBN connection handlers ask of the rest of the program.
struct RbnConnectionHooks {
    // Reads a picture file of the working directory; throws RunError when it
    // cannot be read, which ends the handler there.
    std::function<void(const std::string& path)> readPicture;
    // Plays a sound file (the connection cues, which nothing mutes).
    std::function<void(const std::string& file, bool wait)> play;
    // Called when the connection opens, before anything is received on it:
    // the receive path starts a new stream.
    std::function<void()> newStream;
};

// The RBN connection's handlers: connect, disconnect and the telnet events.
class RbnConnection {
public:
    // rbnHost is the current value of the rbnhost= setting.
    RbnConnection(Connection& telnet, ViewModel& views, RbnControls& controls, const std::string& rbnHost,
                  RbnConnectionHooks hooks);

    void MenuItem4Click();  // Connections > Connect RBN
    void MenuItem5Click();  // Connections > Disconnect RBN
    void BitBtn2Click();    // the "RBN" button: connect or disconnect
    void RBNTelnetConnect();
    void RBNTelnetDisconnect();
    void RBNTelnetError(std::string_view message);

private:
    void showConnected();
    void showDisconnected();

    Connection& telnet_;
    ViewModel& views_;
    RbnControls& controls_;
    const std::string& rbnHost_;
    RbnConnectionHooks hooks_;
};

}  // namespace korvane
