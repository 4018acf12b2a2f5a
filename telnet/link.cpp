/*
 * Joins one telnet connection to its care, its controls, its view and its receiver. User commands,
 * connection events and timer ticks are passed to the care, and apply carries out the step that
 * comes back. Connect and disconnect also act on the connection and the controls directly, so they
 * work the same with the care switched off.
 */
#include "telnet/link.h"

#include <utility>

namespace korvane {

Link::Link(Parts parts, const ConnectionCare::Clock& clock) : parts_(std::move(parts)), care_(clock) {}

void Link::apply(const CareStep& step, std::string_view ordinaryLine)
{
    // The close comes first because the same step may announce the next try, and the look set
    // below must be the one that stays.
    if (step.closeNow)
        parts_.connection.disconnect();
    if (step.ordinaryLine)
        parts_.status(std::string(ordinaryLine));
    for (const std::string& line : step.lines)
        parts_.status(line);
    for (const std::string& line : step.protoLines)
        parts_.views.addMemoProto(line);
    switch (step.look) {
    case ConnectionLook::Connected:
        parts_.controls.showConnected(parts_.files);
        break;
    case ConnectionLook::Disconnected:
        parts_.controls.showDisconnected(parts_.files);
        break;
    case ConnectionLook::Unchanged:
        break;
    }
    if (step.playConnectedCue)
        parts_.sound.play(kSoundConnected, false);
    if (step.playDisconnectedCue)
        parts_.sound.play(kSoundDisconnected, false);
    // Sent straight to the connection, since the care has already marked its own login as sent.
    for (const std::string& text : step.sends)
        parts_.connection.send(text);
    if (step.connectNow)
        parts_.connection.connectTo(care_.host(), care_.port());
}

void Link::connect()
{
    const std::optional<LinkTarget> target = parts_.target();
    if (!target)
        return;
    parts_.connection.connectTo(target->host, target->port);
    apply(care_.onUserConnect(target->host, target->port));
    parts_.views.addMemoProto(target->announcement);
    parts_.status(target->announcement);
    parts_.controls.showConnected(parts_.files);
}

void Link::disconnect()
{
    // The care hears of it first, so it is already down when the connection closes and does not
    // take the end for a drop.
    apply(care_.onUserDisconnect());
    if (parts_.connection.isConnected()) {
        parts_.connection.disconnect();
        parts_.status("Disconnected from server");
    }
    parts_.controls.showDisconnected(parts_.files);
}

void Link::buttonClicked()
{
    if (parts_.controls.clickConnects)
        connect();
    else
        disconnect();
}

void Link::sendCommand(std::string_view text)
{
    // A command typed while the link is down would vanish: say so instead.
    if (!parts_.connection.isConnected()) {
        parts_.status("*** not connected: " + std::string(text));
        return;
    }
    std::string line(text);
    line += "\r\n";
    // Told before the send, so a pending automatic login cannot follow the user's own text.
    care_.onUserSend();
    parts_.connection.send(line);
}

void Link::onConnected()
{
    // Old text is discarded before the new connection is announced and its first bytes arrive.
    parts_.receiver.newStream();
    apply(care_.onConnected(), "Connected!");
}

void Link::onDisconnected() { apply(care_.onDisconnected(), "Disconnected!"); }

void Link::onError(std::string_view message) { apply(care_.onError(message), message); }

void Link::onText(std::string_view text)
{
    // The care sees the server's text only, never the local echo.
    care_.setServerEchoes(parts_.connection.serverEchoes());
    care_.onReceived(text);
    parts_.receiver.receive(text);
}

void Link::configure(const CareSettings& settings, bool logRefusals)
{
    CareStep step = care_.configure(settings);
    // Only the messages are dropped; the unusable settings stay refused.
    if (!logRefusals)
        step.protoLines.clear();
    apply(step);
}

void Link::hostChanged() { apply(care_.onHostChanged()); }

void Link::careTick(std::int64_t now) { apply(care_.onTick(now)); }

void Link::windowClosing() { apply(care_.onWindowClosing()); }

}  // namespace korvane
