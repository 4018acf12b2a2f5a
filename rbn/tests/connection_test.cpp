#include "rbn/connection.h"

#include <set>

#include <gtest/gtest.h>

#include "app/errors.h"
#include "app/ports.h"
#include "app/views.h"

namespace korvane {
namespace {

using Lines = std::vector<std::string>;

// ---- the rbnhost= value ----

struct HostCase {
    std::string name;
    std::string value;
    std::string host;
    int port;
    std::string error;  // non-empty: the value is refused with this message
};

std::ostream& operator<<(std::ostream& os, const HostCase& c) { return os << c.name; }

class RbnHost : public testing::TestWithParam<HostCase> {};

TEST_P(RbnHost, HostAndPort)
{
    const HostCase& c = GetParam();
    if (!c.error.empty()) {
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

class FakeConnection : public Connection {
public:
    void connectTo(const std::string& host, int port) override { calls.push_back(host + ":" + std::to_string(port)); }
    void disconnect() override
    {
        calls.push_back("disconnect");
        connected = false;
    }
    bool isConnected() const override { return connected; }
    void send(std::string_view text) override { calls.push_back("send " + std::string(text)); }

    bool connected = false;
    Lines calls;
};

struct Rig {
    Rig()
    {
        views.setCap(100000);
        controls.picture = "images/green.bmp";
        RbnConnectionHooks hooks;
        hooks.readPicture = [this](const std::string& path) {
            if (missing.count(path))
                throw RunError(kFileNotFound);
        };
        hooks.play = [this](const std::string& file, bool wait) {
            sounds.push_back(file + (wait ? " wait" : " nowait"));
        };
        hooks.newStream = [this] { ++newStreams; };
        handlers = std::make_unique<RbnConnection>(telnet, views, controls, host, std::move(hooks));
    }
    Lines lines(ViewId id) const
    {
        const auto& l = views.view(id).lines();
        return {l.begin(), l.end()};
    }

    FakeConnection telnet;
    ViewModel views;
    RbnControls controls;
    std::string host = "telnet.reversebeacon.net";
    std::set<std::string> missing;
    Lines sounds;
    int newStreams = 0;
    std::unique_ptr<RbnConnection> handlers;
};

enum class Step { Connect, Disconnect, Button, Connected, Disconnected, Error };

struct Look {
    bool connectEnabled;
    bool disconnectEnabled;
    std::string picture;
    bool clickConnects;
};
const Look kConnectedLook{false, true, "images/red.bmp", false};
const Look kDisconnectedLook{true, false, "images/green.bmp", true};

struct HandlerCase {
    std::string name;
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
        r.handlers->MenuItem4Click();
        break;
    case Step::Disconnect:
        r.handlers->MenuItem5Click();
        break;
    case Step::Button:
        r.handlers->BitBtn2Click();
        break;
    case Step::Connected:
        r.telnet.connected = true;
        r.handlers->RBNTelnetConnect();
        break;
    case Step::Disconnected:
        r.telnet.connected = false;
        r.handlers->RBNTelnetDisconnect();
        break;
    case Step::Error:
        r.handlers->RBNTelnetError("Connection refused");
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
    EXPECT_EQ(r.telnet.calls, c.calls);
    EXPECT_EQ(r.sounds, c.sounds);
    EXPECT_EQ(r.controls.connectEnabled, c.look.connectEnabled);
    EXPECT_EQ(r.controls.disconnectEnabled, c.look.disconnectEnabled);
    EXPECT_EQ(r.controls.picture, c.look.picture);
    EXPECT_EQ(r.controls.clickConnects, c.look.clickConnects);
}

const std::string kTarget = "telnet.reversebeacon.net:7000";
const Lines kConnectProto = {"*** connect to Reverse beacon Net", "*** connect RBN"};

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
        // An error changes nothing but the view: the controls keep the
        // connected look until the user disconnects.
        {"ErrorKeepsTheLook",
         {Connect, Error},
         {"*** connect RBN", "Connection refused"},
         kConnectProto,
         {kTarget},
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
         {kTarget},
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
    r.host = "rbn.example:7300";
    r.handlers->MenuItem4Click();
    EXPECT_EQ(r.telnet.calls, Lines{"rbn.example:7300"});
}

TEST(RbnHandlersHost, BadPortEndsTheConnectBeforeAnythingIsAsked)
{
    Rig r;
    r.host = "rbn.example:x";
    EXPECT_THROW(r.handlers->MenuItem4Click(), RunError);
    EXPECT_TRUE(r.telnet.calls.empty());
    EXPECT_EQ(r.lines(ViewId::MemoProto), Lines{"*** connect to Reverse beacon Net"});
    EXPECT_TRUE(r.lines(ViewId::MemoRBNAll).empty());
    EXPECT_TRUE(r.controls.connectEnabled);
    EXPECT_EQ(r.controls.picture, "images/green.bmp");
}

TEST(RbnHandlersPicture, MissingPictureLeavesTheButtonAsItWas)
{
    Rig r;
    r.missing.insert("images/red.bmp");
    EXPECT_THROW(r.handlers->MenuItem4Click(), RunError);
    // The menu items changed before the picture was read; the button did not.
    EXPECT_FALSE(r.controls.connectEnabled);
    EXPECT_TRUE(r.controls.disconnectEnabled);
    EXPECT_EQ(r.controls.picture, "images/green.bmp");
    EXPECT_TRUE(r.controls.clickConnects);
}

TEST(RbnHandlersStream, EveryConnectionStartsANewStream)
{
    Rig r;
    r.handlers->MenuItem4Click();
    EXPECT_EQ(r.newStreams, 0);
    r.handlers->RBNTelnetConnect();
    EXPECT_EQ(r.newStreams, 1);
    r.handlers->RBNTelnetDisconnect();
    r.handlers->RBNTelnetConnect();
    EXPECT_EQ(r.newStreams, 2);
}

TEST(RbnHandlersProto, HiddenProtoPageTakesNoMessages)
{
    Rig r;
    r.views.hidePage(pageOf(ViewId::MemoProto));
    r.handlers->MenuItem4Click();
    EXPECT_TRUE(r.lines(ViewId::MemoProto).empty());
    EXPECT_EQ(r.lines(ViewId::MemoRBNAll), Lines{"*** connect RBN"});
}

}  // namespace
}  // namespace korvane
