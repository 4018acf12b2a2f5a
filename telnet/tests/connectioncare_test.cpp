/*
 * Drives the connection care, a state machine without socket or timer, through connects, drops,
 * errors, received text and ticks, and checks what it asks of its shell. Driver hands each event
 * to care on a clock the test sets, and apply() adds the returned CareStep to running records of
 * lines, sends, closes, connects, cues and look. Passing time has no effect by itself: a test
 * moves the clock and ticks, either at the deadlines care names (wake, runUntil) or at a chosen
 * millisecond (at, then tick). The tables run as parameterized suites, one test per named case.
 * The later groups cover auto-login, back-off, cues, cancelling, idle links and the behaviour with
 * default settings.
 */
#include "telnet/connectioncare.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace korvane {
namespace {

// Times here are in milliseconds, as care's deadlines are, so kMinute is 60000.
constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kMinute = 60 * kSecond;

// Stands still until a test sets t. Care reads it through now() while Driver::tick() passes the
// same t, so the two can't disagree about the time.
struct FakeClock : ConnectionCare::Clock {
    std::int64_t t = 0;
    std::int64_t now() const override { return t; }
};

// One connection's care with a hand-driven clock. Every step is applied the
// way the shell applies it, and what the user would see or hear is recorded.
struct Driver {
    // The step of configure() does not go through apply(): its protocol lines are kept in proto,
    // apart from the lines that later events produce.
    explicit Driver(CareSettings settings = {})
    {
        const CareStep s = care.configure(settings);
        proto = s.protoLines;
    }

    // Adds one step to the records and hands it back, so that a test can also check flags that are
    // not recorded, such as ordinaryLine. A step must pass through here once; applied twice, its
    // cues and closes would count double.
    CareStep apply(CareStep s)
    {
        closes += s.closeNow ? 1 : 0;
        for (const auto& line : s.lines)
            lines.push_back(line);
        for (const auto& text : s.sends)
            sends.push_back(text);
        // Unchanged means the step has no say in the look, so the last one stays. Storing it would
        // lose what the user still sees.
        if (s.look != ConnectionLook::Unchanged)
            look = s.look;
        connectedCues += s.playConnectedCue ? 1 : 0;
        disconnectedCues += s.playDisconnectedCue ? 1 : 0;
        // Counts the connects that care starts by itself. The user's own connect does not show up
        // here, which is why tests can expect 0 after userConnect().
        connects += s.connectNow ? 1 : 0;
        return s;
    }

    // Sets the time without a tick, so a deadline that is passed this way stays unhandled until
    // tick() or another event.
    void at(std::int64_t t) { clock.t = t; }
    CareStep userConnect() { return apply(care.onUserConnect("dx.example.net", 7300)); }
    CareStep connected() { return apply(care.onConnected()); }
    CareStep disconnected() { return apply(care.onDisconnected()); }
    CareStep error(std::string_view message) { return apply(care.onError(message)); }
    CareStep tick() { return apply(care.onTick(clock.t)); }
    // Text gives no step to apply. What it leads to, such as the login answer, comes out of a
    // later tick.
    void receive(std::string_view text) { care.onReceived(text); }

    // Moves the clock to the next deadline and ticks there; false when there
    // is none within the limit.
    bool wake(std::int64_t limit = 24 * 60 * kMinute)
    {
        // The limit is a point on the clock, not a span from now: at 10 s a limit of 12 s leaves
        // room for deadlines in the next 2 s.
        const auto d = care.nextDeadline();
        if (!d || *d > limit)
            return false;
        EXPECT_GE(*d, clock.t) << "a deadline in the past";
        // EXPECT_GE lets the test go on after a failure, so max() keeps the clock from running
        // backwards even then.
        at(std::max(*d, clock.t));
        tick();
        return true;
    }
    // Every tick due until the limit (a bounded number of them).
    void runUntil(std::int64_t limit)
    {
        // The bound of 100 ends the loop if care keeps naming a deadline that its ticks don't
        // clear; otherwise the test would hang instead of failing.
        for (int i = 0; i < 100 && wake(limit);)
            ++i;
        // Ends at the limit even when nothing was due there. A limit already passed leaves the
        // clock where it is, and the last tick then runs at the current time.
        at(std::max(clock.t, limit));
        tick();
    }
    // Connected, up since now.
    void up()
    {
        // Both events fall on the same clock time, so the idle time and the minute that resets the
        // back-off are counted from the call of up().
        userConnect();
        connected();
    }

    FakeClock clock;
    double unit = 0.5;  // the middle of the spread: the plain schedule
    // Declared after clock and unit because it is built from them. The lambda reads unit through
    // this at each call, so a test can change the spread midway; a copied Driver would still read
    // the unit of the one it was copied from.
    ConnectionCare care{clock, [this] { return unit; }};
    std::vector<std::string> proto;
    std::vector<std::string> lines;
    std::vector<std::string> sends;
    // Starts as Disconnected. A test that wants to see care switch to that look has to set another
    // one first, or the check would hold without any step.
    ConnectionLook look = ConnectionLook::Disconnected;
    int closes = 0;
    int connects = 0;
    int connectedCues = 0;
    int disconnectedCues = 0;
};

CareSettings withLogin(std::string call = "DL1ABC", std::vector<std::string> commands = {})
{
    CareSettings s;
    s.login = std::move(call);
    s.loginCommands = std::move(commands);
    return s;
}

// Zero idle minutes turn the idle check off, so with the default the remaining deadlines are those
// of a wait or of a pending connect.
CareSettings withReconnect(int idleMinutes = 0)
{
    CareSettings s;
    s.reconnect = true;
    s.idleMinutes = idleMinutes;
    return s;
}

// The host and port must match those in Driver::userConnect(), since care builds the line from
// what it was given there.
std::string reconnecting(int seconds)
{
    return "*** reconnecting to dx.example.net:7300 in " + std::to_string(seconds) + " s";
}

// ---------------------------------------------------------------- prompts

struct PromptCase {
    std::string name;
    std::string text;
    bool prompt;
};

// GoogleTest finds this by argument lookup and prints the case name in a failure instead of the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const PromptCase& c) { return os << c.name; }

class CareLoginPrompt : public ::testing::TestWithParam<PromptCase> {};

TEST_P(CareLoginPrompt, IsTheEndOfTheReceivedText)
{
    EXPECT_EQ(ConnectionCare::endsWithLoginPrompt(GetParam().text), GetParam().prompt);
}

// The rules behind the rows: case does not matter, blanks, line ends and a bell after the colon
// are skipped, and the word before the colon must stand alone. So "cluster login:" counts, while
// "mycall:" and "2call:" don't, because a letter or digit touches the word. Any other text after
// the colon makes it no prompt.
const PromptCase kPromptCases[] = {
    {"Login", "login:", true},
    {"LoginAfterBannerWithBlank", "Welcome to the cluster\r\n\r\nlogin: ", true},
    {"LoginUpperCase", "LOGIN:", true},
    {"Call", "call:", true},
    {"Callsign", "Your callsign: ", true},
    {"CallsignMixedCase", "CallSign:\t", true},
    {"PleaseEnterYourCall", "Please enter your call: ", true},
    {"PleaseEnterYourCallUpperCase", "PLEASE ENTER YOUR CALL:", true},
    {"PromptThenLineEnd", "Please enter your call:\r\n", true},
    {"PromptThenBell", "login: \a", true},
    {"NameBeforePrompt", "DXSpider v1.57 cluster login:", true},
    {"PromptInTheMiddleOfABannerLine", "Please enter your call: and press Enter\r\n", false},
    {"PromptWordInsideABanner", "login: guest is not allowed here\r\n", false},
    {"LongerWordEndingInCall", "mycall:", false},
    {"LongerWordEndingInLogin", "relogin:", false},
    {"DigitBeforeCall", "2call:", false},
    {"PasswordPrompt", "password: ", false},
    {"NoColon", "login ", false},
    {"ColonOnly", ":", false},
    {"BlanksOnly", " \r\n ", false},
    {"Empty", "", false},
};

// The case name becomes part of the test name, so it must be unique within the table and made of
// letters, digits or underscores; GoogleTest rejects others.
INSTANTIATE_TEST_SUITE_P(Cases, CareLoginPrompt, ::testing::ValuesIn(kPromptCases),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------- auto-login

struct Read {
    std::int64_t atMs;  // after the connect
    std::string text;
};

// Reads must be in order of time, since runUntil() does not turn the clock back. The two flags
// default to false, so a row names them just when it needs them.
struct LoginCase {
    std::string name;
    std::vector<Read> reads;
    std::vector<std::string> sends;
    bool serverEchoes = false;
    bool userSendsFirst = false;
};

std::ostream& operator<<(std::ostream& os, const LoginCase& c) { return os << c.name; }

class CareAutoLoginReads : public ::testing::TestWithParam<LoginCase> {};

// Before each read the clock runs to its time and the due ticks are handled, so a prompt is
// answered between two reads if the gap is long enough. The run to 10 s at the end gives the last
// read its quiet time and lets the call and both commands go out.
TEST_P(CareAutoLoginReads, AnswersOnlyARealPromptOnce)
{
    const LoginCase& c = GetParam();
    Driver d(withLogin("DL1ABC/P", {"set/page 0", "sh/dx"}));
    d.up();
    d.care.setServerEchoes(c.serverEchoes);
    // Stands for a user who types before any prompt has come; from then on the login is theirs and
    // care stays silent.
    if (c.userSendsFirst)
        d.care.onUserSend();
    for (const Read& r : c.reads) {
        d.runUntil(r.atMs);
        d.receive(r.text);
    }
    d.runUntil(10 * kSecond);
    EXPECT_EQ(d.sends, c.sends);
}

// The call first, then the commands in their set order, each as a send of its own with CR LF added
// by care.
const std::vector<std::string> kFullLogin = {"DL1ABC/P\r\n", "set/page 0\r\n", "sh/dx\r\n"};

// A prompt may arrive in parts: the reads at 0, 40 and 80 ms join to "Please enter your call: "
// and are answered once. The row with "Type your call:" shows why care waits: the text looks like
// a prompt until the rest of the line comes 100 ms later, so the quiet time must be longer than
// those 100 ms. The rows with 2000 and 300 filler bytes check that a long read neither hides a
// prompt nor loses the start of one.
const LoginCase kLoginCases[] = {
    {"PromptInOneRead", {{0, "Welcome\r\nlogin: "}}, kFullLogin},
    {"PleaseEnterYourCall", {{0, "Hello from the node\r\nPlease enter your call: "}}, kFullLogin},
    {"PromptSplitAcrossReads", {{0, "Welcome\r\nPlease ent"}, {40, "er your ca"}, {80, "ll: "}}, kFullLogin},
    {"PromptColonInItsOwnRead", {{0, "login"}, {10, ":"}}, kFullLogin},
    {"PromptInTheMiddleOfABannerLine", {{0, "Please enter your call: below\r\nThanks\r\n"}}, {}},
    {"PromptWordEndingOneReadOfALongerLine", {{0, "Type your call:"}, {100, " at the prompt below\r\n"}}, {}},
    {"PromptAfterALongBanner", {{0, std::string(2000, '=') + "\r\n"}, {50, "login: "}}, kFullLogin},
    {"PromptSplitAfterALongRead", {{0, std::string(300, '=') + "\r\nPlease enter your ca"}, {50, "ll: "}}, kFullLogin},
    {"PromptLateAfterBanner", {{0, "Banner\r\n"}, {3000, "callsign: "}}, kFullLogin},
    {"PasswordPromptWhileServerEchoes", {{0, "login: "}}, {}, true},
    {"UserTypedFirst", {{0, "login: "}}, {}, false, true},
    {"NoPrompt", {{0, "DX de K1ABC:     14025.0  W1AW         cq                    1200Z\r\n"}}, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CareAutoLoginReads, ::testing::ValuesIn(kLoginCases),
                         [](const auto& info) { return info.param.name; });

// The answer is used up by the first prompt of a connection. Answering again would send the same
// refused call each time the server asks.
TEST(CareAutoLogin, SecondPromptAfterAWrongLoginIsNotAnsweredAgain)
{
    Driver d(withLogin());
    d.up();
    d.receive("login: ");
    d.runUntil(kSecond);
    ASSERT_EQ(d.sends, std::vector<std::string>{"DL1ABC\r\n"});
    d.receive("Sorry, DL1ABC is not a valid call\r\nlogin: ");
    d.runUntil(5 * kSecond);
    EXPECT_EQ(d.sends, std::vector<std::string>{"DL1ABC\r\n"});
}

TEST(CareAutoLogin, EveryNewConnectionLogsInOnce)
{
    Driver d(withLogin());
    d.up();
    d.receive("login: ");
    d.runUntil(kSecond);
    // The end of the link makes the login available again. The second connection starts at 1 s, so
    // the run to 2 s leaves its prompt a full second.
    d.disconnected();
    d.up();
    d.receive("login: ");
    d.runUntil(2 * kSecond);
    EXPECT_EQ(d.sends, (std::vector<std::string>{"DL1ABC\r\n", "DL1ABC\r\n"}));
}

TEST(CareAutoLogin, UserTypingAfterThePromptTakesOver)
{
    Driver d(withLogin());
    d.up();
    d.receive("login: ");
    d.care.onUserSend();
    // With neither reconnect nor idle minutes set, the pending answer was the sole deadline, so
    // none left means it was dropped and not just delayed.
    EXPECT_EQ(d.care.nextDeadline(), std::nullopt);
    d.runUntil(kMinute);
    EXPECT_TRUE(d.sends.empty());
}

TEST(CareAutoLogin, ReconnectedLinkLogsInAgain)
{
    CareSettings s = withLogin("DL1ABC", {"sh/dx"});
    s.reconnect = true;
    Driver d(s);
    d.up();
    d.receive("login: ");
    d.runUntil(kSecond);
    d.disconnected();
    // The drop at 1 s is followed by the first wait of 5 s, so this moves the clock to 6 s, where
    // care starts its try. The test then reports that try as connected.
    ASSERT_TRUE(d.wake());
    d.connected();
    d.receive("Please enter your call: ");
    // Counted from the current clock: a fixed time such as 2 s would already lie in the past and
    // leave the quiet time no room to pass.
    d.runUntil(d.clock.t + kSecond);
    EXPECT_EQ(d.sends, (std::vector<std::string>{"DL1ABC\r\n", "sh/dx\r\n", "DL1ABC\r\n", "sh/dx\r\n"}));
}

TEST(CareAutoLogin, TextAfterThePromptWithinTheQuietTimeCancelsIt)
{
    Driver d(withLogin());
    d.up();
    d.receive("login:");
    // Connect and prompt both happen at 0, so the deadline equals the quiet time itself.
    ASSERT_EQ(d.care.nextDeadline(), ConnectionCare::kPromptQuietMs);
    // The last millisecond before the answer is due: the tick here must not send yet, and text
    // that arrives now still cancels it.
    d.at(ConnectionCare::kPromptQuietMs - 1);
    d.tick();
    d.receive(" is what the next line asks for\r\n");
    EXPECT_EQ(d.care.nextDeadline(), std::nullopt);
    d.runUntil(kMinute);
    EXPECT_TRUE(d.sends.empty());
}

// Servers commonly take over the echo to hide a password, so a prompt seen during that time must
// not get the call. Such a prompt is not kept for later either: ending the echo at 1 s sends
// nothing by 2 s.
TEST(CareAutoLogin, PasswordPromptIsNeverAnsweredEvenAfterTheEchoEnds)
{
    Driver d(withLogin());
    d.up();
    d.care.setServerEchoes(true);
    d.receive("login: ");
    d.runUntil(kSecond);
    d.care.setServerEchoes(false);
    d.runUntil(2 * kSecond);
    EXPECT_TRUE(d.sends.empty());
    // A fresh prompt once the server no longer echoes is a login prompt again.
    d.receive("\r\nlogin: ");
    d.runUntil(3 * kSecond);
    EXPECT_EQ(d.sends, std::vector<std::string>{"DL1ABC\r\n"});
}

TEST(CareAutoLogin, WithoutACallNothingIsSent)
{
    Driver d;
    d.up();
    d.receive("login: ");
    d.runUntil(kMinute);
    EXPECT_TRUE(d.sends.empty());
    EXPECT_EQ(d.care.nextDeadline(), std::nullopt);
}

// proto holds what configure() reports about the settings, sends what the login prompt then brings
// out.
struct RefusalCase {
    std::string name;
    std::string call;
    std::vector<std::string> commands;
    std::vector<std::string> proto;
    std::vector<std::string> sends;
};

std::ostream& operator<<(std::ostream& os, const RefusalCase& c) { return os << c.name; }

class CareLoginSettings : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CareLoginSettings, RefuseWhatCannotBeSent)
{
    const RefusalCase& c = GetParam();
    Driver d(withLogin(c.call, c.commands));
    // Checked before any connection exists, because refusals are reported when the settings are
    // applied and not at the first login.
    EXPECT_EQ(d.proto, c.proto);
    d.up();
    d.receive("login: ");
    d.runUntil(kSecond);
    EXPECT_EQ(d.sends, c.sends);
}

// A refused call stops the whole login: in CallWithBlank the valid "sh/dx" is not sent either. A
// refused command drops just itself, and the ones around it go out in order. An empty command is
// skipped without a line. The non-ASCII literals are split before "BC" because a hex escape takes
// in every hex digit that follows, and B and C are hex digits.
const RefusalCase kRefusalCases[] = {
    {"PlainCall", "DL1ABC", {}, {}, {"DL1ABC\r\n"}},
    {"CallWithSlashAndDash", "ea8/dl1abc-2", {}, {}, {"ea8/dl1abc-2\r\n"}},
    {"CallWithBlank",
     "DL1ABC sh/dx",
     {"sh/dx"},
     {"*** login call \"DL1ABC sh/dx\" refused: only letters, digits, \"/\" and \"-\" are allowed"},
     {}},
    {"CallWithLineEnd",
     "DL1ABC\r\nset/page",
     {},
     {"*** login call \"DL1ABC\r\nset/page\" refused: only letters, digits, \"/\" and \"-\" are allowed"},
     {}},
    {"CallWithSemicolon",
     "DL1ABC;",
     {},
     {"*** login call \"DL1ABC;\" refused: only letters, digits, \"/\" and \"-\" are allowed"},
     {}},
    {"CallWithNonAsciiLetter",
     "DL1\xc3\x84"
     "BC",
     {},
     {"*** login call \"DL1\xc3\x84"
      "BC\" refused: only letters, digits, \"/\" and \"-\" are allowed"},
     {}},
    {"CommandWithControlCharacter",
     "DL1ABC",
     {"sh/dx", "set/page\r\nbye", "sh/wwv"},
     {"*** login command \"set/page\r\nbye\" refused: it holds a control character"},
     {"DL1ABC\r\n", "sh/dx\r\n", "sh/wwv\r\n"}},
    {"EmptyCommandSkipped", "DL1ABC", {"", "sh/dx"}, {}, {"DL1ABC\r\n", "sh/dx\r\n"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CareLoginSettings, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------- back-off

struct DelayCase {
    // unit is the value of the random source, from 0 to below 1; 0.5 gives the wait without any
    // spread.
    int failures;
    double unit;
    std::int64_t ms;
};

TEST(CareReconnect, DelayDoublesUpToFiveMinutesWithATenthEitherWay)
{
    // The values fit 5 s doubled per failure, times 0.9 + 0.2 * unit, rounded to whole seconds and
    // held to 300 s. For 3 failures and 0.999 that is 40 s * 1.0998 = 43.992 s, so 44 s; for none
    // and 0.0 it is 4.5 s, so 5 s. Six failures would be 320 s and are cut to 300 s before the
    // spread, as 270 s at 0.0 shows. The row with 1000 failures makes sure that the doubling stops
    // before it overflows.
    const DelayCase cases[] = {
        {0, 0.5, 5 * kSecond},
        {1, 0.5, 10 * kSecond},
        {2, 0.5, 20 * kSecond},
        {3, 0.5, 40 * kSecond},
        {4, 0.5, 80 * kSecond},
        {5, 0.5, 160 * kSecond},
        {6, 0.5, 300 * kSecond},
        {7, 0.5, 300 * kSecond},
        {1000, 0.5, 300 * kSecond},
        // the spread: 40 s becomes 36 s to 44 s, the longest wait 270 s to 300 s
        {3, 0.0, 36 * kSecond},
        {3, 0.999, 44 * kSecond},
        {6, 0.0, 270 * kSecond},
        {6, 0.999, 300 * kSecond},
        {0, 0.0, 5 * kSecond},
        {0, 0.999, 5 * kSecond},
        // a source out of range is held to it
        {0, -3.0, 5 * kSecond},
        {6, 7.0, 300 * kSecond},
    };
    for (const DelayCase& c : cases) {
        // The rows have no names, so the trace tells which one failed.
        SCOPED_TRACE(std::to_string(c.failures) + " failures, unit " + std::to_string(c.unit));
        EXPECT_EQ(ConnectionCare::reconnectDelayMs(c.failures, c.unit), c.ms);
    }
}

// A connection that drops and never comes back: each try is announced with
// its wait, fails and is followed by a longer wait.
TEST(CareReconnect, TriesAgainWithTheBackOffScheduleAfterAnUnaskedDrop)
{
    Driver d(withReconnect());
    d.up();
    d.at(10 * kSecond);
    d.disconnected();
    // The drop at 10 s plus the first wait of 5 s.
    EXPECT_EQ(d.care.nextDeadline(), 15 * kSecond);
    EXPECT_EQ(d.look, ConnectionLook::Connected);  // "Disconnect" stays there to stop the tries
    EXPECT_EQ(d.disconnectedCues, 1);

    std::vector<std::string> expected = {reconnecting(5)};
    // The waits after each failed try. The 5 s before the first try is already in expected, and
    // the doubling of 160 s to 320 s is cut to 300 s.
    const int waits[] = {10, 20, 40, 80, 160, 300, 300};
    int tries = 0;
    for (const int wait : waits) {
        ASSERT_TRUE(d.wake());
        // Each wake must start exactly one connect; a second one, or none, breaks the count.
        EXPECT_EQ(d.connects, ++tries);
        d.error("Connection refused");
        expected.push_back("*** reconnect failed: Connection refused");
        expected.push_back(reconnecting(wait));
    }
    EXPECT_EQ(d.lines, expected);
    EXPECT_EQ(d.disconnectedCues, 1);  // failed tries make no sound
    EXPECT_EQ(d.connectedCues, 1);
    EXPECT_EQ(d.look, ConnectionLook::Connected);
}

TEST(CareReconnect, WaitsAreSpreadByTheRandomSource)
{
    Driver d(withReconnect());
    d.unit = 0.0;
    d.up();
    d.disconnected();
    ASSERT_TRUE(d.wake());
    // Must be set before error(), which draws the next wait as it announces it. From here 10 s
    // becomes 10.998 s and 20 s becomes 21.996 s, shown as 11 and 22; the first wait was drawn
    // with 0.0.
    d.unit = 0.999;
    d.error("Connection refused");
    ASSERT_TRUE(d.wake());
    d.error("Connection refused");
    EXPECT_EQ(d.lines,
              (std::vector<std::string>{reconnecting(5), "*** reconnect failed: Connection refused", reconnecting(11),
                                        "*** reconnect failed: Connection refused", reconnecting(22)}));
}

TEST(CareReconnect, ConnectWithoutAnswerFailsAfterThirtySeconds)
{
    Driver d(withReconnect());
    d.up();
    d.disconnected();
    ASSERT_TRUE(d.wake());
    const std::int64_t tryStart = d.clock.t;
    EXPECT_EQ(d.care.nextDeadline(), tryStart + 30 * kSecond);
    // One millisecond short of the time-out nothing may happen yet; the tick exactly at 30 s is
    // the one that gives up.
    d.at(tryStart + 30 * kSecond - 1);
    d.tick();
    EXPECT_EQ(d.closes, 0);
    d.at(tryStart + 30 * kSecond);
    d.tick();
    EXPECT_EQ(d.closes, 1);  // the pending connect is given up
    EXPECT_EQ(d.lines,
              (std::vector<std::string>{reconnecting(5), "*** reconnect failed: no answer in 30 s", reconnecting(10)}));
    // The time-out at 30 s counts as the failure, and the next wait of 10 s starts there.
    EXPECT_EQ(d.care.nextDeadline(), tryStart + 40 * kSecond);
}

TEST(CareReconnect, UsersOwnConnectWithoutAnswerFailsAfterThirtySecondsAndIsNotRetried)
{
    Driver d(withReconnect());
    d.userConnect();
    // Set by hand because the look starts as Disconnected; without this the check below could not
    // tell whether care changed it.
    d.look = ConnectionLook::Connected;
    d.runUntil(kMinute);
    EXPECT_EQ(d.lines, std::vector<std::string>{"*** connect failed: no answer in 30 s"});
    EXPECT_EQ(d.closes, 1);
    EXPECT_EQ(d.look, ConnectionLook::Disconnected);
    d.runUntil(60 * kMinute);
    // Retries are for a link that was up and dropped. A first connect that fails is left to the
    // user, even with reconnect on.
    EXPECT_EQ(d.connects, 0);
    EXPECT_EQ(d.care.nextDeadline(), std::nullopt);
}

TEST(CareReconnect, UsersOwnConnectThatIsRefusedIsNotRetried)
{
    Driver d(withReconnect());
    d.userConnect();
    d.look = ConnectionLook::Connected;
    // The step asks for the ordinary error line, which is why care adds no line of its own and
    // lines stays empty.
    const CareStep s = d.error("Connection refused");
    EXPECT_TRUE(s.ordinaryLine);
    EXPECT_EQ(d.look, ConnectionLook::Disconnected);
    d.runUntil(60 * kMinute);
    EXPECT_EQ(d.connects, 0);
    EXPECT_TRUE(d.lines.empty());
}

TEST(CareReconnect, ScheduleStartsAgainAfterAMinuteUp)
{
    Driver d(withReconnect());
    d.up();
    d.disconnected();  // 5 s
    ASSERT_TRUE(d.wake());
    d.error("Connection refused");  // 10 s
    ASSERT_TRUE(d.wake());
    d.connected();
    // A successful connect does not reset the back-off by itself. After one refused try the next
    // wait is 20 s if the link held for 59.999 s, but 5 s once it held for 60 s. Otherwise a
    // server that accepts and drops at once would be tried every few seconds.
    d.at(d.clock.t + kMinute - 1);
    d.disconnected();  // up 59.999 s: the back-off goes on, 20 s
    ASSERT_TRUE(d.wake());
    d.connected();
    d.at(d.clock.t + kMinute);
    d.disconnected();  // up a full minute: 5 s again
    EXPECT_EQ(d.lines, (std::vector<std::string>{reconnecting(5), "*** reconnect failed: Connection refused",
                                                 reconnecting(10), reconnecting(20), reconnecting(5)}));
    // The first connect and two successful tries make three connected cues, and each of those
    // links dropped once. The refused try adds to neither count.
    EXPECT_EQ(d.connectedCues, 3);
    EXPECT_EQ(d.disconnectedCues, 3);
}

// ---------------------------------------------------------------- cues

TEST(CareReconnect, ErrorThenEndOfTheSameLinkIsOneDropWithOneCue)
{
    Driver d(withReconnect());
    d.up();
    // With reconnect on, an error on a live link is taken as its end: cue, wait and close come
    // with this step. The end that the closing socket reports afterwards must then add nothing.
    const CareStep e = d.error("The remote host closed the connection");
    EXPECT_TRUE(e.ordinaryLine);
    EXPECT_TRUE(e.closeNow);
    const CareStep s = d.disconnected();
    EXPECT_FALSE(s.ordinaryLine);
    EXPECT_FALSE(s.playDisconnectedCue);
    EXPECT_EQ(d.disconnectedCues, 1);
    EXPECT_EQ(d.lines, std::vector<std::string>{reconnecting(5)});
}

TEST(CareReconnect, ATryThatIsRefusedAndThenClosedFailsOnce)
{
    Driver d(withReconnect());
    d.up();
    d.disconnected();
    ASSERT_TRUE(d.wake());
    d.error("Connection refused");
    // The late end belongs to the try that already failed. Counted again, it would double the wait
    // to 20 s and announce it a second time.
    const CareStep s = d.disconnected();
    EXPECT_FALSE(s.ordinaryLine);
    EXPECT_EQ(d.lines, (std::vector<std::string>{reconnecting(5), "*** reconnect failed: Connection refused",
                                                 reconnecting(10)}));
    EXPECT_EQ(d.disconnectedCues, 1);
}

TEST(CareReconnect, ATryClosedBeforeItConnectsFailsWithoutSound)
{
    Driver d(withReconnect());
    d.up();
    d.disconnected();
    ASSERT_TRUE(d.wake());
    // No error came before the end, so care itself must take it as a failed try and supply the
    // reason for the line.
    const CareStep s = d.disconnected();
    EXPECT_FALSE(s.ordinaryLine);
    EXPECT_FALSE(s.playDisconnectedCue);
    EXPECT_EQ(d.lines,
              (std::vector<std::string>{reconnecting(5), "*** reconnect failed: connection closed", reconnecting(10)}));
}

TEST(CareReconnect, ConnectedTwiceIsAnnouncedOnce)
{
    Driver d(withReconnect());
    d.up();
    // With reconnect on, care knows the link is already up and drops the repeat; with default
    // settings each event is played.
    const CareStep again = d.connected();
    EXPECT_FALSE(again.ordinaryLine);
    EXPECT_EQ(d.connectedCues, 1);
}

TEST(CareReconnect, SuccessfulTryPlaysTheConnectedCueOnce)
{
    Driver d(withReconnect());
    d.up();
    d.disconnected();
    ASSERT_TRUE(d.wake());
    const CareStep s = d.connected();
    EXPECT_TRUE(s.ordinaryLine);
    EXPECT_EQ(s.look, ConnectionLook::Connected);
    EXPECT_EQ(d.connectedCues, 2);
    // The 30 s time-out of the try must end with the connect, or the live link would be closed by
    // it later.
    EXPECT_EQ(d.care.nextDeadline(), std::nullopt);
}

// ---------------------------------------------------------------- cancelling

struct CancelCase {
    std::string name;
    bool duringATry;  // cancelled while a try is pending, else during the wait before it
    // Calls care directly and returns its step, which the test applies. A Driver method such as
    // userConnect() would apply it too, and the records would count it twice.
    std::function<CareStep(Driver&)> action;
    std::vector<std::string> lines;  // after "*** reconnecting …" (and the try)
    bool closes;
    ConnectionLook look;
};

std::ostream& operator<<(std::ostream& os, const CancelCase& c) { return os << c.name; }

class CareCancel : public ::testing::TestWithParam<CancelCase> {};

TEST_P(CareCancel, StopsEveryFurtherTry)
{
    const CancelCase& c = GetParam();
    // The idle time of 5 min would be due at 5 min, while the drop comes at 2 min. The check for
    // no deadline at the end thus also shows that the idle deadline of the dead link is gone.
    Driver d(withReconnect(5));
    d.up();
    d.at(2 * kMinute);
    d.disconnected();
    // Removes the announcement of the wait, so that the lines left are those of the cancelling.
    d.lines.clear();
    if (c.duringATry) {
        ASSERT_TRUE(d.wake());
    }
    const int connectsBefore = d.connects;
    d.at(d.clock.t + 1);
    d.apply(c.action(d));
    EXPECT_EQ(d.lines, c.lines);
    EXPECT_EQ(d.closes, c.closes ? 1 : 0);
    EXPECT_EQ(d.look, c.look);
    EXPECT_FALSE(d.care.waitingToReconnect());
    EXPECT_EQ(d.care.nextDeadline(), std::nullopt);
    // A day without another connect or line shows that the wait was ended and not just hidden from
    // nextDeadline().
    d.runUntil(d.clock.t + 24 * 60 * kMinute);
    EXPECT_EQ(d.connects, connectsBefore);
    EXPECT_EQ(d.lines, c.lines);
}

// A cancel during a try must also close the pending connect; during the wait there is nothing to
// close. Closing the window stops the tries without a line and leaves the look as it was, while
// the other ways announce the cancel and show Disconnected.
const CancelCase kCancelCases[] = {
    {"UserDisconnectDuringTheWait",
     false,
     [](Driver& d) { return d.care.onUserDisconnect(); },
     {"*** reconnect cancelled"},
     false,
     ConnectionLook::Disconnected},
    {"UserDisconnectDuringATry",
     true,
     [](Driver& d) { return d.care.onUserDisconnect(); },
     {"*** reconnect cancelled"},
     true,
     ConnectionLook::Disconnected},
    {"AnotherHostDuringTheWait",
     false,
     [](Driver& d) { return d.care.onHostChanged(); },
     {"*** reconnect cancelled"},
     false,
     ConnectionLook::Disconnected},
    {"AnotherHostDuringATry",
     true,
     [](Driver& d) { return d.care.onHostChanged(); },
     {"*** reconnect cancelled"},
     true,
     ConnectionLook::Disconnected},
    {"WindowClosingDuringTheWait",
     false,
     [](Driver& d) { return d.care.onWindowClosing(); },
     {},
     false,
     ConnectionLook::Connected},
    {"WindowClosingDuringATry",
     true,
     [](Driver& d) { return d.care.onWindowClosing(); },
     {},
     true,
     ConnectionLook::Connected},
    {"ReconnectTurnedOffDuringTheWait",
     false,
     [](Driver& d) { return d.care.configure({}); },
     {"*** reconnect cancelled"},
     false,
     ConnectionLook::Disconnected},
};

INSTANTIATE_TEST_SUITE_P(Cases, CareCancel, ::testing::ValuesIn(kCancelCases),
                         [](const auto& info) { return info.param.name; });

TEST(CareCancelReconnect, NewConnectReplacesTheWaitAndStartsTheScheduleAgain)
{
    Driver d(withReconnect());
    d.up();
    d.disconnected();
    ASSERT_TRUE(d.wake());
    d.error("Connection refused");  // now waiting 10 s
    d.at(d.clock.t + kSecond);
    d.apply(d.care.onUserConnect("other.example.org", 8000));
    EXPECT_FALSE(d.care.waitingToReconnect());
    // Only the new connect's own time-out is left.
    EXPECT_EQ(d.care.nextDeadline(), d.clock.t + 30 * kSecond);
    // Taken after the user's connect, so the last check shows that the link comes and goes without
    // a try left over from the old wait.
    const int connects = d.connects;
    d.connected();
    d.disconnected();
    // The wait is 5 s and not 20 s, so the failure counted against the first host is forgotten,
    // and the line names the new one.
    EXPECT_EQ(d.lines.back(), "*** reconnecting to other.example.org:8000 in 5 s");
    EXPECT_EQ(d.connects, connects);
}

TEST(CareCancelReconnect, UserDisconnectWhileUpIsNotReconnected)
{
    Driver d(withReconnect());
    d.up();
    // Ends the care for this link before the socket reports its end; without that order the end
    // would look like an unasked drop and start a wait.
    d.apply(d.care.onUserDisconnect());
    // The shell closes the link quietly; a late end event changes nothing.
    const CareStep s = d.disconnected();
    EXPECT_FALSE(s.playDisconnectedCue);
    d.runUntil(60 * kMinute);
    EXPECT_EQ(d.connects, 0);
    EXPECT_TRUE(d.lines.empty());
}

TEST(CareCancelReconnect, AnotherHostWhileUpKeepsTheConnection)
{
    Driver d(withReconnect());
    d.up();
    const CareStep s = d.apply(d.care.onHostChanged());
    EXPECT_FALSE(s.closeNow);
    EXPECT_EQ(s.look, ConnectionLook::Unchanged);
    d.disconnected();
    // The retry goes to the host of the last onUserConnect(), not to the newly chosen one, because
    // the live link belonged to that host.
    EXPECT_EQ(d.lines, std::vector<std::string>{reconnecting(5)});
}

TEST(CareCancelReconnect, NothingHappensAfterTheWindowCloses)
{
    // With one idle minute set, the hour below would also show an idle drop if closing the window
    // left that deadline in place.
    Driver d(withReconnect(1));
    d.up();
    d.apply(d.care.onWindowClosing());
    const CareStep s = d.disconnected();
    EXPECT_FALSE(s.ordinaryLine);
    EXPECT_FALSE(s.playDisconnectedCue);
    d.runUntil(60 * kMinute);
    EXPECT_EQ(d.connects, 0);
    EXPECT_EQ(d.disconnectedCues, 0);
    EXPECT_TRUE(d.lines.empty());
}

// ---------------------------------------------------------------- dead links

TEST(CareIdleLink, NothingReceivedForTheSetMinutesDropsAndReconnects)
{
    Driver d(withReconnect(3));
    d.up();
    d.at(kMinute);
    d.receive("DX de K1ABC: ...\r\n");
    // Received text restarts the idle time: 1 min plus the 3 min set, not 3 min from the connect.
    EXPECT_EQ(d.care.nextDeadline(), 4 * kMinute);
    d.at(4 * kMinute - 1);
    d.tick();
    EXPECT_EQ(d.closes, 0);
    d.at(4 * kMinute);
    d.tick();
    EXPECT_EQ(d.closes, 1);
    EXPECT_EQ(d.disconnectedCues, 1);
    EXPECT_EQ(d.lines,
              (std::vector<std::string>{"*** nothing received for 3 min: connection dropped", reconnecting(5)}));
    // The link is down, but the look stays Connected during the wait, as after any other drop that
    // is retried.
    EXPECT_EQ(d.look, ConnectionLook::Connected);
    ASSERT_TRUE(d.wake());
    EXPECT_EQ(d.connects, 1);
}

TEST(CareIdleLink, WithoutReconnectTheLinkIsDroppedAndStaysDown)
{
    CareSettings s;
    s.idleMinutes = 2;
    Driver d(s);
    d.up();
    d.look = ConnectionLook::Connected;
    d.runUntil(60 * kMinute);
    EXPECT_EQ(d.lines, std::vector<std::string>{"*** nothing received for 2 min: connection dropped"});
    // Exactly one close within the hour: the idle check must end with the link, or it would fire
    // again every 2 min.
    EXPECT_EQ(d.closes, 1);
    EXPECT_EQ(d.disconnectedCues, 1);
    EXPECT_EQ(d.look, ConnectionLook::Disconnected);
    EXPECT_EQ(d.connects, 0);
    EXPECT_EQ(d.care.nextDeadline(), std::nullopt);
}

TEST(CareIdleLink, EveryReceivedTextKeepsTheLinkAlive)
{
    Driver d(withReconnect(1));
    d.up();
    // Text every 50 s stays inside the idle time of 60 s. If one read failed to restart it, the
    // link would drop 10 s after the next step began to run. The last read at 600 s puts the
    // deadline at 660 s.
    for (int s = 50; s <= 600; s += 50) {
        d.runUntil(s * kSecond);
        d.receive("x");
    }
    EXPECT_EQ(d.closes, 0);
    EXPECT_EQ(d.care.nextDeadline(), 660 * kSecond);
}

TEST(CareIdleLink, OffWhenZeroOrLess)
{
    // A negative number must not turn into a deadline in the past, which would drop the link at
    // the first tick.
    for (const int minutes : {0, -5}) {
        CareSettings s;
        s.idleMinutes = minutes;
        Driver d(s);
        d.up();
        EXPECT_EQ(d.care.nextDeadline(), std::nullopt);
        d.runUntil(24 * 60 * kMinute);
        EXPECT_EQ(d.closes, 0);
    }
}

// ---------------------------------------------------------------- default

// Without the settings every event keeps its ordinary handling, each time.
TEST(CareDefault, EventsKeepTheirOrdinaryHandling)
{
    // Default settings have no login, no reconnect and no idle time, so care adds no lines,
    // deadlines or tries.
    Driver d;
    d.userConnect();
    EXPECT_EQ(d.care.nextDeadline(), std::nullopt);  // no connect time-out
    // A failed connect is let go and shows the disconnected look, without a cue.
    const CareStep e = d.error("Connection refused");
    EXPECT_TRUE(e.ordinaryLine);
    EXPECT_TRUE(e.closeNow);
    EXPECT_EQ(e.look, ConnectionLook::Disconnected);
    EXPECT_FALSE(e.playDisconnectedCue);
    // An error on a live link changes nothing but its line.
    d.connected();
    const CareStep live = d.error("Connection reset by peer");
    EXPECT_TRUE(live.ordinaryLine);
    EXPECT_FALSE(live.closeNow);
    EXPECT_EQ(live.look, ConnectionLook::Unchanged);
    // Run twice because care filters no repeats here: each event brings its line and cue again,
    // unlike with reconnect on, where a second connect is silent.
    for (int i = 0; i < 2; ++i) {
        const CareStep c = d.connected();
        EXPECT_TRUE(c.ordinaryLine);
        EXPECT_TRUE(c.playConnectedCue);
        EXPECT_EQ(c.look, ConnectionLook::Connected);
    }
    for (int i = 0; i < 2; ++i) {
        const CareStep s = d.disconnected();
        EXPECT_TRUE(s.ordinaryLine);
        EXPECT_TRUE(s.playDisconnectedCue);
        EXPECT_EQ(s.look, ConnectionLook::Disconnected);
    }
    d.runUntil(24 * 60 * kMinute);
    EXPECT_EQ(d.connects, 0);
    EXPECT_TRUE(d.lines.empty());
    EXPECT_TRUE(d.proto.empty());
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

// Tests that run real connections wait less: a first delay under a second is
// used as it is and doubled per failure, up to a second, and announced in ms.
TEST(CareReconnect, AShortFirstDelayForTests)
{
    // The spread does not touch short delays: 0.9 still gives 100 ms, and two failures give 100 *
    // 4 = 400 ms with 0.1. Nine would give 51200 ms and are held to 1000. A first delay of 5000 is
    // the normal schedule.
    EXPECT_EQ(ConnectionCare::reconnectDelayMs(0, 0.9, 100), 100);
    EXPECT_EQ(ConnectionCare::reconnectDelayMs(2, 0.1, 100), 400);
    EXPECT_EQ(ConnectionCare::reconnectDelayMs(9, 0.5, 100), 1000);
    EXPECT_EQ(ConnectionCare::reconnectDelayMs(0, 0.5, 5000), ConnectionCare::reconnectDelayMs(0, 0.5));

    FakeClock clock;
    ConnectionCare care(clock, [] { return 0.5; });
    // The values go by position: no call, no commands, reconnect on, idle check off. A new or
    // moved field in CareSettings would shift them.
    care.configure({"", {}, true, 0});
    // Must come before the drop, which fixes the first wait and announces it.
    care.setFirstDelayMs(100);
    care.onUserConnect("dx.example.net", 7300);
    care.onConnected();
    const CareStep drop = care.onDisconnected();
    EXPECT_EQ(drop.lines, std::vector<std::string>{"*** reconnecting to dx.example.net:7300 in 100 ms"});
    // The clock stays at 0, so the deadline is the delay itself.
    EXPECT_EQ(care.nextDeadline(), 100);
}

}  // namespace
}  // namespace korvane
