#pragma once

#include <string>

#include "base/ports.h"

namespace korvane {

// The controls that follow one connection's state: its "Connect …" and
// "Disconnect …" menu items and its picture button in the server bar. The
// cluster and the RBN connection each have one.
struct ConnectionControls {
    bool connectEnabled = true;
    bool disconnectEnabled = false;
    std::string picture;        // kPictureConnect or kPictureDisconnect; empty before start-up
    bool clickConnects = true;  // the button's click connects (else disconnects)

    static constexpr const char* kPictureConnect = "images/green.bmp";
    static constexpr const char* kPictureDisconnect = "images/red.bmp";

    // The menu items first, then the button: its picture is a file of the
    // working directory, and a missing one throws RunError("File not found")
    // there, with the menu items already changed.
    void showConnected(Files& files);
    void showDisconnected(Files& files);

    bool operator==(const ConnectionControls&) const = default;

private:
    friend class ServerBar;
    // The button alone, once its picture file was read.
    void setConnectedPicture();
    void setDisconnectedPicture();
};

}  // namespace korvane
