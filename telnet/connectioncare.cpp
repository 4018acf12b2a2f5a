/*
 * Decides, as a state machine, when a telnet connection should be closed, retried or logged in,
 * without touching a socket itself. User actions, connection events and timer ticks go in, and
 * each of them may change the state and fill a CareStep for the caller to carry out. A lost link
 * or failed try goes through scheduleTry into Waiting, and a tick then turns that into a new
 * connect. Received text feeds the idle limit and a short tail in which the login prompt is
 * sought. Once the window closes, every further step comes back empty.
 */
#include "telnet/connectioncare.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <random>
#include <utility>

#include "base/text.h"

namespace korvane {

// A steady clock keeps the deadlines right when the system time is changed; its values have
// meaning only relative to each other.
std::int64_t ConnectionCare::SteadyClock::now() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

// Entries must be lower case, because endsWithNoCase folds the received text and not the prompt.
constexpr std::array<std::string_view, 4> kPrompts = {"please enter your call:", "callsign:", "login:", "call:"};

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool isAlnumAscii(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool endsWithNoCase(std::string_view text, std::string_view lowerSuffix)
{
    if (text.size() < lowerSuffix.size())
        return false;
    const std::string_view end = text.substr(text.size() - lowerSuffix.size());
    return std::equal(end.begin(), end.end(), lowerSuffix.begin(), [](char a, char b) { return lowerAscii(a) == b; });
}

bool hasControlCharacter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 32 || u == 127;
    });
}

// std::function needs a copyable target, and the shared pointer lets copies draw from one engine
// instead of each repeating the same sequence.
ConnectionCare::Random defaultRandom()
{
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

}  // namespace

// The clock is held by reference and must outlive this object. An empty random is replaced by a
// seeded one.
ConnectionCare::ConnectionCare(const Clock& clock, Random random)
    : clock_(clock), random_(random ? std::move(random) : defaultRandom())
{
}

bool ConnectionCare::endsWithLoginPrompt(std::string_view text)
{
    // Blanks, line ends and other control characters after the prompt do not count.
    while (!text.empty() && static_cast<unsigned char>(text.back()) < 33)
        text.remove_suffix(1);
    for (const std::string_view prompt : kPrompts) {
        if (!endsWithNoCase(text, prompt))
            continue;
        // "mycall:" or "relogin:" is a word of its own, not the prompt.
        const std::size_t start = text.size() - prompt.size();
        // "your call:" passes because a blank stands before the prompt; after a failed check the
        // loop still tries the remaining prompts.
        if (start == 0 || !isAlnumAscii(text[start - 1]))
            return true;
    }
    return false;
}

// An empty call counts as usable, since it means that the login is off.
std::optional<std::string> ConnectionCare::loginCallRefusal(std::string_view call)
{
    const bool usable =
        std::all_of(call.begin(), call.end(), [](char c) { return isAlnumAscii(c) || c == '/' || c == '-'; });
    if (usable)
        return std::nullopt;
    return "*** login call " + quoted(call) + " refused: only letters, digits, \"/\" and \"-\" are allowed";
}

// The base doubles per failure up to the longest delay: 5000 ms after 3 failures is 40000, and a
// unit of 0.25 scales that by 0.95 to 38 s.
std::int64_t ConnectionCare::reconnectDelayMs(int failures, double unit, std::int64_t firstDelayMs)
{
    if (firstDelayMs < 1000) {
        // At least 1, as doubling 0 would never get anywhere. A first delay of 300 gives 300, 600
        // and then 1000.
        std::int64_t delay = std::max<std::int64_t>(firstDelayMs, 1);
        for (int i = 0; i < failures && delay < 1000; ++i)
            delay *= 2;
        return std::min<std::int64_t>(delay, 1000);
    }
    std::int64_t base = firstDelayMs;
    // Stopping at the limit keeps a large failure count from overflowing the product.
    for (int i = 0; i < failures && base < kLongestDelayMs; ++i)
        base *= 2;
    base = std::min(base, kLongestDelayMs);
    // Up to 10 % either way, so that many clients dropped at once by one
    // server do not all come back in the same second; whole seconds, so the
    // announced wait is the real one.
    unit = std::clamp(unit, 0.0, 1.0);
    const double spread = static_cast<double>(base) * (0.9 + 0.2 * unit);
    const auto seconds = static_cast<std::int64_t>(spread / 1000.0 + 0.5);
    // The spread can push the longest delay past its limit (300 s to 330 s), so the result is
    // clamped again.
    return std::clamp<std::int64_t>(seconds * 1000, 1000, kLongestDelayMs);
}

// Takes effect on the running connection: an open link stays open, and the caller must arm its
// timer anew because the deadlines may have moved.
CareStep ConnectionCare::configure(const CareSettings& settings)
{
    CareStep step;
    if (closed_)
        return step;
    settings_ = settings;
    settings_.idleMinutes = std::max(settings_.idleMinutes, 0);
    if (auto refusal = loginCallRefusal(settings_.login)) {
        step.protoLines.push_back(std::move(*refusal));
        settings_.login.clear();
    }
    settings_.loginCommands.clear();
    // Reads the caller's list and rebuilds the own one, so a refused command drops out alone and
    // the others keep their order.
    for (const std::string& command : settings.loginCommands) {
        if (command.empty())
            continue;
        if (hasControlCharacter(command)) {
            step.protoLines.push_back("*** login command " + quoted(command) +
                                      " refused: it holds a control character");
            continue;
        }
        settings_.loginCommands.push_back(command);
    }
    if (!settings_.reconnect) {
        if (state_ == State::Waiting)
            cancel(step);
        // A try already connecting goes on as a plain connect, so its failure no longer leads to
        // another try.
        reconnectTry_ = false;
    }
    if (settings_.login.empty())
        loginAt_.reset();
    return step;
}

// Starts afresh whatever the state was: the back-off returns to its first delay, and host and port
// are kept for later tries.
CareStep ConnectionCare::onUserConnect(const std::string& host, int port)
{
    CareStep step;
    if (closed_)
        return step;
    host_ = host;
    port_ = port;
    failures_ = 0;
    state_ = State::Connecting;
    reconnectTry_ = false;
    connectStartedAt_ = clock_.now();
    disconnectCueDue_ = true;
    loginAt_.reset();
    return step;
}

CareStep ConnectionCare::onUserDisconnect()
{
    CareStep step;
    if (closed_)
        return step;
    // Must come before the state changes below, because cancel reads the state to tell whether a
    // pending try has to be closed.
    if (state_ == State::Waiting || (state_ == State::Connecting && reconnectTry_))
        cancel(step);
    state_ = State::Down;
    // The connection is closed by the user's own handler, without an event.
    disconnectCueDue_ = false;
    loginAt_.reset();
    return step;
}

CareStep ConnectionCare::onHostChanged()
{
    CareStep step;
    if (closed_)
        return step;
    // Tries aimed at the former server end here; an open link and the user's own pending connect
    // are left alone.
    if (state_ == State::Waiting || (state_ == State::Connecting && reconnectTry_))
        cancel(step);
    return step;
}

CareStep ConnectionCare::onWindowClosing()
{
    CareStep step;
    if (closed_)
        return step;
    if (state_ == State::Connecting && reconnectTry_)
        step.closeNow = true;
    state_ = State::Down;
    reconnectTry_ = false;
    loginAt_.reset();
    closed_ = true;
    return step;
}

// Typing anything counts as logging in by hand, so an answer already due is dropped and none
// follows until the next connection.
void ConnectionCare::onUserSend()
{
    sentSomething_ = true;
    loginAt_.reset();
}

// For a wait or a running try only. The controls have shown the connected look during both, so
// they are switched back here.
void ConnectionCare::cancel(CareStep& step)
{
    if (state_ == State::Connecting && reconnectTry_)
        step.closeNow = true;
    step.lines.push_back("*** reconnect cancelled");
    step.look = ConnectionLook::Disconnected;
    state_ = State::Down;
    reconnectTry_ = false;
}

CareStep ConnectionCare::onConnected()
{
    CareStep step;
    if (closed_)
        return step;
    // With the care off this check is passed over, and each connected event is announced.
    if (active() && state_ == State::Up)
        return step;  // the same connection again: already announced
    const std::int64_t now = clock_.now();
    state_ = State::Up;
    reconnectTry_ = false;
    upSince_ = now;
    // The idle limit counts from the connect, so a server that never sends a byte is dropped too.
    // The failure count is left as it is, so that a link that drops again soon keeps its longer
    // waits.
    lastReceivedAt_ = now;
    disconnectCueDue_ = true;
    tail_.clear();
    sentSomething_ = false;
    serverEchoes_ = false;
    loginAt_.reset();
    step.ordinaryLine = true;
    step.look = ConnectionLook::Connected;
    step.playConnectedCue = true;
    return step;
}

CareStep ConnectionCare::onDisconnected()
{
    CareStep step;
    if (closed_)
        return step;
    const std::int64_t now = clock_.now();
    // With neither reconnect nor idle limit set, the event is reported plainly, whatever state was
    // recorded.
    if (!active()) {
        state_ = State::Down;
        step.ordinaryLine = true;
        step.look = ConnectionLook::Disconnected;
        step.playDisconnectedCue = true;
        return step;
    }
    switch (state_) {
    case State::Up:
        step.ordinaryLine = true;
        dropped(step, now);
        break;
    case State::Connecting:
        if (reconnectTry_) {
            step.lines.push_back("*** reconnect failed: connection closed");
            scheduleTry(step, now);
            break;
        }
        [[fallthrough]];
    case State::Down:
        // A try that never came up, or the end of one already closed: its
        // cue plays once at most.
        state_ = State::Down;
        // After the user's own disconnect the flag is off, so the late event sets the look but
        // writes no line and plays nothing.
        step.ordinaryLine = disconnectCueDue_;
        step.playDisconnectedCue = disconnectCueDue_;
        step.look = ConnectionLook::Disconnected;
        disconnectCueDue_ = false;
        break;
    case State::Waiting:
        // The end of a try already counted as failed.
        break;
    }
    return step;
}

// A failed try is counted and the next one scheduled, while a failed user connect ends in Down. On
// an open link without reconnect the error is just shown, and the state waits for the disconnect
// event.
CareStep ConnectionCare::onError(std::string_view message)
{
    CareStep step;
    if (closed_)
        return step;
    const std::int64_t now = clock_.now();
    if (settings_.reconnect && state_ == State::Connecting && reconnectTry_) {
        step.lines.push_back("*** reconnect failed: " + std::string(message));
        step.closeNow = true;
        // The state is Waiting from here on, so a disconnect event that follows the close is
        // ignored and the try is not counted twice.
        scheduleTry(step, now);
        return step;
    }
    step.ordinaryLine = true;
    if (state_ == State::Connecting) {
        // The user's own connect failed (refused, no such host, timed out):
        // nothing is pending any more, so the controls offer "Connect" again.
        step.closeNow = true;
        state_ = State::Down;
        step.look = ConnectionLook::Disconnected;
    } else if (canReconnect() && state_ == State::Up) {
        // A broken link is closed here, whether or not its end is reported.
        step.closeNow = true;
        dropped(step, now);
    }
    return step;
}

void ConnectionCare::onReceived(std::string_view text)
{
    if (closed_ || text.empty())
        return;
    const std::int64_t now = clock_.now();
    lastReceivedAt_ = now;
    if (state_ != State::Up || settings_.login.empty())
        return;
    // Reads are joined, so a prompt split into "log" and "in: " is still found; the cut keeps the
    // newest bytes.
    tail_.append(text);
    if (tail_.size() > kTailBytes)
        tail_.erase(0, tail_.size() - kTailBytes);
    // Every read decides anew. A prompt at 1000 ms is due at 1500; more text at 1200 cancels that,
    // or moves it to 1700 if it ends in a prompt again.
    if (loginWanted() && endsWithLoginPrompt(tail_))
        loginAt_ = now + kPromptQuietMs;
    else
        loginAt_.reset();
}

// The link is gone without the user asking: its cue, then a wait for the
// next try or the disconnected look.
void ConnectionCare::dropped(CareStep& step, std::int64_t now)
{
    // Using up the flag here keeps a later disconnect event for the same link from playing the cue
    // again.
    step.playDisconnectedCue = disconnectCueDue_;
    disconnectCueDue_ = false;
    loginAt_.reset();
    if (!canReconnect()) {
        state_ = State::Down;
        step.look = ConnectionLook::Disconnected;
        return;
    }
    // A connection that held for a while starts the back-off again.
    if (now - upSince_ >= kStableUpMs)
        failures_ = 0;
    scheduleTry(step, now);
}

void ConnectionCare::scheduleTry(CareStep& step, std::int64_t now)
{
    // The delay is taken before the count goes up, so the first wait is about 5 s and the second
    // about 10 s.
    const std::int64_t delay = reconnectDelayMs(failures_, random_(), firstDelayMs_);
    // The cap keeps the counter from overflowing; the delay has reached its limit long before.
    if (failures_ < 1000)
        ++failures_;
    state_ = State::Waiting;
    reconnectTry_ = false;
    nextTryAt_ = now + delay;
    // The controls keep the connected look, so "Disconnect" stops the tries.
    step.look = ConnectionLook::Connected;
    const std::string wait = delay >= 1000 ? std::to_string(delay / 1000) + " s" : std::to_string(delay) + " ms";
    step.lines.push_back("*** reconnecting to " + host_ + ":" + std::to_string(port_) + " in " + wait);
}

std::vector<std::string> ConnectionCare::loginSends()
{
    std::vector<std::string> sends;
    sends.push_back(settings_.login + "\r\n");
    for (const std::string& command : settings_.loginCommands)
        sends.push_back(command + "\r\n");
    // These texts do not pass through onUserSend, so the mark is set here; without it a repeated
    // prompt would be answered again.
    sentSomething_ = true;
    return sends;
}

// Must agree with the conditions in onTick: a deadline that onTick does not act on would stay in
// the past and wake the caller again and again.
std::optional<std::int64_t> ConnectionCare::nextDeadline() const
{
    if (closed_)
        return std::nullopt;
    switch (state_) {
    case State::Waiting:
        return nextTryAt_;
    case State::Connecting:
        if (settings_.reconnect)
            return connectStartedAt_ + kConnectTimeoutMs;
        return std::nullopt;
    case State::Up: {
        std::optional<std::int64_t> at = loginAt_;
        if (settings_.idleMinutes > 0) {
            const std::int64_t idleAt = lastReceivedAt_ + std::int64_t{settings_.idleMinutes} * 60'000;
            // The earlier one wins: with text last received at 10000 ms, a login due at 10500
            // comes before a one-minute idle limit at 70000.
            at = at ? std::min(*at, idleAt) : idleAt;
        }
        return at;
    }
    case State::Down:
        break;
    }
    return std::nullopt;
}

// A tick that comes early does no harm, since each state compares now with its own deadline first.
CareStep ConnectionCare::onTick(std::int64_t now)
{
    CareStep step;
    if (closed_)
        return step;
    switch (state_) {
    case State::Waiting:
        if (now >= nextTryAt_) {
            state_ = State::Connecting;
            reconnectTry_ = true;
            connectStartedAt_ = now;
            disconnectCueDue_ = false;  // a try that never comes up makes no sound
            step.connectNow = true;
        }
        break;
    case State::Connecting:
        if (!settings_.reconnect || now < connectStartedAt_ + kConnectTimeoutMs)
            break;
        step.closeNow = true;
        if (reconnectTry_) {
            step.lines.push_back("*** reconnect failed: no answer in 30 s");
            scheduleTry(step, now);
        } else {
            step.lines.push_back("*** connect failed: no answer in 30 s");
            state_ = State::Down;
            step.look = ConnectionLook::Disconnected;
        }
        break;
    case State::Up:
        // Checked before the login, as a link about to be closed must not be sent the call.
        if (settings_.idleMinutes > 0 && now >= lastReceivedAt_ + std::int64_t{settings_.idleMinutes} * 60'000) {
            step.closeNow = true;
            step.lines.push_back("*** nothing received for " + std::to_string(settings_.idleMinutes) +
                                 " min: connection dropped");
            dropped(step, now);
            break;
        }
        if (loginAt_ && now >= *loginAt_) {
            // Cleared even when no answer is sent, so the deadline does not fire repeatedly; the
            // next read that ends in a prompt sets it again.
            loginAt_.reset();
            // Never into a password prompt: while the server echoes, wait.
            if (loginWanted() && !serverEchoes_ && endsWithLoginPrompt(tail_))
                step.sends = loginSends();
        }
        break;
    case State::Down:
        break;
    }
    return step;
}

}  // namespace korvane
