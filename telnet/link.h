#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/ports.h"
#include "telnet/connectioncare.h"
#include "window/connectioncontrols.h"
#include "window/views.h"

namespace korvane {

// File names of the connection cues.
inline constexpr const char* kSoundConnected = "sound/connected.wav";
inline constexpr const char* kSoundDisconnected = "sound/disconnected.wav";

// The two telnet links of the window.
enum class LinkId { Cluster, Rbn };
inline constexpr LinkId kLinks[] = {LinkId::Cluster, LinkId::Rbn};

// Where a connect command connects to, and the line that announces it in the
// Proto log and the link's view ("*** connect").
struct LinkTarget {
    std::string host;
    int port = 0;
    std::string announcement;
};

// The receive path a link hands its text to.
class LinkReceiver {
public:
    virtual ~LinkReceiver() = default;
    // A new connection: nothing of the last one's text is kept.
    virtual void newStream() = 0;
    // The next piece of received text, telnet commands removed.
    virtual void receive(std::string_view text) = 0;
};

// One telnet link of the window: its connection, its care (login, reconnect,
// idle drop), its controls in the server bar and its status lines. The
// cluster and the RBN are two links that differ only in where the connect
// command finds its server, the view of their status lines and the receive
// path of their text.
class Link {
public:
    struct Parts {
        Connection& connection;
        ConnectionControls& controls;
        Files& files;  // the controls' pictures
        ViewModel& views;
        SoundPlayer& sound;  // the connection cues, whatever the mute toggles say
        LinkReceiver& receiver;
        // Writes a status line into the link's view.
        std::function<void(std::string)> status;
        // Finds the server of the connect command, writing its own lines on
        // the way; nullopt when there is none (it has said why). Throws
        // RunError on a bad port.
        std::function<std::optional<LinkTarget>()> target;
    };

    Link(Parts parts, const ConnectionCare::Clock& clock);
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // The user's commands. The connect asks the connection and shows the
    // connected look at once; its outcome comes later as an event. The
    // disconnect closes an open connection ("Disconnected from server") and
    // shows the disconnected look in every case. The button does what its
    // look offers.
    void connect();
    void disconnect();
    void buttonClicked();
    // A command typed for this link: sent with CR LF while the link is up,
    // else "*** not connected: COMMAND" in its view.
    void sendCommand(std::string_view text);

    // The connection's events.
    void onConnected();
    void onDisconnected();
    void onError(std::string_view message);
    void onText(std::string_view text);

    // The care: new settings (the refusals of unusable ones go to Proto when
    // logRefusals), a new server chosen, the timer's tick, the window closing.
    void configure(const CareSettings& settings, bool logRefusals);
    void hostChanged();
    void careTick(std::int64_t now);
    void windowClosing();
    std::optional<std::int64_t> nextCareDeadline() const { return care_.nextDeadline(); }

    ConnectionCare& care() { return care_; }
    const ConnectionCare& care() const { return care_; }
    Connection& connection() { return parts_.connection; }

private:
    // Carries out one step of the care in its order: close, the event's
    // ordinary line (when the step wants it), the care's own lines and Proto
    // lines, the look, the cues, the sends and the connect to the care's
    // host. Without care every event is a plain step: its line, its look and
    // its cue.
    void apply(const CareStep& step, std::string_view ordinaryLine = {});

    Parts parts_;
    ConnectionCare care_;
};

}  // namespace korvane
