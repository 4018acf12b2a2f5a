#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The opt-in care of one telnet connection: answering the login prompt,
// reconnecting after an unasked drop and dropping a link that has gone
// silent. Without these settings nothing changes: the user connects and logs
// in by hand, and a dropped connection stays down.
struct CareSettings {
    std::string login;                       // the call sent at the login prompt; empty: off
    std::vector<std::string> loginCommands;  // sent after the call, in this order
    bool reconnect = false;
    int idleMinutes = 0;  // 0 (or less): a silent link is never dropped
};

// The look of a connection's controls (menu items and button).
enum class ConnectionLook {
    Unchanged,
    Connected,     // "Connect" disabled, "Disconnect" enabled, red picture, click disconnects
    Disconnected,  // "Connect" enabled, "Disconnect" disabled, green picture, click connects
};

// What the caller does after one call into ConnectionCare, in this order:
// close the connection, write the ordinary status line of the event (when
// ordinaryLine), write lines to the connection's view and protoLines to the
// Proto log, set the look, play the cues, send each of sends (showing each
// like typed text) and finally start a connect.
struct CareStep {
    // The event's own status line ("Connected!", "Disconnected!", the error text).
    bool ordinaryLine = false;
    std::vector<std::string> lines;
    std::vector<std::string> protoLines;
    std::vector<std::string> sends;  // each ends with CR LF
    bool closeNow = false;           // disconnect, also a connect still pending
    bool connectNow = false;         // connect to host():port()
    ConnectionLook look = ConnectionLook::Unchanged;
    bool playConnectedCue = false;
    bool playDisconnectedCue = false;
};

// The decisions of one connection. It never waits: the caller owns one timer,
// arms it for nextDeadline() after every call and calls onTick when it fires.
class ConnectionCare {
public:
    // Milliseconds of a steady clock.
    class Clock {
    public:
        virtual ~Clock() = default;
        virtual std::int64_t now() const = 0;
    };
    // The system's steady clock.
    class SteadyClock : public Clock {
    public:
        std::int64_t now() const override;
    };
    // A number in [0, 1) for the spread of the reconnect delays.
    using Random = std::function<double()>;

    static constexpr std::int64_t kFirstDelayMs = 5'000;
    static constexpr std::int64_t kLongestDelayMs = 300'000;
    static constexpr std::int64_t kConnectTimeoutMs = 30'000;
    static constexpr std::int64_t kStableUpMs = 60'000;
    // A prompt is answered once the link has been quiet this long after it,
    // so a prompt word that merely ends one read of a longer line is not.
    static constexpr std::int64_t kPromptQuietMs = 500;
    static constexpr std::size_t kTailBytes = 256;

    explicit ConnectionCare(const Clock& clock, Random random = {});

    // New settings; the steps refuse what cannot be used and, with reconnect
    // turned off, end a wait for the next try.
    CareStep configure(const CareSettings& settings);

    // The user's "Connect" (after the handler has asked the connection to
    // connect), "Disconnect" (before it disconnects), a new entry chosen in
    // the server list, and the window closing (nothing happens after it).
    CareStep onUserConnect(const std::string& host, int port);
    CareStep onUserDisconnect();
    CareStep onHostChanged();
    CareStep onWindowClosing();
    // The user sent text on this connection.
    void onUserSend();

    // The connection's events. onReceived takes what the server sent, not
    // the local echo of what was sent.
    CareStep onConnected();
    CareStep onDisconnected();
    CareStep onError(std::string_view message);
    void onReceived(std::string_view text);
    // Whether the server echoes what is sent (telnet ECHO): a password prompt.
    // Off again at each connect; the caller sets it after every read.
    void setServerEchoes(bool echoes) { serverEchoes_ = echoes; }

    // When onTick is due; nullopt: nothing to wake for.
    std::optional<std::int64_t> nextDeadline() const;
    CareStep onTick(std::int64_t now);

    const std::string& host() const { return host_; }
    int port() const { return port_; }
    bool waitingToReconnect() const { return state_ == State::Waiting; }

    // Whether the received text ends (blanks and line ends aside) with a
    // login prompt that is not the tail of a longer word.
    static bool endsWithLoginPrompt(std::string_view text);
    // The Proto line refusing a login call, or nullopt when the call is usable.
    static std::optional<std::string> loginCallRefusal(std::string_view call);
    // The wait before a try after this many failures, with unit from Random.
    // A first delay under a second (tests only) is used as it is, doubled per
    // failure, without spread or rounding.
    static std::int64_t reconnectDelayMs(int failures, double unit, std::int64_t firstDelayMs = kFirstDelayMs);

    // For tests that run real connections: a shorter first wait.
    void setFirstDelayMs(std::int64_t ms) { firstDelayMs_ = ms > 0 ? ms : kFirstDelayMs; }

private:
    enum class State { Down, Connecting, Up, Waiting };

    bool active() const { return settings_.reconnect || settings_.idleMinutes > 0; }
    bool canReconnect() const { return settings_.reconnect && !host_.empty(); }
    // Once anything was sent on a connection (the login too) it is never logged in again.
    bool loginWanted() const { return !settings_.login.empty() && !sentSomething_; }
    void scheduleTry(CareStep& step, std::int64_t now);
    void dropped(CareStep& step, std::int64_t now);
    void cancel(CareStep& step);
    std::vector<std::string> loginSends();

    const Clock& clock_;
    Random random_;
    std::int64_t firstDelayMs_ = kFirstDelayMs;
    CareSettings settings_;
    bool closed_ = false;

    State state_ = State::Down;
    bool reconnectTry_ = false;  // the pending connect is a reconnect try
    std::string host_;
    int port_ = 0;
    int failures_ = 0;
    std::int64_t connectStartedAt_ = 0;
    std::int64_t upSince_ = 0;
    std::int64_t lastReceivedAt_ = 0;
    std::int64_t nextTryAt_ = 0;
    bool disconnectCueDue_ = true;

    std::string tail_;
    bool sentSomething_ = false;
    bool serverEchoes_ = false;
    std::optional<std::int64_t> loginAt_;
};

}  // namespace korvane
