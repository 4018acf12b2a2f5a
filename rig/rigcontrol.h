#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ports.h"
#include "rig/answers.h"
#include "rig/rigsettings.h"
#include "rig/tuning.h"
#include "telnet/connectioncare.h"

namespace korvane {

// The child process of rigstart=. start() is asked once; the child's end
// comes back later as an event of the client (never inside a call here).
// stop() ends it; the port also ends it when it goes.
class DaemonProcess {
public:
    virtual ~DaemonProcess() = default;
    virtual void start(const std::string& program, const std::vector<std::string>& arguments) = 0;
    virtual void stop() = 0;
};

// The radio, through the radio-control daemon's text protocol on a line
// connection: the tune requests of the spot views, one command in flight
// with a watchdog, the poll of the frequency and mode shown in the server
// bar, and the care of the connection (reconnecting with a growing wait
// while rig= is set). It never waits: the caller arms one timer for
// nextDeadline() after every call and calls tick() when it fires.
//
// A tune is the mode, then the frequency, then its read-back: a radio that
// moved the dial when the mode changed (by its CW pitch) is sent the
// frequency once more. Of the tunes asked for while a command is in flight
// only the latest is sent. A daemon that drops, stalls or answers garbage
// costs one line in the DX view (until it answers again) and a new
// connection after a wait.
class RigControl {
public:
    using Clock = ConnectionCare::Clock;

    struct Parts {
        std::function<void(std::string)> notice;  // a line in the DX view
        std::function<void(std::string)> trace;   // a line in Proto
        std::string& status;                      // the server bar's rig label; empty: not shown
    };

    // A command's answer is awaited this long; then the connection is dropped.
    static constexpr std::int64_t kWatchdogMs = 3000;
    // The frequency and mode are read this long after the last answer while
    // nothing else is to be sent.
    static constexpr std::int64_t kPollMs = 2000;
    static constexpr std::int64_t kConnectTimeoutMs = 5000;
    // The waits before a new connection, doubled after each failure.
    static constexpr std::int64_t kFirstRetryMs = 1000;
    static constexpr std::int64_t kLongestRetryMs = 30000;
    // A started daemon gets this long before the first try, and its first
    // failures are not told while it starts.
    static constexpr std::int64_t kDaemonStartMs = 500;
    static constexpr std::int64_t kDaemonGraceMs = 10000;
    // A read-back further off than this is sent once more.
    static constexpr std::int64_t kReadBackToleranceHz = 10;

    // The texts of the server bar's label.
    static constexpr const char* kNotConnected = "rig: not connected";
    static constexpr const char* kConnected = "rig: connected";

    RigControl(Parts parts, const Clock& clock);
    RigControl(const RigControl&) = delete;
    RigControl& operator=(const RigControl&) = delete;

    // The ports: the connection to the daemon and the child process (none:
    // rigstart= starts nothing). Set before configure().
    void setConnection(Connection& connection) { connection_ = &connection; }
    void setDaemon(DaemonProcess* daemon) { daemon_ = daemon; }

    // The settings, once at start-up: with rig= set the radio starts the
    // daemon (rigstart=) and connects.
    void configure(const RigSettings& settings);
    bool enabled() const { return settings_.enabled() && state_ != State::Closed; }
    const RigSettings& settings() const { return settings_; }

    // What a tune to a spot at hz with this comment asks of the radio (mode,
    // offset, split); nullopt while the radio is off or when hz lies in no
    // band. Changes nothing.
    std::optional<TuneRequest> plan(std::int64_t hz, std::string_view comment) const;
    // Tunes the radio to the spot: the request asked for, or nullopt as for
    // plan(). Asked while the daemon is not connected, it is told in the DX
    // view ("*** rig: not connected"); while a connection is being made it
    // waits for it.
    std::optional<TuneRequest> tune(std::int64_t hz, std::string_view comment);
    // Called with every request tune() asks for, in order.
    void setRequestListener(std::function<void(const TuneRequest&)> listener) { listener_ = std::move(listener); }

    // The connection's events: up, received bytes, closed (by the daemon
    // or the network, or a connect that failed), and the child's end.
    void onConnected();
    void onText(std::string_view bytes);
    void onClosed(std::string_view reason);
    void onDaemonEnded(std::string_view what);

    void tick(std::int64_t now);
    std::optional<std::int64_t> nextDeadline() const;
    // The window closes: the connection and the child end, nothing more
    // happens.
    void windowClosing();

    bool connected() const { return state_ == State::Up; }
    // Whether a command is in flight or waiting, or a tune is.
    bool busy() const { return inFlight_.has_value() || !steps_.empty() || pendingTune_.has_value(); }
    // Whether the daemon wants a VFO with every command (chk_vfo said 1).
    bool vfoMode() const { return vfoMode_; }

private:
    enum class State { Off, Down, Connecting, Up, Closed };
    enum class Purpose { CheckVfo, SetMode, SetFreq, ReadBack, SetFreqAgain, SplitOn, SplitFreq, SplitOff, Poll };
    struct Command {
        std::string name;
        std::string args;
        Purpose purpose;
        std::uint64_t tune = 0;  // the tune it belongs to; 0: none
        std::int64_t hz = 0;     // the frequency a set_freq or read-back is for
    };

    void connectNow();
    void pump();
    void send(Command command);
    void answered(const RigAnswer& answer);
    // The connection is gone (reason for the DX view, if it is told); a new
    // one is tried after the wait.
    void lost(const std::string& line);
    void scheduleRetry();
    void tell(const std::string& line);
    void dropTuneSteps(std::uint64_t tune);
    void updateStatus();
    std::string address() const;

    Parts parts_;
    const Clock& clock_;
    Connection* connection_ = nullptr;
    DaemonProcess* daemon_ = nullptr;
    RigSettings settings_;
    std::function<void(const TuneRequest&)> listener_;

    State state_ = State::Off;
    AnswerReader reader_;
    bool vfoMode_ = false;
    bool checked_ = false;  // chk_vfo answered on this connection
    std::optional<Command> inFlight_;
    std::int64_t inFlightDeadline_ = 0;
    std::deque<Command> steps_;
    std::optional<TuneRequest> pendingTune_;
    std::uint64_t tunes_ = 0;  // serial of the latest tune begun
    bool splitSet_ = false;    // a split this program set is on

    int failures_ = 0;
    bool told_ = false;  // trouble told since the daemon last answered
    std::int64_t nextTryAt_ = 0;
    std::int64_t connectStartedAt_ = 0;
    std::optional<std::int64_t> daemonStartedAt_;
    std::int64_t nextPollAt_ = 0;

    std::optional<std::int64_t> shownHz_;
    std::string shownMode_;
    std::string trouble_;  // the last poll's failure ("rig: RPRT -5 (timed out)")
};

}  // namespace korvane
