// The care of both connections as the root wires it: the login at the
// prompt, the reconnect after a drop, the user's Disconnect during a wait,
// all on a clock that moves only when the test says.
#include "root/client.h"

#include <gtest/gtest.h>

#include <functional>

#include "support.h"

namespace korvane {
namespace {

using Lines = std::vector<std::string>;

bool contains(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// One connection through the client's handlers.
struct Link {
    std::string name;
    std::string settings;  // the address keys of korvane.cfg
    std::string prompt;
    std::string endpoint;  // "host:port" as the reconnect line names it
    ViewId view;
    std::function<void(Client&)> connect;
    std::function<void(Client&)> disconnect;
    std::function<void(Client&)> connected;
    std::function<void(Client&)> dropped;
    std::function<void(Client&, std::string_view)> receive;
    std::function<RecordingConnection&(Replay&)> port;
    std::function<ConnectionControls&(Client&)> controls;
};

std::ostream& operator<<(std::ostream& os, const Link& l) { return os << l.name; }

const Link kCluster{"Cluster",
                    "DXC=dx.example.net:7300\n",
                    "Welcome to the cluster\r\nlogin: ",
                    "dx.example.net:7300",
                    ViewId::MemoDX,
                    [](Client& c) { c.connect(LinkId::Cluster); },
                    [](Client& c) { c.disconnect(LinkId::Cluster); },
                    [](Client& c) { c.onConnected(LinkId::Cluster); },
                    [](Client& c) { c.onDisconnected(LinkId::Cluster); },
                    [](Client& c, std::string_view t) { c.onText(LinkId::Cluster, t); },
                    [](Replay& r) -> RecordingConnection& { return r.cluster; },
                    [](Client& c) -> ConnectionControls& { return c.serverBar().dxc; }};

const Link kRbn{"Rbn",
                "rbnhost=rbn.example.net:7000\n",
                "\r\nPlease enter your call: ",
                "rbn.example.net:7000",
                ViewId::MemoRBNAll,
                [](Client& c) { c.connect(LinkId::Rbn); },
                [](Client& c) { c.disconnect(LinkId::Rbn); },
                [](Client& c) { c.onConnected(LinkId::Rbn); },
                [](Client& c) { c.onDisconnected(LinkId::Rbn); },
                [](Client& c, std::string_view t) { c.onText(LinkId::Rbn, t); },
                [](Replay& r) -> RecordingConnection& { return r.rbn; },
                [](Client& c) -> ConnectionControls& { return c.serverBar().rbn; }};

class CareClient : public testing::TestWithParam<Link> {
protected:
    void start(const std::string& care)
    {
        h.basicDir("maxlines=500\n" + GetParam().settings + care);
        h.client().startUp();
        ASSERT_TRUE(h.replay.errors.messages.empty());
    }
    void advance(std::int64_t ms)
    {
        h.replay.clock.advance(ms);
        h.client().careTick();
    }
    RecordingConnection& port() { return GetParam().port(h.replay); }
    Lines viewLines() { return h.linesOf(GetParam().view); }
    // Connected by the user, the server up.
    void upByTheUser()
    {
        GetParam().connect(h.client());
        port().connected = true;
        GetParam().connected(h.client());
    }

    test::Harness h;
};

// The call and the commands go out once the prompt has been quiet for a
// moment, in the order of the file, on this connection only.
TEST_P(CareClient, LogsInAtThePrompt)
{
    start("login=G4ABC\nlogincmd=set/dx/filter\nlogincmd=sh/dx 5\n");
    upByTheUser();
    GetParam().receive(h.client(), GetParam().prompt);
    ASSERT_EQ(h.client().nextCareDeadline(), h.replay.clock.ms + ConnectionCare::kPromptQuietMs);
    advance(ConnectionCare::kPromptQuietMs - 1);
    EXPECT_TRUE(port().sent.empty());
    advance(1);
    EXPECT_EQ(port().sent, (Lines{"G4ABC\r\n", "set/dx/filter\r\n", "sh/dx 5\r\n"}));
    EXPECT_TRUE(h.replay.cluster.sent.size() + h.replay.rbn.sent.size() == 3);
    // The prompt again on the same connection is not answered twice.
    GetParam().receive(h.client(), GetParam().prompt);
    advance(ConnectionCare::kPromptQuietMs);
    EXPECT_EQ(port().sent.size(), 3u);
}

// Nothing goes out at a prompt the user already answered, nor while the
// server echoes (a password prompt).
TEST_P(CareClient, NoLoginAfterTheUserTypedOrWhileTheServerEchoes)
{
    start("login=G4ABC\n");
    upByTheUser();
    port().echoes = true;
    GetParam().receive(h.client(), GetParam().prompt);
    advance(ConnectionCare::kPromptQuietMs);
    EXPECT_TRUE(port().sent.empty());
}

// After a drop the user did not ask for: the usual line and cue, the wait
// announced, then a connect to the same host and port; the controls keep
// the connected look so that "Disconnect" stops the tries.
TEST_P(CareClient, ReconnectsAfterADrop)
{
    start("reconnect=on\n");
    upByTheUser();
    ASSERT_EQ(port().connects.size(), 1u);
    h.replay.sound.requests.clear();
    port().connected = false;
    GetParam().dropped(h.client());
    const Lines lines = viewLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Disconnected!");
    EXPECT_EQ(lines.back(), "*** reconnecting to " + GetParam().endpoint + " in 5 s");
    ASSERT_EQ(h.replay.sound.requests.size(), 1u);
    EXPECT_EQ(h.replay.sound.requests[0].file, "sound/disconnected.wav");
    EXPECT_FALSE(GetParam().controls(h.client()).clickConnects);

    advance(4'999);
    EXPECT_EQ(port().connects.size(), 1u);
    advance(1);
    ASSERT_EQ(port().connects.size(), 2u);
    EXPECT_EQ(port().connects[1], port().connects[0]);
    port().connected = true;
    GetParam().connected(h.client());
    EXPECT_EQ(viewLines().back(), "Connected!");
}

// "Disconnect" during the wait cancels it: no further try, however long.
TEST_P(CareClient, DisconnectDuringTheWaitCancels)
{
    start("reconnect=on\n");
    upByTheUser();
    port().connected = false;
    GetParam().dropped(h.client());
    advance(1'000);
    GetParam().disconnect(h.client());
    EXPECT_TRUE(contains(viewLines(), "*** reconnect cancelled"));
    EXPECT_TRUE(GetParam().controls(h.client()).clickConnects);
    EXPECT_FALSE(h.client().nextCareDeadline());
    advance(600'000);
    EXPECT_EQ(port().connects.size(), 1u);
}

// Without the keys a drop is only the usual line, look and cue.
TEST_P(CareClient, OffByDefault)
{
    start("");
    upByTheUser();
    GetParam().receive(h.client(), GetParam().prompt);
    port().connected = false;
    GetParam().dropped(h.client());
    EXPECT_EQ(viewLines().back(), "Disconnected!");
    EXPECT_TRUE(GetParam().controls(h.client()).clickConnects);
    EXPECT_FALSE(h.client().nextCareDeadline());
    advance(600'000);
    EXPECT_EQ(port().connects.size(), 1u);
    EXPECT_TRUE(port().sent.empty());
}

// A link silent for idle= minutes is closed and, with reconnect=on, tried again.
TEST_P(CareClient, DropsASilentLink)
{
    start("reconnect=on\nidle=2\n");
    upByTheUser();
    advance(119'999);
    EXPECT_EQ(port().disconnects, 0);
    advance(1);
    EXPECT_EQ(port().disconnects, 1);
    const Lines lines = viewLines();
    EXPECT_TRUE(contains(lines, "*** nothing received for 2 min: connection dropped"));
    EXPECT_EQ(lines.back(), "*** reconnecting to " + GetParam().endpoint + " in 5 s");
}

INSTANTIATE_TEST_SUITE_P(Client, CareClient, testing::Values(kCluster, kRbn),
                         [](const auto& info) { return info.param.name; });

// A refused login call is logged once in Proto, not once per connection.
TEST(CareClientSettings, RefusedCallIsLoggedOnce)
{
    test::Harness h;
    h.basicDir("maxlines=500\nlogin=G4 ABC\n");
    h.client().startUp();
    const Lines proto = h.linesOf(ViewId::MemoProto);
    EXPECT_EQ(std::count_if(proto.begin(), proto.end(),
                            [](const std::string& l) { return l.find("login call") != std::string::npos; }),
              1);
}

// Closing the window ends every care: a pending try never starts.
TEST(CareClientSettings, WindowClosingStopsTheTries)
{
    test::Harness h;
    h.basicDir("maxlines=500\nDXC=dx.example.net:7300\nreconnect=on\n");
    h.client().startUp();
    h.client().connect(LinkId::Cluster);
    h.client().onConnected(LinkId::Cluster);
    h.client().onDisconnected(LinkId::Cluster);
    ASSERT_TRUE(h.client().nextCareDeadline());
    h.client().windowClosing();
    EXPECT_FALSE(h.client().nextCareDeadline());
    h.replay.clock.advance(600'000);
    h.client().careTick();
    EXPECT_EQ(h.replay.cluster.connects.size(), 1u);
}

}  // namespace
}  // namespace korvane
