/*
 * Drives a Client through connecting, disconnecting, connection events and sending, with a Harness
 * whose recorded connections, sounds, errors and views show the effects. Started builds a client
 * from a list of server entries and marks where the protocol log stood after start-up. The tests
 * then call a command or play an event by hand, as the recorded connection raises none here, and
 * compare the DX view, the menu items and the button. Where code asks whether a link is up, the
 * test sets the recorded connection's flag itself.
 */
#include "cluster/connection.h"

#include <gtest/gtest.h>

#include "support.h"

namespace korvane {
namespace {

using test::Harness;

// A started client whose settings list the given server entries.
struct Started {
    // Each entry becomes one DXC line after the extra settings, and the order of entries gives the
    // host index. The log is measured after startUp, so newProto() leaves out what start-up itself
    // wrote.
    explicit Started(std::vector<std::string> entries, std::string extra = "maxlines=500\n")
    {
        std::string settings = extra;
        for (const auto& e : entries)
            settings += "DXC=" + e + "\n";
        h.basicDir(settings);
        h.client().startUp();
        protoBefore = h.lines(ViewId::MemoProto).size();
    }
    std::vector<std::string> newProto()
    {
        const auto all = h.linesOf(ViewId::MemoProto);
        // Precondition: the log still holds at least protoBefore lines, since the start is an
        // offset from its beginning.
        return {all.begin() + static_cast<long>(protoBefore), all.end()};
    }
    Harness h;
    std::size_t protoBefore = 0;
};

// One server entry and the outcome of connecting to it. With an error set, host and port are not
// compared and no connect may be recorded. proto is the complete list of new log lines: the host
// index, the entry, host and port between asterisks, and "*** connect" only when the connect was
// asked for.
struct ConnectCase {
    std::string name;
    std::string entry;
    // What reaches the connection; an empty error means the connect is asked for.
    std::string host;
    int port = 0;
    std::string error;
    std::vector<std::string> proto;
};

std::ostream& operator<<(std::ostream& os, const ConnectCase& c) { return os << c.entry; }

class ConnectEntry : public ::testing::TestWithParam<ConnectCase> {};

TEST_P(ConnectEntry, SplitsHostAndPortAtTheFirstColon)
{
    const ConnectCase& c = GetParam();
    Started s({c.entry});
    // Start-up has already selected the only entry, which is why each expected log begins with
    // "0".
    ASSERT_EQ(s.h.ctx().hostIndex, 0);
    ASSERT_TRUE(s.h.replay.errors.messages.empty());

    s.h.client().connect(LinkId::Cluster);

    EXPECT_EQ(s.newProto(), c.proto);
    const auto& dx = s.h.lines(ViewId::MemoDX);
    const ConnectionControls& dxc = s.h.ctx().dxc;
    // The controls take the connected look as soon as the connect is asked for, before any
    // onConnected. A port that cannot be read must leave them as they were, so that the user can
    // try again.
    if (c.error.empty()) {
        ASSERT_EQ(s.h.replay.cluster.connects.size(), 1u);
        EXPECT_EQ(s.h.replay.cluster.connects[0].first, c.host);
        EXPECT_EQ(s.h.replay.cluster.connects[0].second, c.port);
        EXPECT_TRUE(s.h.replay.errors.messages.empty());
        ASSERT_FALSE(dx.empty());
        EXPECT_EQ(dx.back(), "*** connect");
        EXPECT_FALSE(dxc.connectEnabled);
        EXPECT_TRUE(dxc.disconnectEnabled);
        EXPECT_EQ(dxc.picture, "images/red.bmp");
        EXPECT_FALSE(dxc.clickConnects);
    } else {
        EXPECT_TRUE(s.h.replay.cluster.connects.empty());
        EXPECT_EQ(s.h.replay.errors.messages, std::vector<std::string>{c.error});
        // The DX view may hold earlier lines or none, so only its last line is checked for the
        // missing "*** connect".
        EXPECT_TRUE(dx.empty() || dx.back() != "*** connect");
        EXPECT_TRUE(dxc.connectEnabled);
        EXPECT_FALSE(dxc.disconnectEnabled);
        EXPECT_EQ(dxc.picture, "images/green.bmp");
        EXPECT_TRUE(dxc.clickConnects);
    }
}

// The entry is cut at its first colon, so "a:b:7300" gives host "a" and port text "b:7300", which
// is no integer. Without a colon everything is port text and the host stays empty: "7300" still
// connects, logged as "**7300*". Blanks around the port go, and those at the end of the entry are
// missing from its log line too, but a blank before the colon stays in the host. 99999999999 does
// not fit a 32-bit integer and gets the same message as text that is no number.
const ConnectCase kConnectCases[] = {
    {"HostAndPort",
     "dxc.example.org:7300",
     "dxc.example.org",
     7300,
     "",
     {"0", "dxc.example.org:7300", "*dxc.example.org*7300*", "*** connect"}},
    {"BlanksAfterColonAreTrimmed",
     "dxc.example.org:  7300 \t",
     "dxc.example.org",
     7300,
     "",
     {"0", "dxc.example.org:  7300", "*dxc.example.org*7300*", "*** connect"}},
    {"BlanksBeforeColonStayInHost",
     "dxc.example.org :23",
     "dxc.example.org ",
     23,
     "",
     {"0", "dxc.example.org :23", "*dxc.example.org *23*", "*** connect"}},
    {"SecondColonBelongsToPort",
     "a:b:7300",
     "",
     0,
     "\"b:7300\" is an invalid integer",
     {"0", "a:b:7300", "*a*b:7300*"}},
    {"NoColonMakesAllPort",
     "dxc.example.org",
     "",
     0,
     "\"dxc.example.org\" is an invalid integer",
     {"0", "dxc.example.org", "**dxc.example.org*"}},
    {"NoColonNumberOnly", "7300", "", 7300, "", {"0", "7300", "**7300*", "*** connect"}},
    {"EmptyPort", "host:", "", 0, "\"\" is an invalid integer", {"0", "host:", "*host**"}},
    {"PortNotANumber", "host:73x0", "", 0, "\"73x0\" is an invalid integer", {"0", "host:73x0", "*host*73x0*"}},
    {"PortOutOfRange",
     "host:99999999999",
     "",
     0,
     "\"99999999999\" is an invalid integer",
     {"0", "host:99999999999", "*host*99999999999*"}},
};

INSTANTIATE_TEST_SUITE_P(Cluster, ConnectEntry, ::testing::ValuesIn(kConnectCases),
                         [](const auto& info) { return info.param.name; });

// With no entries the index is -1 and the log gets that one line. The request to pick a host is a
// line in the DX view and not an error message, and the controls stay ready for another try.
TEST(Connect, WithoutServerAsksForOneAndChangesNothing)
{
    Started s({});
    ASSERT_EQ(s.h.ctx().hostIndex, -1);
    s.h.client().connect(LinkId::Cluster);
    EXPECT_EQ(s.newProto(), std::vector<std::string>{"-1"});
    EXPECT_EQ(s.h.lines(ViewId::MemoDX).back(), "*** please select host from the list");
    EXPECT_TRUE(s.h.replay.cluster.connects.empty());
    EXPECT_TRUE(s.h.ctx().dxc.connectEnabled);
    EXPECT_TRUE(s.h.replay.errors.messages.empty());
}

TEST(Connect, UsesTheSelectedEntry)
{
    Started s({"one.example.org:1", "two.example.org:2"});
    // The index counts from 0, so 1 picks the second entry, and the log starts with "1" instead of
    // "0".
    s.h.client().hostSelected(1);
    s.h.client().connect(LinkId::Cluster);
    ASSERT_EQ(s.h.replay.cluster.connects.size(), 1u);
    EXPECT_EQ(s.h.replay.cluster.connects[0], (std::pair<std::string, int>{"two.example.org", 2}));
    EXPECT_EQ(s.newProto().front(), "1");
}

// Status lines of the connection do not trim the DX view.
TEST(Connect, StatusLinesGoIntoTheDxViewUncapped)
{
    Started s({"host.example.org:7300"}, "maxlines=0\n");
    const std::size_t before = s.h.lines(ViewId::MemoDX).size();
    s.h.client().connect(LinkId::Cluster);
    s.h.client().onError(LinkId::Cluster, "Connection refused");
    s.h.client().onConnected(LinkId::Cluster);
    s.h.client().onDisconnected(LinkId::Cluster);
    const auto dx = s.h.linesOf(ViewId::MemoDX);
    // One line for the command and one for each of the three events: exactly four more means that
    // nothing was trimmed and no event wrote a second line.
    ASSERT_EQ(dx.size(), before + 4);
    EXPECT_EQ(std::vector<std::string>(dx.end() - 4, dx.end()),
              (std::vector<std::string>{"*** connect", "Connection refused", "Connected!", "Disconnected!"}));
}

// An event and the state it must leave. connectedLook stands for four checks at once: both menu
// items, the red or green picture, and what a click on the button does. sounds is the full list of
// requests, so an empty one demands silence.
struct EventCase {
    std::string name;
    std::function<void(Client&)> event;
    std::string line;
    bool connectedLook;
    std::vector<RecordingSoundPlayer::Request> sounds;
};

std::ostream& operator<<(std::ostream& os, const EventCase& c) { return os << c.name; }

class ConnectionEvent : public ::testing::TestWithParam<EventCase> {};

// Each event after a connect command, with both mute toggles down: the
// connection cues play all the same.
TEST_P(ConnectionEvent, ShowsItsLineControlsAndSound)
{
    const EventCase& c = GetParam();
    Started s({"host.example.org:7300"});
    s.h.client().setMuteAll(true);
    s.h.client().setMuteRbn(true);
    // The connect command already gives the connected look. The disconnect and failed connect
    // cases therefore have to switch the controls back, while the others have to keep them.
    s.h.client().connect(LinkId::Cluster);

    c.event(s.h.client());

    EXPECT_EQ(s.h.lines(ViewId::MemoDX).back(), c.line);
    const ConnectionControls& dxc = s.h.ctx().dxc;
    EXPECT_EQ(dxc.connectEnabled, !c.connectedLook);
    EXPECT_EQ(dxc.disconnectEnabled, c.connectedLook);
    EXPECT_EQ(dxc.picture, c.connectedLook ? "images/red.bmp" : "images/green.bmp");
    EXPECT_EQ(dxc.clickConnects, !c.connectedLook);
    EXPECT_EQ(s.h.replay.sound.requests, c.sounds);
    // The RBN controls are not touched.
    EXPECT_TRUE(s.h.ctx().rbnControls.connectEnabled);
}

const EventCase kEvents[] = {
    {"Connect",
     [](Client& c) { c.onConnected(LinkId::Cluster); },
     "Connected!",
     true,
     {{"sound/connected.wav", false}}},
    {"Disconnect",
     [](Client& c) { c.onDisconnected(LinkId::Cluster); },
     "Disconnected!",
     false,
     {{"sound/disconnected.wav", false}}},
    // A failed connect shows its message and gives the controls back to
    // "Connect" without a cue: one press tries again.
    {"FailedConnectShowsTheDisconnectedLook",
     [](Client& c) { c.onError(LinkId::Cluster, "Host not found"); },
     "Host not found",
     false,
     {}},
    {"ErrorTextAsGiven",
     [](Client& c) { c.onError(LinkId::Cluster, " Connection\trefused "); },
     " Connection\trefused ",
     false,
     {}},
    // On a live link an error alone changes nothing but the view.
    {"ErrorOnALiveLinkKeepsTheLook",
     [](Client& c) {
         // The link counts as live through the onConnected event sent first; this test sets no
         // flag on the recorded connection. The sound list covers both calls, so the one cue is
         // that of the connect and the error adds none.
         c.onConnected(LinkId::Cluster);
         c.onError(LinkId::Cluster, "Connection reset by peer");
     },
     "Connection reset by peer",
     true,
     {{"sound/connected.wav", false}}},
};

INSTANTIATE_TEST_SUITE_P(Cluster, ConnectionEvent, ::testing::ValuesIn(kEvents),
                         [](const auto& info) { return info.param.name; });

struct PictureCase {
    std::string name;
    bool connectFirst;    // run the connect command while both pictures are there
    std::string missing;  // the picture taken away before the event
    std::function<void(Client&)> event;
    std::string line;  // the last line of MemoDX
    bool menusConnected;
    std::string picture;  // what the button keeps
    bool clickConnects;
};

std::ostream& operator<<(std::ostream& os, const PictureCase& c) { return os << c.name; }

class MissingPicture : public ::testing::TestWithParam<PictureCase> {};

// The menu items are set before the button's picture is loaded; a missing
// picture ends the handler there with the file error, so the button keeps its
// picture and its click, and a cue after that step does not play.
TEST_P(MissingPicture, EndsTheHandlerAtTheButton)
{
    const PictureCase& c = GetParam();
    Started s({"host.example.org:7300"});
    // The cases that lose the green picture need a button that already shows red and disconnects
    // on a click. The flag is set because the disconnect command writes its line only for a
    // connected link.
    if (c.connectFirst) {
        s.h.client().connect(LinkId::Cluster);
        s.h.replay.cluster.connected = true;
    }
    // The picture goes only after start-up and the optional connect, so the event under test is
    // the step that finds it missing.
    s.h.files.files.erase(c.missing);

    c.event(s.h.client());

    EXPECT_EQ(s.h.replay.errors.messages, std::vector<std::string>{"File not found"});
    EXPECT_EQ(s.h.lines(ViewId::MemoDX).back(), c.line);
    const ConnectionControls& dxc = s.h.ctx().dxc;
    // Menu items and button are checked separately because they disagree here: after a connect
    // without the red picture the menu offers Disconnect, while the button is still green and a
    // click still connects.
    EXPECT_EQ(dxc.connectEnabled, !c.menusConnected);
    EXPECT_EQ(dxc.disconnectEnabled, c.menusConnected);
    EXPECT_EQ(dxc.picture, c.picture);
    EXPECT_EQ(dxc.clickConnects, c.clickConnects);
    EXPECT_TRUE(s.h.replay.sound.requests.empty());
}

// The expected line is present in each case, so the view is written before the picture is loaded.
// Of these handlers only the two events would have played a cue; the two commands are silent even
// with both pictures there.
const PictureCase kPictureCases[] = {
    {"ConnectWithoutRed", false, "images/red.bmp", [](Client& c) { c.connect(LinkId::Cluster); }, "*** connect", true,
     "images/green.bmp", true},
    {"ConnectedWithoutRed", false, "images/red.bmp", [](Client& c) { c.onConnected(LinkId::Cluster); }, "Connected!",
     true, "images/green.bmp", true},
    {"DisconnectedWithoutGreen", true, "images/green.bmp", [](Client& c) { c.onDisconnected(LinkId::Cluster); },
     "Disconnected!", false, "images/red.bmp", false},
    {"DisconnectWithoutGreen", true, "images/green.bmp", [](Client& c) { c.disconnect(LinkId::Cluster); },
     "Disconnected from server", false, "images/red.bmp", false},
};

INSTANTIATE_TEST_SUITE_P(Cluster, MissingPicture, ::testing::ValuesIn(kPictureCases),
                         [](const auto& info) { return info.param.name; });

TEST(Disconnect, DisconnectsOnlyAConnectedConnection)
{
    // A pending attempt gets no disconnect call and no line in the view, but the controls return
    // to Connect in both cases.
    for (bool connected : {true, false}) {
        SCOPED_TRACE(connected ? "connected" : "pending");
        Started s({"host.example.org:7300"});
        s.h.client().connect(LinkId::Cluster);
        s.h.replay.cluster.connected = connected;
        const std::size_t before = s.h.lines(ViewId::MemoDX).size();

        s.h.client().disconnect(LinkId::Cluster);

        EXPECT_EQ(s.h.replay.cluster.disconnects, connected ? 1 : 0);
        EXPECT_EQ(s.h.lines(ViewId::MemoDX).size(), before + (connected ? 1 : 0));
        if (connected) {
            EXPECT_EQ(s.h.lines(ViewId::MemoDX).back(), "Disconnected from server");
        }
        EXPECT_TRUE(s.h.ctx().dxc.connectEnabled);
        EXPECT_FALSE(s.h.ctx().dxc.disconnectEnabled);
        EXPECT_EQ(s.h.ctx().dxc.picture, "images/green.bmp");
        // The command itself plays nothing; the disconnect cue belongs to the onDisconnected
        // event, which this test does not send.
        EXPECT_TRUE(s.h.replay.sound.requests.empty());
    }
}

// Disconnecting during an attempt frees the controls but does not stop the attempt, so onConnected
// can still follow. It must set the controls again, or the menu would offer Connect on a live
// link.
TEST(Disconnect, AttemptThatSucceedsAfterwardsShowsConnectedAgain)
{
    Started s({"host.example.org:7300"});
    s.h.client().connect(LinkId::Cluster);
    s.h.client().disconnect(LinkId::Cluster);
    ASSERT_TRUE(s.h.ctx().dxc.connectEnabled);
    s.h.client().onConnected(LinkId::Cluster);
    EXPECT_FALSE(s.h.ctx().dxc.connectEnabled);
    EXPECT_TRUE(s.h.ctx().dxc.disconnectEnabled);
}

TEST(DxcButton, FirstPressConnectsSecondDisconnects)
{
    Started s({"host.example.org:7300"});
    s.h.client().linkButtonClicked(LinkId::Cluster);
    ASSERT_EQ(s.h.replay.cluster.connects.size(), 1u);
    // Set before the second press, since the disconnect behind that press is passed on only for a
    // connected link.
    s.h.replay.cluster.connected = true;
    s.h.client().onConnected(LinkId::Cluster);
    s.h.client().linkButtonClicked(LinkId::Cluster);
    EXPECT_EQ(s.h.replay.cluster.disconnects, 1);
    // Still one connect: the second press took the other branch and did not connect again.
    EXPECT_EQ(s.h.replay.cluster.connects.size(), 1u);
    EXPECT_EQ(s.h.lines(ViewId::MemoDX).back(), "Disconnected from server");
    EXPECT_TRUE(s.h.ctx().dxc.clickConnects);
}

// A series of page selections and the link that a typed command must reach afterwards. An empty
// series tests the target a client has after start-up, which is the cluster.
struct SendCase {
    std::string name;
    std::vector<std::string> pagesSelected;  // component names, in order
    bool toCluster;
};

std::ostream& operator<<(std::ostream& os, const SendCase& c) { return os << c.name; }

class CommandLine : public ::testing::TestWithParam<SendCase> {};

// The command line sends its text with CR LF to a connected link; the last
// page selection decides which.
TEST_P(CommandLine, SendsTextWithCrLfToThePagesTarget)
{
    const SendCase& c = GetParam();
    Started s({"host.example.org:7300"});
    // Both links are up, so the page selection alone decides where the text goes, and a command
    // sent to both would show in the other link's list.
    s.h.replay.cluster.connected = true;
    s.h.replay.rbn.connected = true;
    for (const auto& page : c.pagesSelected)
        s.h.client().pageSelected(pageByName(page));

    s.h.client().sendCommand("sh/dx");

    const auto& target = c.toCluster ? s.h.replay.cluster : s.h.replay.rbn;
    const auto& other = c.toCluster ? s.h.replay.rbn : s.h.replay.cluster;
    EXPECT_EQ(target.sent, std::vector<std::string>{"sh/dx\r\n"});
    EXPECT_TRUE(other.sent.empty());
}

// A command typed while its link is down is not lost silently: that link's
// view says so, and nothing is sent anywhere.
TEST_P(CommandLine, WhileItsLinkIsDownTheLinksViewSaysSo)
{
    const SendCase& c = GetParam();
    Started s({"host.example.org:7300"});
    // The other link is up: the command never goes there instead.
    (c.toCluster ? s.h.replay.rbn : s.h.replay.cluster).connected = true;
    for (const auto& page : c.pagesSelected)
        s.h.client().pageSelected(pageByName(page));
    // The notice belongs in the view of the link the command was meant for, so the expected view
    // follows the target and not the link that is up.
    const ViewId view = c.toCluster ? ViewId::MemoDX : ViewId::MemoRBNAll;

    s.h.client().sendCommand("sh/dx");

    EXPECT_TRUE(s.h.replay.cluster.sent.empty());
    EXPECT_TRUE(s.h.replay.rbn.sent.empty());
    ASSERT_FALSE(s.h.lines(view).empty());
    EXPECT_EQ(s.h.lines(view).back(), "*** not connected: sh/dx");
}

// TabSheet17 turns the target to the cluster, TabSheet44 and TabSheet45 turn it to RBN, and
// TabSheet46 and TabSheet3 leave it alone. So 17 then 46 still sends to the cluster, and 44 then 3
// still sends to RBN. In the second row 17 comes after 44 and wins.
const SendCase kSends[] = {
    {"AtStart", {}, true},
    {"DxPage", {"TabSheet44", "TabSheet17"}, true},
    {"RbnAllPage", {"TabSheet45"}, false},
    {"RbnGroupPage", {"TabSheet44"}, false},
    {"RbnBandPageKeepsTarget", {"TabSheet17", "TabSheet46"}, true},
    {"AwardPageAfterRbn", {"TabSheet44", "TabSheet3"}, false},
};

INSTANTIATE_TEST_SUITE_P(Cluster, CommandLine, ::testing::ValuesIn(kSends),
                         [](const auto& info) { return info.param.name; });

// An empty command is still sent, as a bare CR LF. No server entry is listed, which shows that
// sending depends on the link being up and not on a selected host.
TEST(CommandLine, EmptyLineSendsLineEndOnly)
{
    Started s({});
    s.h.replay.cluster.connected = true;
    s.h.client().sendCommand("");
    EXPECT_EQ(s.h.replay.cluster.sent, std::vector<std::string>{"\r\n"});
}

}  // namespace
}  // namespace korvane
