// Double clicks and the SOTA map page carried out by the client: through the
// opener and the connections, notices into the view, failures reported.
#include <gtest/gtest.h>

#include <stdexcept>

#include "root/client.h"
#include "support.h"

namespace korvane {
namespace {

// A SOTAwatch line as the poller builds it.
constexpr const char* kWatchLine = "12:34  DL2XYZ:      7.032 CW     dl1abc/p     G/LD-001   qrv now";
constexpr const char* kSettings =
    "maxlines=3\nmyloc=JO62QM\nlocator=JO62qm\ncircles=3\nmiles=0\nrefresh=60\nctyinfo=www.hamqth.com/dxcc.php\n";

struct WatchCase {
    const char* name;
    bool cluster;
    bool rbn;
    std::vector<std::string> toCluster;
    std::vector<std::string> toRbn;
    int notices;
};

std::ostream& operator<<(std::ostream& os, const WatchCase& c) { return os << c.name; }

class WatchCall : public testing::TestWithParam<WatchCase> {};

// The connection that is up gets the command; each one that is down gives a
// notice in the view, beyond the line cap.
TEST_P(WatchCall, SendsOverTheConnectionsThatAreUpAndNoticesTheOthers)
{
    const WatchCase& c = GetParam();
    test::Harness h;
    h.basicDir(kSettings);
    h.client().startUp();
    h.replay.cluster.connected = c.cluster;
    h.replay.rbn.connected = c.rbn;
    for (int i = 0; i < 3; ++i)
        h.views().append(ViewId::MemoSOTAwatch, kWatchLine);

    const auto shown = h.client().doubleClicked(ViewId::MemoSOTAwatch, kWatchLine, 3, 35);

    EXPECT_EQ(shown, (lookups::Selection{3, 34, 12}));
    EXPECT_EQ(h.replay.cluster.sent, c.toCluster);
    EXPECT_EQ(h.replay.rbn.sent, c.toRbn);
    std::vector<std::string> expected(3, kWatchLine);
    expected.insert(expected.end(), static_cast<std::size_t>(c.notices), "*** DXC NOT CONNECTED => sh/dx dl1abc/p");
    EXPECT_EQ(h.linesOf(ViewId::MemoSOTAwatch), expected);
    EXPECT_TRUE(h.replay.opener.opened.empty());
    EXPECT_TRUE(h.replay.errors.messages.empty());
}

const std::string kCommand = "sh/dx dl1abc/p\r\n";

INSTANTIATE_TEST_SUITE_P(Client, WatchCall,
                         testing::Values(WatchCase{"NeitherUp", false, false, {}, {}, 2},
                                         WatchCase{"ClusterUp", true, false, {kCommand}, {}, 1},
                                         WatchCase{"RbnUp", false, true, {}, {kCommand}, 1},
                                         WatchCase{"BothUp", true, true, {kCommand}, {kCommand}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClientLookups, CallViewOpensTheInformationPageAndReturnsTheWord)
{
    test::Harness h;
    h.basicDir(kSettings);
    h.client().startUp();
    const auto shown = h.client().doubleClicked(
        ViewId::Memo20m, "DX de W3LPL:     14037.4  EA8/DL1ABC   up 2                           1832Z", 7, 31);
    EXPECT_EQ(shown, (lookups::Selection{7, 27, 10}));
    EXPECT_EQ(h.replay.opener.opened,
              std::vector<std::string>{"http://www.hamqth.com/dxcc.php?call=EA8%2FDL1ABC&loc=JO62QM"});
}

TEST(ClientLookups, ViewWithoutAnActionDoesNothing)
{
    test::Harness h;
    h.basicDir(kSettings);
    h.client().startUp();
    h.replay.cluster.connected = true;
    EXPECT_EQ(h.client().doubleClicked(ViewId::MemoWWV, kWatchLine, 1, 35), std::nullopt);
    EXPECT_EQ(h.client().doubleClicked(ViewId::MemoRBNAll, kWatchLine, 1, 35), std::nullopt);
    EXPECT_TRUE(h.replay.opener.opened.empty());
    EXPECT_TRUE(h.replay.cluster.sent.empty());
    EXPECT_TRUE(h.views().view(ViewId::MemoSOTAwatch).lines().empty());
}

TEST(ClientLookups, SotamapHoldsTheSixSettingsInOrder)
{
    test::Harness h;
    h.basicDir(kSettings);
    h.client().startUp();
    h.client().openSotaMap();
    EXPECT_EQ(h.replay.opener.opened,
              std::vector<std::string>{
                  "https://www.sotadata.org.uk/sotakr/index.php?myloc=JO62QM&l=JO62qm&k=3&miles=0&refresh=60"});
}

// An opener that fails.
class FailingOpener : public AddressOpener {
public:
    OpenResult open(const std::string&) override { throw std::runtime_error("no browser"); }
};

// A failure while opening ends the handler and is reported; the selection
// was made before and is still shown.
TEST(ClientLookups, FailedOpenIsReportedAndTheSelectionStays)
{
    test::Harness h;
    h.basicDir(kSettings);
    FailingOpener opener;
    Client client(
        Ports{h.replay.cluster, h.replay.rbn, h.replay.sound, h.replay.http, opener, h.replay.errors, h.files});
    client.startUp();
    const auto shown = client.doubleClicked(ViewId::MemoSOTAwatch, kWatchLine, 1, 49);
    EXPECT_EQ(shown, (lookups::Selection{1, 47, 12}));
    client.openSotaMap();
    EXPECT_EQ(h.replay.errors.messages, (std::vector<std::string>{"no browser", "no browser"}));
}

// An opener that opens nothing and says why, as a desktop without a browser.
class RefusingOpener : public AddressOpener {
public:
    explicit RefusingOpener(std::string reason) : reason_(std::move(reason)) {}
    OpenResult open(const std::string& address) override
    {
        tried.push_back(address);
        return {false, reason_};
    }
    std::vector<std::string> tried;

private:
    std::string reason_;
};

struct RefusedCase {
    const char* name;
    const char* reason;  // as the opener gives it
    const char* shown;   // after the address in the DX view
};

std::ostream& operator<<(std::ostream& os, const RefusedCase& c) { return os << c.name; }

class RefusedOpen : public testing::TestWithParam<RefusedCase> {};

// A page that cannot be opened is named in the DX view, beyond the line cap,
// with the reason; the rest of the action still happens and nothing counts
// as an error.
TEST_P(RefusedOpen, IsNamedInTheDxViewWithTheReason)
{
    const RefusedCase& c = GetParam();
    test::Harness h;
    h.basicDir(kSettings);
    RefusingOpener opener(c.reason);
    Client client(
        Ports{h.replay.cluster, h.replay.rbn, h.replay.sound, h.replay.http, opener, h.replay.errors, h.files});
    client.startUp();
    for (int i = 0; i < 3; ++i)
        client.views().append(ViewId::MemoDX, "spot");

    const auto shown = client.doubleClicked(
        ViewId::Memo20m, "DX de W3LPL:     14037.4  EA8/DL1ABC   up 2                           1832Z", 7, 31);
    client.openSotaMap();

    EXPECT_EQ(shown, (lookups::Selection{7, 27, 10}));
    const std::string call = "http://www.hamqth.com/dxcc.php?call=EA8%2FDL1ABC&loc=JO62QM";
    const std::string map = "https://www.sotadata.org.uk/sotakr/index.php?myloc=JO62QM&l=JO62qm&k=3&miles=0&refresh=60";
    EXPECT_EQ(opener.tried, (std::vector<std::string>{call, map}));
    const auto& dx = client.views().view(ViewId::MemoDX).lines();
    ASSERT_EQ(dx.size(), 5u);
    EXPECT_EQ(dx[3], "*** could not open " + call + ": " + c.shown);
    EXPECT_EQ(dx[4], "*** could not open " + map + ": " + c.shown);
    EXPECT_TRUE(h.replay.errors.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(ClientLookups, RefusedOpen,
                         testing::Values(RefusedCase{"NoReasonGiven", "", "no web browser found"},
                                         RefusedCase{"DesktopReason", "not a web address", "not a web address"}),
                         [](const auto& info) { return std::string(info.param.name); });

// An address that opens writes nothing.
TEST(ClientLookups, OpenedPageWritesNoLine)
{
    test::Harness h;
    h.basicDir(kSettings);
    h.client().startUp();
    const std::size_t before = h.lines(ViewId::MemoDX).size();
    h.client().openSotaMap();
    EXPECT_EQ(h.replay.opener.opened.size(), 1u);
    EXPECT_EQ(h.lines(ViewId::MemoDX).size(), before);
}

}  // namespace
}  // namespace korvane
