/*
 * Checks how the rbnhost= value is split into host and port, and what the RBN handlers do to the
 * views, the log, the sounds, the controls and the connection. The first part feeds a table of
 * values to parseRbnHost. The second drives a Rig, a start-up's subsystems on recording ports: a
 * case runs its steps in order through the guarded handlers, then compares what was recorded and
 * how the controls look at the end. Single tests then cover when the setting is read, a bad port,
 * a missing picture, the reset of the stream, a hidden page and an interrupted prompt.
 */
#include "rbn/connection.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/ports.h"
#include "rbn_support.h"
#include "startup_rig.h"
#include "window/views.h"

namespace korvane {
namespace {

using Lines = std::vector<std::string>;

// ---- the rbnhost= value ----

struct HostCase {
    std::string name;
    std::string value;
    // Host and port are not compared when error is set, so refused values carry "" and 0 here.
    std::string host;
    int port;
    std::string error;  // non-empty: the value is refused with this message
};

// GoogleTest prints the parameter of a failing case with this operator; without it the report
// would show the struct's raw bytes.
std::ostream& operator<<(std::ostream& os, const HostCase& c) { return os << c.name; }

class RbnHost : public testing::TestWithParam<HostCase> {};

TEST_P(RbnHost, HostAndPort)
{
    const HostCase& c = GetParam();
    if (!c.error.empty()) {
        // A value that is taken must fail the test, hence FAIL right after the call. Only RunError
        // is caught; an exception of another type is left for GoogleTest to report.
        try {
            parseRbnHost(c.value);
            FAIL() << "no error";
        } catch (const RunError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
        return;
    }
    const RbnAddress a = parseRbnHost(c.value);
    EXPECT_EQ(a.host, c.host);
    EXPECT_EQ(a.port, c.port);
}

// A bare "::1" keeps its colons and gets port 7000, while "[::1]:7001" gives "::1" and 7001. "x7"
// and an empty port fail as integers; 0 and 70000 are integers outside 1 to 65535 and so get the
// other message. The case names become part of the test names, so they must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Values, RbnHost,
    testing::Values(HostCase{"HostOnly", "telnet.reversebeacon.net", "telnet.reversebeacon.net", 7000, ""},
                    HostCase{"HostAndPort", "telnet.reversebeacon.net:7001", "telnet.reversebeacon.net", 7001, ""},
                    HostCase{"Address", "127.0.0.1:7300", "127.0.0.1", 7300, ""},
                    HostCase{"BlanksAround", " rbn.example : 7000 ", "rbn.example", 7000, ""},
                    HostCase{"BareV6", "::1", "::1", 7000, ""},
                    HostCase{"BracketedV6WithPort", "[::1]:7001", "::1", 7001, ""},
                    HostCase{"BracketedV6", "[2001:db8::1]", "2001:db8::1", 7000, ""},
                    HostCase{"PortNotANumber", "rbn.example:x7", "", 0, "\"x7\" is an invalid integer"},
                    HostCase{"EmptyPort", "rbn.example:", "", 0, "\"\" is an invalid integer"},
                    HostCase{"PortZero", "rbn.example:0", "", 0, "\"0\" is not a port number"},
                    HostCase{"PortTooLarge", "rbn.example:70000", "", 0, "\"70000\" is not a port number"}),
    [](const auto& info) { return info.param.name; });

// ---- the handlers ----

// The handlers of a real client on recording ports; the pictures are there
// unless a test takes one away.
// The RBN link on a start-up's subsystems of their own, nothing loaded;
// each event runs as its handler runs, a failure going to the error report.
struct Rig {
    Rig()
    {
        h.basicDir();
        h.views.setCap(100000);
    }
    void connect()
    {
        // A RunError thrown by the handler lands in h.errors.messages instead of leaving the test
        // body, so a test has to look there to notice a failure.
        h.guarded([&] { h.rbn.connect(); });
    }
    void disconnect()
    {
        h.guarded([&] { h.rbn.disconnect(); });
    }
    void buttonClicked()
    {
        h.guarded([&] { h.rbn.buttonClicked(); });
    }
    void onConnected()
    {
        h.guarded([&] { h.rbn.onConnected(); });
    }
    void onDisconnected()
    {
        h.guarded([&] { h.rbn.onDisconnected(); });
    }
    void onError(std::string_view message)
    {
        h.guarded([&] { h.rbn.onError(message); });
    }
    void onText(std::string_view text)
    {
        h.guarded([&] { h.rbn.onText(text); });
    }

    Lines lines(ViewId id) { return h.linesOf(id); }
    // What was asked of the RBN connection, in order.
    Lines calls() const
    {
        Lines c;
        // Connects are listed first and disconnects after them, whatever their order in time.
        // Connect, Error, Button therefore reads target, target, "disconnect", although the
        // disconnect belongs to the failure before the second connect.
        for (const auto& [host, port] : h.rbnConnection.connects)
            c.push_back(host + ":" + std::to_string(port));
        for (int i = 0; i < h.rbnConnection.disconnects; ++i)
            c.push_back("disconnect");
        return c;
    }
    Lines sounds() const
    {
        Lines s;
        // The suffix records whether the sound was asked to block, so a cue that starts waiting
        // for its end fails the comparison too.
        for (const auto& r : h.sound.requests)
            s.push_back(r.file + (r.wait ? " wait" : " nowait"));
        return s;
    }
    // A reference to the live state, so it has to be read after the steps whose effect is meant.
    const ConnectionControls& controls() const { return h.bar.rbn; }
    RecordingConnection& telnet() { return h.rbnConnection; }

    test::StartUpRig h;
};

// The first three steps are what the user does, the last three are events reported by the
// connection.
enum class Step { Connect, Disconnect, Button, Connected, Disconnected, Error };

struct Look {
    bool connectEnabled;
    bool disconnectEnabled;
    std::string picture;
    // What the next button click does: true connects, false disconnects. It has to change together
    // with the picture, or the button would show one action and do the other.
    bool clickConnects;
};
const Look kConnectedLook{false, true, "images/red.bmp", false};
const Look kDisconnectedLook{true, false, "images/green.bmp", true};

struct HandlerCase {
    std::string name;
    // Run in this order on a new Rig; the fields below describe the state after the last step, not
    // after each one.
    std::vector<Step> steps;
    Lines all;    // MemoRBNAll
    Lines proto;  // the Proto log
    Lines calls;  // on the telnet client
    Lines sounds;
    Look look;
};

std::ostream& operator<<(std::ostream& os, const HandlerCase& c) { return os << c.name; }

void run(Rig& r, Step s)
{
    switch (s) {
    case Step::Connect:
        r.connect();
        break;
    case Step::Disconnect:
        r.disconnect();
        break;
    case Step::Button:
        r.buttonClicked();
        break;
    case Step::Connected:
        // The recording port does not change this flag by itself. It is set before the handler
        // runs, so code that asks the port during the event sees the state the event reports.
        r.telnet().connected = true;
        r.onConnected();
        break;
    case Step::Disconnected:
        r.telnet().connected = false;
        r.onDisconnected();
        break;
    case Step::Error:
        // The connected flag stays as it was, so the same step stands for a failed connect while
        // one is pending and for an error on a live link after Connected.
        r.onError("Connection refused");
        break;
    }
}

class RbnHandlers : public testing::TestWithParam<HandlerCase> {};

TEST_P(RbnHandlers, MessagesAndControls)
{
    const HandlerCase& c = GetParam();
    Rig r;
    for (Step s : c.steps)
        run(r, s);
    EXPECT_EQ(r.lines(ViewId::MemoRBNAll), c.all);
    EXPECT_EQ(r.lines(ViewId::MemoProto), c.proto);
    EXPECT_EQ(r.calls(), c.calls);
    EXPECT_EQ(r.sounds(), c.sounds);
    EXPECT_EQ(r.controls().connectEnabled, c.look.connectEnabled);
    EXPECT_EQ(r.controls().disconnectEnabled, c.look.disconnectEnabled);
    EXPECT_EQ(r.controls().picture, c.look.picture);
    EXPECT_EQ(r.controls().clickConnects, c.look.clickConnects);
    // The guarded calls turn a failure into a message, so without this check a handler that threw
    // after its visible work would pass.
    EXPECT_TRUE(r.h.errors.messages.empty());
}

// The cases leave rbnhost alone, so this is the target that the rig's settings give by themselves.
const std::string kTarget = "telnet.reversebeacon.net:7000";
// One connect writes both lines. The host is parsed between them, which is why a bad port leaves
// just the first.
const Lines kConnectProto = {"*** connect to Reverse beacon Net", "*** connect RBN"};

// The table pins which way a link ended: the user's disconnect shows "Disconnected from server"
// without a cue, the peer's close shows "Disconnected!" with one. Disconnecting while the connect
// is pending adds no message and records no "disconnect", yet the controls go back.
std::vector<HandlerCase> handlerCases()
{
    using enum Step;
    const std::string on = "sound/connected.wav nowait";
    const std::string off = "sound/disconnected.wav nowait";
    return {
        // The controls take the connected look before the connection exists.
        {"ConnectPending", {Connect}, {"*** connect RBN"}, kConnectProto, {kTarget}, {}, kConnectedLook},
        {"Connected",
         {Connect, Connected},
         {"*** connect RBN", "Connected!"},
         kConnectProto,
         {kTarget},
         {on},
         kConnectedLook},
        {"UserDisconnects",
         {Connect, Connected, Disconnect},
         {"*** connect RBN", "Connected!", "Disconnected from server"},
         kConnectProto,
         {kTarget, "disconnect"},
         {on},
         kDisconnectedLook},
        {"PeerCloses",
         {Connect, Connected, Disconnected},
         {"*** connect RBN", "Connected!", "Disconnected!"},
         kConnectProto,
         {kTarget},
         {on, off},
         kDisconnectedLook},
        // A connect that fails is a failure: its message, the attempt let go
        // and the controls back to "Connect", without a cue.
        {"FailedConnectShowsTheDisconnectedLook",
         {Connect, Error},
         {"*** connect RBN", "Connection refused"},
         kConnectProto,
         {kTarget, "disconnect"},
         {},
         kDisconnectedLook},
        // On a live link an error alone changes nothing but the view; the
        // end of the link, when it comes, is its own event.
        {"ErrorOnALiveLinkKeepsTheLook",
         {Connect, Connected, Error},
         {"*** connect RBN", "Connected!", "Connection refused"},
         kConnectProto,
         {kTarget},
         {on},
         kConnectedLook},
        {"ConnectAgainAfterAFailure",
         {Connect, Error, Button},
         {"*** connect RBN", "Connection refused", "*** connect RBN"},
         {kConnectProto[0], kConnectProto[1], kConnectProto[0], kConnectProto[1]},
         {kTarget, kTarget, "disconnect"},
         {},
         kConnectedLook},
        {"DisconnectWhilePending",
         {Connect, Disconnect},
         {"*** connect RBN"},
         kConnectProto,
         {kTarget},
         {},
         kDisconnectedLook},
        {"DisconnectAfterFailure",
         {Connect, Error, Disconnect},
         {"*** connect RBN", "Connection refused"},
         kConnectProto,
         {kTarget, "disconnect"},
         {},
         kDisconnectedLook},
        {"DisconnectWithoutConnect", {Disconnect}, {}, {}, {}, {}, kDisconnectedLook},
        {"ButtonConnectsThenDisconnects",
         {Button, Connected, Button},
         {"*** connect RBN", "Connected!", "Disconnected from server"},
         kConnectProto,
         {kTarget, "disconnect"},
         {on},
         kDisconnectedLook},
        {"ButtonWhilePendingDisconnects",
         {Button, Button},
         {"*** connect RBN"},
         kConnectProto,
         {kTarget},
         {},
         kDisconnectedLook},
    };
}

INSTANTIATE_TEST_SUITE_P(Sequences, RbnHandlers, testing::ValuesIn(handlerCases()),
                         [](const auto& info) { return info.param.name; });

TEST(RbnHandlersHost, HostAndPortOfTheSettingAtTheTimeOfTheConnect)
{
    Rig r;
    // Changed after the rig was built, so the test passes only if the handler reads the setting at
    // the connect and not at construction.
    r.h.settings.rbnhost = "rbn.example:7300";
    r.connect();
    EXPECT_EQ(r.calls(), Lines{"rbn.example:7300"});
}

TEST(RbnHandlersHost, TheSettingFromTheSettingsFile)
{
    Rig r;
    r.h.file("korvane.cfg", "maxlines=100\nrbnhost=127.0.0.1:7373\n");
    // The file must be there before the run, and the run must be over before the connect. The
    // single expected call also shows that the run itself asked for no RBN connection.
    r.h.run();
    r.connect();
    EXPECT_EQ(r.calls(), Lines{"127.0.0.1:7373"});
}

TEST(RbnHandlersHost, BadPortEndsTheConnectBeforeAnythingIsAsked)
{
    Rig r;
    r.h.settings.rbnhost = "rbn.example:x";
    r.connect();
    EXPECT_EQ(r.h.errors.messages, Lines{"\"x\" is an invalid integer"});
    EXPECT_TRUE(r.calls().empty());
    // The first log line is written before the port is parsed. The error then ends the handler, so
    // the second line, the RBN view, the controls and the connection stay untouched.
    EXPECT_EQ(r.lines(ViewId::MemoProto), Lines{"*** connect to Reverse beacon Net"});
    EXPECT_TRUE(r.lines(ViewId::MemoRBNAll).empty());
    EXPECT_TRUE(r.controls().connectEnabled);
    EXPECT_TRUE(r.controls().clickConnects);
}

TEST(RbnHandlersPicture, MissingPictureLeavesTheButtonAsItWas)
{
    Rig r;
    // The connect needs this picture for its connected look, so taking it away makes the handler
    // fail halfway through changing the controls.
    r.h.files.files.erase("images/red.bmp");
    r.connect();
    EXPECT_EQ(r.h.errors.messages, Lines{std::string(kFileNotFound)});
    // The menu items changed before the picture was read; the button did not.
    EXPECT_FALSE(r.controls().connectEnabled);
    EXPECT_TRUE(r.controls().disconnectEnabled);
    EXPECT_NE(r.controls().picture, "images/red.bmp");
    EXPECT_TRUE(r.controls().clickConnects);
}

TEST(RbnHandlersStream, EveryConnectionStartsANewStream)
{
    Rig r;
    // The limit must let the spot line below through: with 0, the first spot line would count as 1
    // > 0 and be replaced by the EXIT message.
    r.h.settings.rbndxflood = 100;
    // The first 30 bytes of a spot line without a line end: they are kept and nothing is shown
    // yet.
    r.onText(test::rbnLine(1).substr(0, 30));
    EXPECT_FALSE(r.h.rbnReceiver.pending().empty());
    r.onConnected();
    EXPECT_TRUE(r.h.rbnReceiver.pending().empty());
    r.onText(test::rbnLine(2) + "\r\n");
    // Had the kept 30 bytes survived the new connection, they would stand in front of the second
    // line and the two would come out as one.
    EXPECT_EQ(r.lines(ViewId::MemoRBNAll), (Lines{"Connected!", test::rbnLine(2)}));
}

TEST(RbnHandlersProto, HiddenProtoPageTakesNoMessages)
{
    Rig r;
    r.h.views.hidePage(pageOf(ViewId::MemoProto));
    r.connect();
    // Hiding the page silences just this view; the connect's line still reaches MemoRBNAll below.
    EXPECT_TRUE(r.lines(ViewId::MemoProto).empty());
    EXPECT_EQ(r.lines(ViewId::MemoRBNAll), Lines{"*** connect RBN"});
}

// A status line between the start of a prompt and its rest: the rest is
// shown on a line of its own, the status line stays where it is.
TEST(RbnHandlersStatus, StatusLineBetweenAPromptAndItsRest)
{
    // The prompt cannot become a spot line, so it is shown at once. The receiver extends it in
    // place only while openText_ still equals the view's appendedTotal; the error line in between
    // ends that, and only the bytes after the 24 already shown are added.
    Rig r;
    r.onText("Please enter your call: ");
    r.onError("Connection reset");
    r.onText("MM3NDH\r\n");
    EXPECT_EQ(r.lines(ViewId::MemoRBNAll), (Lines{"Please enter your call: ", "Connection reset", "MM3NDH"}));
}

}  // namespace
}  // namespace korvane
