/*
 * Applies connection steps to a port, its controls, the views and the alert sounds, and handles
 * connect and disconnect for the host picked in the server bar. applyCareStep acts on whatever
 * target it is given; apply() hands it this object's own references, with status() as the line
 * writer. Connecting and disconnecting by hand bypass the steps and set lines and looks directly.
 */
#include "cluster/connection.h"

#include <string>

#include "base/errors.h"
#include "base/text.h"

namespace korvane {

// Status lines of the connection grow the DX view past its cap until the next
// capped append trims it.
void ClusterConnection::status(std::string text) { views_.appendUncapped(ViewId::MemoDX, std::move(text)); }

void applyCareStep(const CareTarget& target, const CareStep& step, std::string_view ordinaryLine,
                   const ConnectionCare& care)
{
    // Closing comes first and connecting last, so a step that asks for both ends with a new
    // attempt under way; the reverse would drop that attempt at once.
    if (step.closeNow)
        target.connection.disconnect();
    if (step.ordinaryLine)
        target.status(std::string(ordinaryLine));
    for (const std::string& line : step.lines)
        target.status(line);
    for (const std::string& line : step.protoLines)
        target.views.addMemoProto(line);
    switch (step.look) {
    case ConnectionLook::Connected:
        target.controls.showConnected(target.files);
        break;
    case ConnectionLook::Disconnected:
        target.controls.showDisconnected(target.files);
        break;
    case ConnectionLook::Unchanged:
        break;
    }
    // The connection cues play whatever the mute toggles say.
    if (step.playConnectedCue)
        target.alerter.play(kSoundConnected, false);
    if (step.playDisconnectedCue)
        target.alerter.play(kSoundDisconnected, false);
    // Sends go before the connect because TelnetConnection drops text while it is not connected.
    for (const std::string& text : step.sends)
        target.connection.send(text);
    if (step.connectNow)
        target.connection.connectTo(care.host(), care.port());
}

void ClusterConnection::connectCluster(const std::function<void(const std::string& host, int port)>& asked)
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
    // An entry "alpha: 7300" gives host "alpha" and, once trimmed, port text "7300".
    const std::string port =
        trimmed(colon == std::string::npos ? std::string_view(entry) : std::string_view(entry).substr(colon + 1));
    views_.addMemoProto("*" + host + "*" + port + "*");

    const auto number = parseInt32(port);
    // A port that does not parse throws before connectTo, so the connection and the controls stay
    // as they were; only the Proto lines above have been written.
    if (!number)
        throw RunError(invalidIntegerMessage(port));
    connection_.connectTo(host, *number);
    if (asked)
        asked(host, *number);

    views_.addMemoProto("*** connect");
    status("*** connect");
    bar_.dxc.showConnected(files_);
}

void ClusterConnection::disconnectCluster()
{
    // TelnetConnection posts no Disconnected event for a disconnect() asked for here, so the
    // status line is written on the spot. The controls are reset even when nothing was connected.
    if (connection_.isConnected()) {
        connection_.disconnect();
        status("Disconnected from server");
    }
    bar_.dxc.showDisconnected(files_);
}

void ClusterConnection::apply(const CareStep& step, std::string_view ordinaryLine, const ConnectionCare& care)
{
    applyCareStep({connection_, bar_.dxc, files_, views_, alerter_, [this](std::string t) { status(std::move(t)); }},
                  step, ordinaryLine, care);
}

}  // namespace korvane
