// The radio's command queue, watchdog, poll and connection care against a
// scripted fake daemon, on a clock that moves only when told.
#include "rig/rigcontrol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "replay/fakes.h"
#include "rig/tests/fakedaemon.h"

namespace korvane {
namespace {

using Lines = std::vector<std::string>;

RigSettings daemonAt4532()
{
    RigSettings s;
    s.host = "127.0.0.1";
    s.port = 4532;
    return s;
}

// The radio on a recording connection whose sent lines the fake daemon
// answers when serve() is called.
struct RigRun {
    ManualClock clock;
    RecordingConnection connection;
    test::FakeDaemon daemon;
    Lines notices;
    Lines traces;
    std::string status;
    RigControl rig{{[this](std::string l) { notices.push_back(std::move(l)); },
                    [this](std::string l) { traces.push_back(std::move(l)); }, status},
                   clock};
    std::size_t served = 0;

    RigRun() { rig.setConnection(connection); }

    // Configured, connected, chk_vfo and the first poll answered.
    void up(const RigSettings& s = daemonAt4532())
    {
        rig.configure(s);
        connect();
    }
    void connect()
    {
        connection.connected = true;
        rig.onConnected();
        serve();
    }
    // Answers every line sent so far and those the answers bring.
    void serve()
    {
        while (served < connection.sent.size()) {
            std::string line = connection.sent[served++];
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            const std::string answer = daemon.respond(line);
            if (!answer.empty())
                rig.onText(answer);
        }
    }
    // The lines sent from index `from` on.
    Lines sentFrom(std::size_t from) const
    {
        return Lines(connection.sent.begin() + static_cast<std::ptrdiff_t>(from), connection.sent.end());
    }
    void advance(std::int64_t ms)
    {
        clock.advance(ms);
        rig.tick(clock.now());
        serve();
    }
    // The radio has dropped the connection (the port ends it without an event).
    void closedByUs() { connection.connected = false; }
};

TEST(RigControl, ConnectsChecksTheVfoAndPolls)
{
    RigRun r;
    r.rig.configure(daemonAt4532());
    EXPECT_EQ(r.connection.connects, (std::vector<std::pair<std::string, int>>{{"127.0.0.1", 4532}}));
    EXPECT_EQ(r.status, RigControl::kNotConnected);
    r.connect();
    EXPECT_EQ(r.connection.sent, (Lines{"+\\chk_vfo\n", "+\\get_freq\n", "+\\get_mode\n"}));
    EXPECT_EQ(r.status, "rig: 145000.0 kHz FM");
    EXPECT_FALSE(r.rig.busy());
    // The next poll two seconds after the last answer, then again.
    EXPECT_EQ(r.rig.nextDeadline(), RigControl::kPollMs);
    r.daemon.freq = 7'010'300;
    r.daemon.mode = "CW";
    r.advance(RigControl::kPollMs - 1);
    EXPECT_EQ(r.connection.sent.size(), 3u);
    r.advance(1);
    EXPECT_EQ(r.connection.sent.size(), 5u);
    EXPECT_EQ(r.status, "rig: 7010.3 kHz CW");
    EXPECT_TRUE(r.notices.empty());
}

TEST(RigControl, ATuneIsModeThenFrequencyThenReadBack)
{
    for (const bool vfoMode : {false, true}) {
        SCOPED_TRACE(vfoMode ? "rigctld -o" : "rigctld");
        RigRun r;
        r.daemon.vfoMode = vfoMode;
        r.up();
        EXPECT_EQ(r.rig.vfoMode(), vfoMode);
        const std::size_t before = r.connection.sent.size();
        const auto request = r.rig.tune(14'025'000, "CW 599");
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(*request, (TuneRequest{14'025'000, "CW", std::nullopt}));
        r.serve();
        const std::string vfo = vfoMode ? " currVFO" : "";
        EXPECT_EQ(r.sentFrom(before), (Lines{"+\\set_mode" + vfo + " CW -1\n", "+\\set_freq" + vfo + " 14025000\n",
                                             "+\\get_freq" + vfo + "\n"}));
        EXPECT_EQ(r.daemon.freq, 14'025'000);
        EXPECT_EQ(r.daemon.mode, "CW");
        EXPECT_EQ(r.status, "rig: 14025.0 kHz CW");
        EXPECT_TRUE(r.notices.empty());
        EXPECT_FALSE(r.rig.busy());
    }
}

// A radio that moves its dial by the CW pitch when the mode changes lands
// off the spot: the frequency goes once more, and only once.
TEST(RigControl, AReadBackOffTheSpotSendsTheFrequencyOnceMore)
{
    RigRun r;
    r.daemon.pitchShift = 700;
    r.up();
    const std::size_t before = r.connection.sent.size();
    r.rig.tune(14'025'000, "CW");
    r.serve();
    EXPECT_EQ(r.sentFrom(before),
              (Lines{"+\\set_mode CW -1\n", "+\\set_freq 14025000\n", "+\\get_freq\n", "+\\set_freq 14025000\n"}));
    EXPECT_EQ(r.daemon.freq, 14'025'000);

    // One that is always off by more than 10 Hz gets no third try; one off
    // by 10 Hz or less none at all.
    for (const std::int64_t off : {600, 10}) {
        SCOPED_TRACE(off);
        RigRun stubborn;
        stubborn.daemon.script = [&stubborn, off](const std::string& line) -> std::optional<std::string> {
            if (line.rfind("+\\set_freq ", 0) != 0)
                return std::nullopt;
            stubborn.daemon.freq = std::stoll(line.substr(11)) + off;
            return "set_freq: " + line.substr(11) + "\nRPRT 0\n";
        };
        stubborn.up();
        const std::size_t from = stubborn.connection.sent.size();
        stubborn.rig.tune(7'010'000, "CW");
        stubborn.serve();
        const Lines sent = stubborn.sentFrom(from);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "+\\set_freq 7010000\n"), off > 10 ? 2 : 1);
        EXPECT_FALSE(stubborn.rig.busy());
    }
}

TEST(RigControl, ARejectedTuneSaysWhyInOneLineAndStops)
{
    RigRun r;
    r.daemon.script = [](const std::string& line) -> std::optional<std::string> {
        if (line.rfind("+\\set_mode", 0) == 0)
            return "set_mode: PKTUSB -1\nRPRT -9\n";
        return std::nullopt;
    };
    r.up();
    const std::size_t before = r.connection.sent.size();
    r.rig.tune(14'074'000, "FT8");
    r.serve();
    EXPECT_EQ(r.sentFrom(before), Lines{"+\\set_mode PKTUSB -1\n"});
    EXPECT_EQ(r.notices, Lines{"*** rig: RPRT -9 (rejected)"});
    EXPECT_NE(std::find(r.traces.begin(), r.traces.end(), "rig: set_mode PKTUSB -1: RPRT -9"), r.traces.end());
    EXPECT_EQ(r.status, "rig: 145000.0 kHz FM");
    EXPECT_FALSE(r.rig.busy());
    // A code the daemon does not name is told by its number.
    r.daemon.script = [](const std::string&) -> std::optional<std::string> { return "set_mode: x\nRPRT -77\n"; };
    r.rig.tune(14'074'000, "FT8");
    r.serve();
    EXPECT_EQ(r.notices.back(), "*** rig: RPRT -77");
}

// Clicks in a burst while an answer is slow: only the last is sent.
TEST(RigControl, OnlyTheLatestTuneOfABurstIsSent)
{
    RigRun r;
    std::string held;
    r.up();
    r.daemon.script = [&held](const std::string& line) -> std::optional<std::string> {
        if (held.empty() && line == "+\\get_freq") {
            held = "get_freq:\nFrequency: 145000000\nRPRT 0\n";
            return std::string();  // answers later
        }
        return std::nullopt;
    };
    r.advance(RigControl::kPollMs);  // the poll's get_freq, unanswered
    ASSERT_FALSE(held.empty());
    const std::size_t before = r.connection.sent.size();
    r.rig.tune(14'025'000, "CW");
    r.rig.tune(7'150'000, "SSB");
    r.rig.tune(21'074'000, "FT8");
    r.serve();
    EXPECT_EQ(r.connection.sent.size(), before);  // still one in flight
    r.rig.onText(held);
    r.serve();
    EXPECT_EQ(r.sentFrom(before), (Lines{"+\\set_mode PKTUSB -1\n", "+\\set_freq 21074000\n", "+\\get_freq\n"}));
    EXPECT_EQ(r.daemon.freq, 21'074'000);

    // A click while a tune is half way: the rest of that one is dropped.
    std::size_t from = r.connection.sent.size();
    r.daemon.script = [&held](const std::string& line) -> std::optional<std::string> {
        if (line == "+\\set_mode CW -1") {
            held = "set_mode: CW -1\nRPRT 0\n";
            return std::string();
        }
        return std::nullopt;
    };
    r.rig.tune(14'025'000, "CW");
    r.serve();
    r.rig.tune(7'150'000, "SSB");
    r.rig.onText(held);
    r.serve();
    EXPECT_EQ(r.sentFrom(from),
              (Lines{"+\\set_mode CW -1\n", "+\\set_mode LSB -1\n", "+\\set_freq 7150000\n", "+\\get_freq\n"}));
    EXPECT_EQ(r.status, "rig: 7150.0 kHz LSB");
}

TEST(RigControl, AnAnswerThatNeverComesDropsTheConnectionWithOneLine)
{
    RigRun r;
    r.up();
    r.daemon.script = [](const std::string& line) -> std::optional<std::string> {
        return line.rfind("+\\set_freq", 0) == 0 ? std::optional<std::string>("") : std::nullopt;
    };
    r.rig.tune(14'025'000, "CW");
    r.serve();
    EXPECT_EQ(r.rig.nextDeadline(), r.clock.now() + RigControl::kWatchdogMs);
    r.advance(RigControl::kWatchdogMs - 1);
    EXPECT_EQ(r.connection.disconnects, 0);
    r.advance(1);
    EXPECT_EQ(r.connection.disconnects, 1);
    EXPECT_EQ(r.notices, Lines{"*** rig: no answer to set_freq within 3 s; connection dropped"});
    EXPECT_EQ(r.status, RigControl::kNotConnected);
    EXPECT_FALSE(r.rig.busy());

    // A new connection after a second; a daemon that goes on stalling costs
    // no further line, and the waits grow.
    r.daemon.script = [](const std::string& line) -> std::optional<std::string> {
        return line == "+\\chk_vfo" ? std::nullopt : std::optional<std::string>("");
    };
    r.closedByUs();
    r.advance(RigControl::kFirstRetryMs);
    EXPECT_EQ(r.connection.connects.size(), 2u);
    r.connect();
    EXPECT_EQ(r.status, RigControl::kConnected);
    r.advance(RigControl::kWatchdogMs);
    EXPECT_EQ(r.connection.disconnects, 2);
    EXPECT_EQ(r.notices.size(), 1u);
    EXPECT_EQ(r.rig.nextDeadline(), r.clock.now() + 2 * RigControl::kFirstRetryMs);
}

TEST(RigControl, ADropInTheMiddleOfABlockCostsOneLineAndAReconnect)
{
    RigRun r;
    r.up();
    r.daemon.script = [](const std::string& line) -> std::optional<std::string> {
        return line == "+\\get_freq" ? std::optional<std::string>("get_freq:\nFrequency: 140") : std::nullopt;
    };
    r.rig.tune(14'025'000, "CW");
    r.serve();
    r.rig.onClosed("");
    EXPECT_EQ(r.notices, Lines{"*** rig: connection to 127.0.0.1:4532 lost: closed by the daemon"});
    EXPECT_EQ(r.status, RigControl::kNotConnected);
    EXPECT_FALSE(r.rig.busy());
    EXPECT_EQ(r.rig.nextDeadline(), r.clock.now() + RigControl::kFirstRetryMs);
    // The half block is gone with its connection: the next one reads afresh.
    r.daemon.script = {};
    r.advance(RigControl::kFirstRetryMs);
    r.connect();
    EXPECT_EQ(r.status, "rig: 14025.0 kHz CW");
    // Events of a connection that is gone change nothing.
    r.rig.onConnected();
    EXPECT_EQ(r.status, "rig: 14025.0 kHz CW");
}

TEST(RigControl, GarbageAndAnEndlessLineAreBoundedAndCostOneLine)
{
    RigRun r;
    r.up();
    const std::size_t before = r.connection.sent.size();
    r.daemon.script = [](const std::string&) -> std::optional<std::string> { return std::string(); };
    r.rig.tune(14'025'000, "CW");
    r.serve();
    // Garbage and stray answers before the real one are skipped.
    r.rig.onText("\x07\x1b[31mhello\nRPRT 0\nget_freq:\nRPRT 0\n\n\xff\xfe\n");
    EXPECT_TRUE(r.rig.busy());
    r.rig.onText("set_mode: CW -1\nRPRT 0\n");
    EXPECT_EQ(r.sentFrom(before), (Lines{"+\\set_mode CW -1\n", "+\\set_freq 14025000\n"}));
    // An endless line: four megabytes without a line end hold nothing up but
    // the watchdog's three seconds.
    const std::string piece(64 * 1024, 'x');
    for (int i = 0; i < 64; ++i)
        r.rig.onText(piece);
    EXPECT_TRUE(r.notices.empty());
    r.advance(RigControl::kWatchdogMs);
    EXPECT_EQ(r.notices, Lines{"*** rig: no answer to set_freq within 3 s; connection dropped"});
}

TEST(RigControl, APollThatFailsShowsWhyInTheServerBarOnly)
{
    RigRun r;
    r.up();
    r.daemon.script = [](const std::string& line) -> std::optional<std::string> {
        return line == "+\\get_freq" ? std::optional<std::string>("get_freq:\nRPRT -5\n") : std::nullopt;
    };
    r.advance(RigControl::kPollMs);
    EXPECT_EQ(r.status, "rig: RPRT -5 (timed out)");
    EXPECT_TRUE(r.notices.empty());
    r.daemon.script = {};
    r.advance(RigControl::kPollMs);
    EXPECT_EQ(r.status, "rig: 145000.0 kHz FM");
}

TEST(RigControl, ConnectFailuresAreToldOnceAndTriedAgainWithGrowingWaits)
{
    RigRun r;
    r.rig.configure(daemonAt4532());
    r.rig.onClosed("connection refused");
    EXPECT_EQ(r.notices, Lines{"*** rig: cannot connect to 127.0.0.1:4532: connection refused"});
    std::vector<std::int64_t> waits;
    for (int i = 0; i < 8; ++i) {
        const std::int64_t at = r.clock.now();
        waits.push_back(*r.rig.nextDeadline() - at);
        r.advance(waits.back());
        r.rig.onClosed("connection refused");
    }
    EXPECT_EQ(waits, (std::vector<std::int64_t>{1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000}));
    EXPECT_EQ(r.connection.connects.size(), 9u);
    EXPECT_EQ(r.notices.size(), 1u);
    // A tune while there is no connection is told each time.
    EXPECT_TRUE(r.rig.tune(14'025'000, "CW").has_value());
    EXPECT_EQ(r.notices.back(), "*** rig: not connected");
    // A connect that takes too long counts as a failure.
    r.advance(*r.rig.nextDeadline() - r.clock.now());
    r.advance(RigControl::kConnectTimeoutMs);
    EXPECT_EQ(r.connection.disconnects, 1);
}

TEST(RigControl, ATuneWaitsForTheConnectionBeingMade)
{
    RigRun r;
    r.rig.configure(daemonAt4532());
    r.rig.tune(7'150'000, "SSB");
    r.connect();
    EXPECT_EQ(r.connection.sent,
              (Lines{"+\\chk_vfo\n", "+\\set_mode LSB -1\n", "+\\set_freq 7150000\n", "+\\get_freq\n"}));
    EXPECT_EQ(r.status, "rig: 7150.0 kHz LSB");
    // When that connection fails, the tune is told lost even where the
    // failure alone would not be.
    RigRun failing;
    failing.rig.configure(daemonAt4532());
    failing.rig.onClosed("connection refused");
    failing.advance(RigControl::kFirstRetryMs);
    failing.rig.tune(7'150'000, "SSB");
    failing.rig.onClosed("connection refused");
    EXPECT_EQ(failing.notices, (Lines{"*** rig: cannot connect to 127.0.0.1:4532: connection refused",
                                      "*** rig: cannot connect to 127.0.0.1:4532: connection refused; the tune is "
                                      "not sent"}));
}

TEST(RigControl, SplitOnlyWithTheSettingAndOffAgainForASpotWithout)
{
    RigSettings s = daemonAt4532();
    s.split = true;
    RigRun r;
    r.up(s);
    std::size_t before = r.connection.sent.size();
    EXPECT_EQ(r.rig.tune(14'025'000, "CW UP 2"), (TuneRequest{14'025'000, "CW", 14'027'000}));
    r.serve();
    EXPECT_EQ(r.sentFrom(before), (Lines{"+\\set_mode CW -1\n", "+\\set_freq 14025000\n", "+\\get_freq\n",
                                         "+\\set_split_vfo 1 VFOB\n", "+\\set_split_freq 14027000\n"}));
    EXPECT_TRUE(r.daemon.split);
    EXPECT_EQ(r.daemon.txFreq, 14'027'000);
    before = r.connection.sent.size();
    r.rig.tune(14'030'000, "CW");
    r.serve();
    EXPECT_EQ(r.sentFrom(before),
              (Lines{"+\\set_mode CW -1\n", "+\\set_freq 14030000\n", "+\\get_freq\n", "+\\set_split_vfo 0 VFOA\n"}));
    EXPECT_FALSE(r.daemon.split);
    // Once off, nothing more is sent for it.
    before = r.connection.sent.size();
    r.rig.tune(14'031'000, "CW");
    r.serve();
    EXPECT_EQ(r.sentFrom(before).size(), 3u);

    // Without rigsplit=on the comment's split is not set.
    RigRun off;
    off.up();
    before = off.connection.sent.size();
    EXPECT_EQ(off.rig.tune(14'025'000, "CW UP 2"), (TuneRequest{14'025'000, "CW", std::nullopt}));
    off.serve();
    EXPECT_EQ(off.sentFrom(before).size(), 3u);
    EXPECT_FALSE(off.daemon.split);
}

TEST(RigControl, TheOffsetGoesOnEveryFrequency)
{
    RigSettings s = daemonAt4532();
    s.offsetHz = -116'000'000;  // a 2 m transverter on 28 MHz
    s.split = true;
    RigRun r;
    r.up(s);
    EXPECT_EQ(r.rig.tune(144'300'000, "SSB UP 5"), (TuneRequest{28'300'000, "USB", 28'305'000}));
    r.serve();
    EXPECT_EQ(r.daemon.freq, 28'300'000);
    EXPECT_EQ(r.daemon.txFreq, 28'305'000);
}

TEST(RigControl, OffWithoutRigAndAFrequencyInNoBandTunesNothing)
{
    RigRun r;
    r.rig.configure(RigSettings{});
    EXPECT_FALSE(r.rig.enabled());
    EXPECT_TRUE(r.connection.connects.empty());
    EXPECT_EQ(r.status, "");
    EXPECT_EQ(r.rig.tune(14'025'000, "CW"), std::nullopt);
    EXPECT_EQ(r.rig.nextDeadline(), std::nullopt);

    RigRun on;
    on.up();
    EXPECT_EQ(on.rig.plan(12'000'000, "CW"), std::nullopt);
    EXPECT_EQ(on.rig.tune(599'000'000, ""), std::nullopt);
    EXPECT_FALSE(on.rig.busy());
}

TEST(RigControl, EveryRequestReachesTheListenerInOrder)
{
    RigRun r;
    std::vector<TuneRequest> heard;
    r.rig.setRequestListener([&heard](const TuneRequest& t) { heard.push_back(t); });
    r.up();
    r.rig.tune(14'025'000, "CW");
    r.rig.tune(14'074'000, "FT8");
    r.rig.tune(12'000'000, "CW");  // no band: no request
    EXPECT_EQ(heard,
              (std::vector<TuneRequest>{{14'025'000, "CW", std::nullopt}, {14'074'000, "PKTUSB", std::nullopt}}));
}

class RecordingDaemonProcess : public DaemonProcess {
public:
    void start(const std::string& program, const std::vector<std::string>& arguments) override
    {
        started.push_back(program);
        args = arguments;
    }
    void stop() override { ++stops; }
    Lines started;
    Lines args;
    int stops = 0;
};

TEST(RigControl, StartsTheDaemonAndGivesItTimeToListen)
{
    RigSettings s = daemonAt4532();
    s.daemon = DaemonStart{"1", "/dev/null", "9600"};
    RigRun r;
    RecordingDaemonProcess child;
    r.rig.setDaemon(&child);
    r.rig.configure(s);
    EXPECT_EQ(child.started, Lines{"rigctld"});
    EXPECT_EQ(child.args, daemonArguments(*s.daemon, 4532));
    EXPECT_TRUE(r.connection.connects.empty());
    EXPECT_EQ(r.rig.nextDeadline(), RigControl::kDaemonStartMs);
    r.advance(RigControl::kDaemonStartMs);
    EXPECT_EQ(r.connection.connects.size(), 1u);
    // While it starts its refusals are not told; later they are.
    r.rig.onClosed("connection refused");
    EXPECT_TRUE(r.notices.empty());
    r.clock.advance(RigControl::kDaemonGraceMs);
    r.advance(0);
    r.rig.onClosed("connection refused");
    EXPECT_EQ(r.notices, Lines{"*** rig: cannot connect to 127.0.0.1:4532: connection refused"});
    r.rig.onDaemonEnded("rigctld ended with exit code 2: rig_open: error = IO error");
    EXPECT_EQ(r.notices.back(), "*** rig: rigctld ended with exit code 2: rig_open: error = IO error");

    r.rig.windowClosing();
    EXPECT_EQ(child.stops, 1);
    EXPECT_EQ(r.rig.nextDeadline(), std::nullopt);
    EXPECT_FALSE(r.rig.tune(14'025'000, "CW").has_value());
    const std::size_t connects = r.connection.connects.size();
    r.advance(60'000);
    EXPECT_EQ(r.connection.connects.size(), connects);
}

}  // namespace
}  // namespace korvane
