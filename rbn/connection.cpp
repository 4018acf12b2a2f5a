#include "rbn/connection.h"

#include "alerts/sound.h"
#include "app/errors.h"
#include "app/ports.h"
#include "app/text.h"
#include "app/views.h"

namespace korvane {

namespace {

constexpr const char* kPictureConnected = "images/red.bmp";
constexpr const char* kPictureDisconnected = "images/green.bmp";

int portNumber(std::string_view text)
{
    const auto n = parseInt32(text);
    if (!n)
        throw RunError(invalidIntegerMessage(text));
    if (*n < 1 || *n > 65535)
        throw RunError("\"" + std::string(text) + "\" is not a port number");
    return *n;
}

}  // namespace

RbnAddress parseRbnHost(std::string_view value)
{
    value = trimmedView(value);
    RbnAddress a;
    if (startsWith(value, "[")) {
        const std::size_t close = value.find(']');
        if (close != std::string_view::npos) {
            a.host = std::string(value.substr(1, close - 1));
            std::string_view rest = value.substr(close + 1);
            if (startsWith(rest, ":"))
                a.port = portNumber(rest.substr(1));
            else if (!rest.empty())
                throw RunError(invalidIntegerMessage(rest));
            return a;
        }
    }
    // One ":" parts host and port; more than one is a bare v6 address.
    const std::size_t colon = value.find(':');
    if (colon != std::string_view::npos && value.find(':', colon + 1) == std::string_view::npos) {
        a.host = std::string(trimmedView(value.substr(0, colon)));
        a.port = portNumber(trimmedView(value.substr(colon + 1)));
        return a;
    }
    a.host = std::string(value);
    return a;
}

RbnConnection::RbnConnection(Connection& telnet, ViewModel& views, RbnControls& controls, const std::string& rbnHost,
                             RbnConnectionHooks hooks)
    : telnet_(telnet), views_(views), controls_(controls), rbnHost_(rbnHost), hooks_(std::move(hooks))
{
}

// The menu items first, then the button: its picture is a file of the working
// directory, and a missing one ends the step there, like any file.
void RbnConnection::showConnected()
{
    controls_.connectEnabled = false;
    controls_.disconnectEnabled = true;
    if (hooks_.readPicture)
        hooks_.readPicture(kPictureConnected);
    controls_.picture = kPictureConnected;
    controls_.clickConnects = false;
}

void RbnConnection::showDisconnected()
{
    controls_.connectEnabled = true;
    controls_.disconnectEnabled = false;
    if (hooks_.readPicture)
        hooks_.readPicture(kPictureDisconnected);
    controls_.picture = kPictureDisconnected;
    controls_.clickConnects = true;
}

// The controls take the connected look at once; the outcome of the connect
// comes later as the connect or the error event.
void RbnConnection::MenuItem4Click()
{
    views_.addMemoProto("*** connect to Reverse beacon Net");
    const RbnAddress address = parseRbnHost(rbnHost_);
    telnet_.connectTo(address.host, address.port);
    views_.addMemoProto("*** connect RBN");
    views_.addMemoRBNAll("*** connect RBN");
    showConnected();
}

void RbnConnection::MenuItem5Click()
{
    if (telnet_.isConnected()) {
        telnet_.disconnect();
        views_.addMemoRBNAll("Disconnected from server");
    }
    showDisconnected();
}

void RbnConnection::BitBtn2Click()
{
    if (controls_.clickConnects)
        MenuItem4Click();
    else
        MenuItem5Click();
}

void RbnConnection::RBNTelnetConnect()
{
    if (hooks_.newStream)
        hooks_.newStream();
    views_.addMemoRBNAll("Connected!");
    showConnected();
    // The connection cues play whatever the mute toggles say.
    if (hooks_.play)
        hooks_.play(kSoundConnected, false);
}

void RbnConnection::RBNTelnetDisconnect()
{
    views_.addMemoRBNAll("Disconnected!");
    showDisconnected();
    if (hooks_.play)
        hooks_.play(kSoundDisconnected, false);
}

void RbnConnection::RBNTelnetError(std::string_view message) { views_.addMemoRBNAll(std::string(message)); }

}  // namespace korvane
