/*
 * Drives the radio as a state machine of five states, fed by the connection's events, the user's
 * tunes and the timer's tick(). Commands wait in steps_; pump() sends one when none is in flight,
 * and its answer, through onText() and answered(), calls pump() again, so a tune or a poll
 * advances answer by answer. A fresh connection first asks chk_vfo, and pump() holds everything
 * back until that is answered. Failures lead through onClosed() or lost() to Down and a scheduled
 * retry. configure() comes after the ports are set, and windowClosing() leads to Closed, which no
 * later call leaves.
 */
#include "rig/rigcontrol.h"

#include <algorithm>
#include <cstdlib>

#include "spots/bands.h"
#include "spots/frequency.h"

namespace korvane {

namespace {

// The leading "*** " is counted on elsewhere: answered() cuts exactly four characters off to turn
// this line into the server bar's label.
std::string failureLine(int code)
{
    std::string line = "*** rig: RPRT " + std::to_string(code);
    const std::string_view name = rigErrorName(code);
    if (!name.empty())
        line += " (" + std::string(name) + ")";
    return line;
}

}  // namespace

// The clock is kept by reference, as is the status string inside Parts, so both must outlive this
// object.
RigControl::RigControl(Parts parts, const Clock& clock) : parts_(std::move(parts)), clock_(clock) {}

std::string RigControl::address() const
{
    // A colon in the host can only mean an IPv6 address here, and brackets keep its colons apart
    // from the port's: host ::1 and port 4532 give [::1]:4532.
    const bool v6 = settings_.host.find(':') != std::string::npos;
    return (v6 ? "[" + settings_.host + "]" : settings_.host) + ":" + std::to_string(settings_.port);
}

void RigControl::configure(const RigSettings& settings)
{
    if (state_ == State::Closed)
        return;
    settings_ = settings;
    if (!settings_.enabled()) {
        state_ = State::Off;
        updateStatus();
        return;
    }
    // With a child to start, the first connect is left to tick(): the state goes to Down with
    // nextTryAt_ 500 ms ahead, so the daemon has time to open its port. This is the one place that
    // starts the child; a retry only connects again.
    if (settings_.daemon && daemon_) {
        const std::vector<std::string> args = daemonArguments(*settings_.daemon, settings_.port);
        std::string line = std::string("rig: starting ") + kRigDaemonProgram;
        for (const std::string& a : args)
            line += " " + a;
        parts_.trace(line);
        daemon_->start(kRigDaemonProgram, args);
        daemonStartedAt_ = clock_.now();
        state_ = State::Down;
        nextTryAt_ = *daemonStartedAt_ + kDaemonStartMs;
        updateStatus();
        return;
    }
    connectNow();
}

void RigControl::connectNow()
{
    // State and start time are set before connectTo(), because onConnected() and onClosed() act on
    // a connect only while the state is Connecting.
    state_ = State::Connecting;
    connectStartedAt_ = clock_.now();
    reader_.reset();
    parts_.trace("rig: connecting to " + address());
    updateStatus();
    if (connection_)
        connection_->connectTo(settings_.host, settings_.port);
}

std::optional<TuneRequest> RigControl::plan(std::int64_t hz, std::string_view comment) const
{
    // Band and mode are judged by the spot's own frequency, and the offset is added only to what
    // the radio is sent. An offset may therefore take the radio outside the bands, but not to zero
    // or below: 14025000 Hz with an offset of -14100000 gives -75000, and the tune is refused.
    if (!enabled() || !tuningBandOf(hz))
        return std::nullopt;
    TuneRequest r;
    r.hz = hz + settings_.offsetHz;
    r.mode = tuneMode(hz, comment, settings_.modes);
    if (settings_.split)
        if (const std::optional<std::int64_t> tx = splitFrequency(hz, comment))
            r.split = *tx + settings_.offsetHz;
    if (r.hz <= 0 || (r.split && *r.split <= 0))
        return std::nullopt;
    return r;
}

std::optional<TuneRequest> RigControl::tune(std::int64_t hz, std::string_view comment)
{
    std::optional<TuneRequest> request = plan(hz, comment);
    if (!request)
        return std::nullopt;
    // The listener hears the request before the state is looked at, so it is told of tunes that a
    // radio in Down will not get. The caller gets the request back in that case too.
    if (listener_)
        listener_(*request);
    switch (state_) {
    case State::Up:
    case State::Connecting:
        // The newest tune replaces one still waiting and whatever of an
        // older one (or a poll) is not yet sent.
        pendingTune_ = *request;
        // A command already in flight is left alone, since its answer still has to be read; that
        // answer then calls pump(), which begins the new tune. While connecting, pump() does
        // nothing and the tune waits for chk_vfo.
        steps_.clear();
        pump();
        break;
    case State::Down:
        parts_.notice("*** rig: not connected");
        break;
    case State::Off:
    case State::Closed:
        break;
    }
    return request;
}

void RigControl::pump()
{
    // Sends at most one command per call and may be called at any time: without a checked
    // connection, or with a command unanswered, it does nothing.
    if (state_ != State::Up || inFlight_ || !checked_)
        return;
    if (steps_.empty() && pendingTune_) {
        const TuneRequest t = std::move(*pendingTune_);
        pendingTune_.reset();
        // Serials start at 1, which leaves 0 free to mark commands that belong to no tune.
        const std::uint64_t serial = ++tunes_;
        const std::string hz = std::to_string(t.hz);
        parts_.trace("rig: tune to " + hz + " Hz " + t.mode +
                     (t.split ? ", transmitting on " + std::to_string(*t.split) + " Hz" : std::string()));
        // Passband -1 leaves the filter as it is: a width forced with the
        // mode puts some radios on their narrowest filter.
        steps_.push_back({"set_mode", t.mode + " -1", Purpose::SetMode, serial, 0});
        steps_.push_back({"set_freq", hz, Purpose::SetFreq, serial, t.hz});
        steps_.push_back({"get_freq", "", Purpose::ReadBack, serial, t.hz});
        if (t.split) {
            // The split comes after the main frequency and its read-back. For 14025000 Hz in CW
            // with a split at 14026000 the steps are set_mode CW -1, set_freq 14025000, get_freq,
            // set_split_vfo 1 VFOB, set_split_freq 14026000.
            steps_.push_back({"set_split_vfo", "1 VFOB", Purpose::SplitOn, serial, 0});
            steps_.push_back({"set_split_freq", std::to_string(*t.split), Purpose::SplitFreq, serial, *t.split});
        } else if (splitSet_) {
            // The split of an earlier spot must not stay on for this one.
            steps_.push_back({"set_split_vfo", "0 VFOA", Purpose::SplitOff, serial, 0});
        }
    }
    // A poll is queued only when no step of a tune is left, so it does not delay one.
    if (steps_.empty() && clock_.now() >= nextPollAt_) {
        steps_.push_back({"get_freq", "", Purpose::Poll, 0, 0});
        steps_.push_back({"get_mode", "", Purpose::Poll, 0, 0});
    }
    if (steps_.empty())
        return;
    Command next = std::move(steps_.front());
    steps_.pop_front();
    send(std::move(next));
}

void RigControl::send(Command command)
{
    // The plus sign asks rigctld for its extended answer, which ends in an RPRT line, and the
    // backslash introduces a long command name. With a VFO wanted, a tune's second line reads
    // +\set_freq currVFO 14025000.
    std::string line = "+\\" + command.name;
    // chk_vfo is asked before the answer is known and never takes a VFO.
    if (vfoMode_ && command.purpose != Purpose::CheckVfo)
        line += " currVFO";
    if (!command.args.empty())
        line += " " + command.args;
    line += "\n";
    // The reader must know the command before its answer comes in, and the name must be read
    // before the command is moved into inFlight_.
    reader_.expect(command.name);
    inFlight_ = std::move(command);
    inFlightDeadline_ = clock_.now() + kWatchdogMs;
    if (connection_)
        connection_->send(line);
}

void RigControl::onConnected()
{
    // A connect that was given up meanwhile may still report success; only the state Connecting
    // accepts it.
    if (state_ != State::Connecting)
        return;
    state_ = State::Up;
    reader_.reset();
    // What was learned of the daemon is forgotten with the old connection. splitSet_ is kept on
    // purpose of the next tune: a split set before the connection was lost is still turned off by
    // a tune without one.
    vfoMode_ = false;
    checked_ = false;
    inFlight_.reset();
    steps_.clear();
    parts_.trace("rig: connected to " + address());
    updateStatus();
    // Whether every command needs a VFO; the first poll follows at once.
    nextPollAt_ = clock_.now();
    // Sent directly, because pump() refuses to send while checked_ is false.
    send({"chk_vfo", "", Purpose::CheckVfo, 0, 0});
}

void RigControl::onText(std::string_view bytes)
{
    if (state_ != State::Up)
        return;
    // Bytes arrive in pieces of any size; the reader gives an answer only once it has one, and
    // until then the command stays in flight with its deadline unchanged.
    std::optional<RigAnswer> answer = reader_.receive(bytes);
    if (answer && inFlight_)
        answered(*answer);
}

void RigControl::answered(const RigAnswer& answer)
{
    // The command is taken out first, since pump() at the end sends nothing while inFlight_ is
    // set.
    const Command done = std::move(*inFlight_);
    inFlight_.reset();
    // The radio answers through the daemon: trouble is told again the next
    // time. (chk_vfo is the daemon's alone: a daemon whose radio is off
    // answers it and then stalls.)
    if (done.purpose != Purpose::CheckVfo && answer.code == 0) {
        told_ = false;
        failures_ = 0;
    }
    const std::int64_t now = clock_.now();
    // Each answer moves the next poll to 2 s from now, so polling pauses during a tune. The
    // get_mode of a running poll is already queued and goes out at once.
    nextPollAt_ = now + kPollMs;
    switch (done.purpose) {
    case Purpose::CheckVfo:
        // Any answer to chk_vfo opens the way for other commands, even an error; without a value
        // in it, the daemon counts as wanting no VFO.
        checked_ = true;
        vfoMode_ = answer.vfoCheck.value_or(0) == 1;
        if (vfoMode_)
            parts_.trace("rig: the daemon wants a VFO with every command");
        nextPollAt_ = now;
        break;
    case Purpose::Poll:
        // The frequency's read decides what the label says: a radio may not
        // tell its mode, and shows its frequency all the same.
        if (done.name == "get_freq") {
            // The label takes the text without "*** ", as in "rig: RPRT -5 (timed out)".
            if (answer.code != 0)
                trouble_ = failureLine(answer.code).substr(4);
            else
                trouble_.clear();
        }
        if (answer.code != 0)
            break;
        if (answer.frequency)
            shownHz_ = answer.frequency;
        if (answer.mode)
            shownMode_ = *answer.mode;
        break;
    default:
        if (answer.code != 0) {
            parts_.trace("rig: " + done.name + (done.args.empty() ? "" : " " + done.args) + ": RPRT " +
                         std::to_string(answer.code));
            parts_.notice(failureLine(answer.code));
            // One refused step ends its tune: after a refused set_mode the frequency is not sent
            // either. A newer tune in pendingTune_ is untouched and begins with the pump() below.
            dropTuneSteps(done.tune);
            break;
        }
        switch (done.purpose) {
        case Purpose::SetMode:
            // The arguments are the mode and the passband, so "CW -1" gives the label "CW".
            shownMode_ = done.args.substr(0, done.args.find(' '));
            break;
        case Purpose::SetFreq:
        case Purpose::SetFreqAgain:
            shownHz_ = done.hz;
            break;
        case Purpose::ReadBack:
            if (answer.frequency) {
                shownHz_ = answer.frequency;
                // Only for the tune still under way: a newer one has
                // replaced its steps.
                const bool current = done.tune == tunes_ && !pendingTune_;
                // The serial alone would not do, as a waiting tune gets its own only in pump().
                // For 14025000 Hz asked, a read-back of 14025010 is within the tolerance and left,
                // while 14025700 is sent again.
                if (current && std::abs(*answer.frequency - done.hz) > kReadBackToleranceHz) {
                    parts_.trace("rig: read back " + std::to_string(*answer.frequency) + " Hz, sending " +
                                 std::to_string(done.hz) + " Hz again");
                    // Put in front, so the dial is right before any split step. No second
                    // read-back follows, which limits the correction to one per tune and keeps a
                    // radio that rounds differently from looping.
                    steps_.push_front({"set_freq", std::to_string(done.hz), Purpose::SetFreqAgain, done.tune, done.hz});
                }
            }
            break;
        case Purpose::SplitOn:
            splitSet_ = true;
            break;
        case Purpose::SplitOff:
            splitSet_ = false;
            break;
        default:
            break;
        }
        break;
    }
    updateStatus();
    pump();
}

void RigControl::dropTuneSteps(std::uint64_t tune)
{
    // Polls carry serial 0, and the test for it keeps them from being dropped as if they were a
    // tune.
    std::erase_if(steps_, [tune](const Command& c) { return tune != 0 && c.tune == tune; });
}

void RigControl::tell(const std::string& line)
{
    // Keeps repeated connection failures to one line. Only connection trouble passes through here;
    // refused commands and a tune asked while in Down go to the DX view each time.
    if (told_)
        return;
    told_ = true;
    parts_.notice(line);
}

void RigControl::onClosed(std::string_view reason)
{
    const std::string why = reason.empty() ? std::string("closed by the daemon") : std::string(reason);
    // A close reported in Off, Down or Closed is ignored, so the event that follows the program's
    // own disconnect, once the state has moved on, counts no second failure.
    switch (state_) {
    case State::Connecting: {
        ++failures_;
        const bool tuneWaited = pendingTune_.has_value();
        pendingTune_.reset();
        // While a started daemon is within its first 10 s, failures stay quiet but still count, so
        // the waits between tries grow all the same.
        const bool starting = daemonStartedAt_ && clock_.now() - *daemonStartedAt_ < kDaemonGraceMs;
        std::string line = "*** rig: cannot connect to " + address() + ": " + why;
        if (tuneWaited) {
            // The tune waited for this connection: its loss is told in any case.
            told_ = false;
            line += "; the tune is not sent";
        }
        if (tuneWaited || !starting)
            tell(line);
        state_ = State::Down;
        scheduleRetry();
        updateStatus();
        break;
    }
    case State::Up:
        lost("*** rig: connection to " + address() + " lost: " + why);
        break;
    default:
        break;
    }
}

void RigControl::lost(const std::string& line)
{
    tell(line);
    reader_.reset();
    inFlight_.reset();
    steps_.clear();
    // A tune not yet sent is dropped with the connection, so the radio does not jump to an old
    // spot after reconnecting.
    pendingTune_.reset();
    checked_ = false;
    state_ = State::Down;
    ++failures_;
    scheduleRetry();
    updateStatus();
}

void RigControl::scheduleRetry()
{
    // The first failure waits 1 s, then 2, 4, 8 and 16 s; the sixth would be 32 s and is cut to
    // 30. The loop stops at the limit, so a long outage cannot overflow the wait.
    std::int64_t wait = kFirstRetryMs;
    for (int i = 1; i < failures_ && wait < kLongestRetryMs; ++i)
        wait *= 2;
    nextTryAt_ = clock_.now() + std::min(wait, kLongestRetryMs);
}

void RigControl::onDaemonEnded(std::string_view what)
{
    if (state_ == State::Closed || state_ == State::Off)
        return;
    // Only told: the state stays as it is, and a lost connection is noticed by its own close event
    // or by the watchdog.
    parts_.notice("*** rig: " + std::string(what));
}

void RigControl::tick(std::int64_t now)
{
    switch (state_) {
    case State::Down:
        if (now >= nextTryAt_)
            connectNow();
        break;
    case State::Connecting:
        if (now >= connectStartedAt_ + kConnectTimeoutMs) {
            if (connection_)
                connection_->disconnect();
            // Goes the way of a refused connect, so a waiting tune, the startup grace and the
            // retry are treated alike.
            onClosed("no connection within 5 s");
        }
        break;
    case State::Up:
        if (inFlight_ && now >= inFlightDeadline_) {
            // Copied before the connection is dropped, since handling the loss clears inFlight_.
            const std::string name = inFlight_->name;
            if (connection_)
                connection_->disconnect();
            lost("*** rig: no answer to " + name + " within 3 s; connection dropped");
            break;
        }
        pump();
        break;
    case State::Off:
    case State::Closed:
        break;
    }
}

std::optional<std::int64_t> RigControl::nextDeadline() const
{
    switch (state_) {
    case State::Down:
        return nextTryAt_;
    case State::Connecting:
        return connectStartedAt_ + kConnectTimeoutMs;
    case State::Up:
        if (inFlight_)
            return inFlightDeadline_;
        // With nothing in flight the poll is the next thing due, because pump() sends waiting
        // steps as soon as an answer has come.
        return nextPollAt_;
    case State::Off:
    case State::Closed:
        break;
    }
    // Off and Closed need no timer.
    return std::nullopt;
}

void RigControl::windowClosing()
{
    if (state_ == State::Closed)
        return;
    const bool active = state_ != State::Off;
    // Closed is set before disconnect() and stop(), so events they bring about start no retry and
    // write no line.
    state_ = State::Closed;
    inFlight_.reset();
    steps_.clear();
    pendingTune_.reset();
    if (!active)
        return;
    if (connection_)
        connection_->disconnect();
    if (daemon_ && settings_.daemon)
        daemon_->stop();
}

void RigControl::updateStatus()
{
    std::string status;
    switch (state_) {
    case State::Off:
    case State::Closed:
        break;
    case State::Up:
        // Trouble goes before the frequency: a value read earlier is not shown as current while
        // the radio fails to answer the poll.
        if (!trouble_.empty()) {
            status = trouble_;
            break;
        }
        if (!checked_ || !shownHz_) {
            status = kConnected;
            break;
        }
        status = "rig: " + kHzText(*shownHz_) + " kHz";
        if (!shownMode_.empty())
            status += " " + shownMode_;
        break;
    case State::Down:
    case State::Connecting:
        status = kNotConnected;
        break;
    }
    // Outside Up the readings are forgotten, so a new connection shows "rig: connected" until a
    // frequency is read or set, not the dial of the last session.
    if (state_ != State::Up) {
        shownHz_.reset();
        shownMode_.clear();
        trouble_.clear();
    }
    parts_.status = std::move(status);
}

}  // namespace korvane
