/*
 * Switches a connection's menu items and picture button between the two states. The show functions
 * read the picture file before they touch the button; the set functions change fields only.
 */
#include "window/connectioncontrols.h"

#include "base/textfile.h"

namespace korvane {

void ConnectionControls::showConnected(Files& files)
{
    connectEnabled = false;
    disconnectEnabled = true;
    readFileOrThrow(files, kPictureDisconnect);
    setConnectedPicture();
}

void ConnectionControls::showDisconnected(Files& files)
{
    connectEnabled = true;
    disconnectEnabled = false;
    readFileOrThrow(files, kPictureConnect);
    setDisconnectedPicture();
}

void ConnectionControls::setConnectedPicture()
{
    // Repeated from showConnected because ServerBar, as a friend, can call this directly.
    connectEnabled = false;
    disconnectEnabled = true;
    picture = kPictureDisconnect;
    clickConnects = false;
}

void ConnectionControls::setDisconnectedPicture()
{
    connectEnabled = true;
    disconnectEnabled = false;
    picture = kPictureConnect;
    clickConnects = true;
}

}  // namespace korvane
