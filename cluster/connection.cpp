#include "cluster/connection.h"

#include <string>

#include "app/errors.h"
#include "app/text.h"

namespace korvane {

// Status lines of the connection grow the DX view past its cap until the next
// capped append trims it.
void ClusterConnection::status(std::string text) { views_.appendUncapped(ViewId::MemoDX, std::move(text)); }

void ClusterConnection::MenuItem6Click()
{
    const bool selected = bar_.hostSelected();
    views_.addMemoProto(std::to_string(selected ? bar_.hostIndex : -1));
    if (!selected) {
        status("*** please select host from the list");
        return;
    }
    const std::string entry = bar_.hosts[static_cast<std::size_t>(bar_.hostIndex)];
    views_.addMemoProto(entry);

    // Host is what comes before the first ":", port what follows it; an
    // entry without ":" has an empty host and is all port.
    const auto colon = entry.find(':');
    const std::string host = colon == std::string::npos ? std::string() : entry.substr(0, colon);
    const std::string port =
        trimmed(colon == std::string::npos ? std::string_view(entry) : std::string_view(entry).substr(colon + 1));
    views_.addMemoProto("*" + host + "*" + port + "*");

    const auto number = parseInt32(port);
    if (!number)
        throw RunError(invalidIntegerMessage(port));
    connection_.connectTo(host, *number);

    views_.addMemoProto("*** connect");
    status("*** connect");
    bar_.dxc.showConnected(files_);
}

void ClusterConnection::MenuItem7Click()
{
    if (connection_.isConnected()) {
        connection_.disconnect();
        status("Disconnected from server");
    }
    bar_.dxc.showDisconnected(files_);
}

void ClusterConnection::TelnetConnect()
{
    status("Connected!");
    bar_.dxc.showConnected(files_);
    // The connection cues play whatever the mute toggles say.
    alerter_.play(kSoundConnected, false);
}

void ClusterConnection::TelnetDisconnect()
{
    status("Disconnected!");
    bar_.dxc.showDisconnected(files_);
    alerter_.play(kSoundDisconnected, false);
}

void ClusterConnection::TelnetError(std::string_view message) { status(std::string(message)); }

}  // namespace korvane
