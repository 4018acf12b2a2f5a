// The replay's double clicks, menu choices and connections that report
// themselves up: parsed, run after every input in their order, and shown
// under "opened", "sent" and the views.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json_reader.h"
#include "replay/replay.h"
#include "replay/tests/run_tool.h"
#include "support.h"

namespace korvane {
namespace {

using test::runReplayTool;

using Kind = ReplayInteraction::Kind;

// The same inputs as the kept example session, with further options at the end. The comparison
// with the golden file below depends on these staying the same.
std::string exampleSession(const std::string& more)
{
    return "--dir " + test::sourcePath("example") + " --cluster " +
           test::sourcePath("cluster/tests/data/session-awards.txt") + " --country-file " +
           test::sourcePath("country/tests/data/cty.dat") + " " + more;
}

TEST(ReplayLookupArgs, KeepsDoubleClicksAndMenuChoicesInTheirOrder)
{
    std::string error;
    auto o = parseReplayArgs({"--menu", "SOTAmap", "--double-click", "MemoSOTAwatch:2:40", "--connected", "rbn",
                              "--double-click", "MemoDX:1:27", "--menu", "SOTAmap"},
                             error);
    ASSERT_TRUE(o) << error;
    // Six options, but four interactions: --connected sets a flag and takes no place in the order.
    // The second SOTAmap is kept as a step of its own.
    ASSERT_EQ(o->interactions.size(), 4u);
    EXPECT_EQ(o->interactions[0].kind, Kind::Menu);
    EXPECT_EQ(o->interactions[0].menu, "SOTAmap");
    EXPECT_EQ(o->interactions[1].kind, Kind::DoubleClick);
    EXPECT_EQ(o->interactions[1].click, (lookups::ClickOption{ViewId::MemoSOTAwatch, 2, 40}));
    EXPECT_EQ(o->interactions[2].click, (lookups::ClickOption{ViewId::MemoDX, 1, 27}));
    EXPECT_EQ(o->interactions[3].kind, Kind::Menu);
    EXPECT_FALSE(o->clusterConnected);
    EXPECT_TRUE(o->rbnConnected);

    // The option may be repeated, and each use adds a connection without clearing the one before.
    o = parseReplayArgs({"--connected", "cluster", "--connected", "rbn"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->clusterConnected);
    EXPECT_TRUE(o->rbnConnected);
    EXPECT_TRUE(o->interactions.empty());

    // The word after an option is its value, also when it begins with "-".
    o = parseReplayArgs({"--cluster", "-session.txt", "--dir", "--odd"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->clusterFile, "-session.txt");
    EXPECT_EQ(o->dir, "--odd");

    // Without the options nothing is clicked and nothing is up.
    o = parseReplayArgs({}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->interactions.empty());
    EXPECT_FALSE(o->clusterConnected || o->rbnConnected);
}

TEST(ReplayLookupArgs, RejectsBadValues)
{
    // Covered are a missing value, a view that does not exist, a page's name in place of a view's,
    // a line or column of 0 (both count from 1), a missing column, and a number that is negative
    // or no number. Menu and connection names must match in case too: "sotamap" and "Cluster" are
    // refused.
    const std::vector<std::vector<std::string>> bad = {
        {"--double-click"},
        {"--double-click", "MemoNothing:1:1"},
        {"--double-click", "TabSheet17:1:1"},
        {"--double-click", "MemoDX:0:1"},
        {"--double-click", "MemoDX:1:0"},
        {"--double-click", "MemoDX:1"},
        {"--double-click", "MemoDX:-1:3"},
        {"--double-click", "MemoDX:1:x"},
        {"--menu"},
        {"--menu", "sotamap"},
        {"--menu", "MenuItem2"},
        {"--connected"},
        {"--connected", "dxc"},
        {"--connected", "Cluster"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args.size() > 1 ? args[1] : args[0]);
        std::string error;
        EXPECT_FALSE(parseReplayArgs(args, error));
        // A refusal has to come with a text for the user.
        EXPECT_FALSE(error.empty());
    }
    // Through the tool, the same refusals end in exit status 2.
    EXPECT_EQ(runReplayTool("--menu Nothing").second, 2);
    EXPECT_EQ(runReplayTool("--double-click MemoDX:1").second, 2);
    EXPECT_EQ(runReplayTool("--connected telnet").second, 2);
}

// Clicks in the IOTA and DX views of the example session and the SOTA map,
// in the order given; nothing but "opened" differs from the session without
// them.
TEST(ReplayLookupTool, OpensTheAddressesInTheOrderGiven)
{
    // Options of different kinds are mixed on purpose: the addresses must follow the command line,
    // not be grouped into clicks first and menu choices after.
    auto [out, status] = runReplayTool(
        exampleSession("--double-click MemoIOTA:2:45 --menu SOTAmap --double-click MemoDX:1:27 --connected cluster"));
    ASSERT_EQ(status, 0);
    auto doc = test::parseJson(out);
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["opened"].strings(),
              (std::vector<std::string>{
                  "https://www.iota-world.org/info/search.php?q=EU-005",
                  "https://www.sotadata.org.uk/sotakr/index.php?myloc=JO62QM&l=JO62QM&k=3&miles=0&refresh=60",
                  "http://www.hamqth.com/dxcc.php?call=K5OHY&loc=JO62QM",
              }));

    // The list exactly as the tool prints it, cut out of the raw text below so that the rest can
    // be compared byte for byte.
    const std::string opened =
        "\n  \"opened\": [\"https://www.iota-world.org/info/search.php?q=EU-005\", "
        "\"https://www.sotadata.org.uk/sotakr/index.php?myloc=JO62QM&l=JO62QM&k=3&miles=0&refresh=60\", "
        "\"http://www.hamqth.com/dxcc.php?call=K5OHY&loc=JO62QM\"],\n";
    std::string plain = out;
    const std::size_t at = plain.find(opened);
    // Must stop here when the text is not found, as replace() throws for a position of npos.
    ASSERT_NE(at, std::string::npos) << out;
    plain.replace(at, opened.size(), "\n  \"opened\": [],\n");
    // With the list emptied, the output must equal that of the session without clicks. This also
    // shows that --connected cluster alone changes nothing that is printed.
    EXPECT_TRUE(plain == test::readSourceFile("replay/tests/golden/example-session.json"));
}

// The options for the connections, then what each connection must have been sent and the notices
// the view must hold after both clicks.
struct WatchToolCase {
    const char* name;
    const char* connected;
    std::vector<std::string> cluster;
    std::vector<std::string> rbn;
    std::vector<std::string> notices;
};

// Lets GoogleTest print a case by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const WatchToolCase& c) { return os << c.name; }

class ReplayWatchTool : public testing::TestWithParam<WatchToolCase> {};

// The SOTAwatch view is empty in a cluster session: the first click takes
// nothing, the second reads the word "DXC" of the notice the first wrote,
// as the view is at that moment.
TEST_P(ReplayWatchTool, SendsOrNoticesTheWordsAsTheViewHoldsThem)
{
    const WatchToolCase& c = GetParam();
    auto [out, status] = runReplayTool(exampleSession(
        std::string(c.connected) + " --double-click MemoSOTAwatch:1:1 --double-click MemoSOTAwatch:1:5"));
    ASSERT_EQ(status, 0);
    auto doc = test::parseJson(out);
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["sent"]["cluster"].strings(), c.cluster);
    EXPECT_EQ((*doc)["sent"]["rbn"].strings(), c.rbn);
    EXPECT_EQ((*doc)["views"]["MemoSOTAwatch"].strings(), c.notices);
    EXPECT_TRUE((*doc)["opened"].strings().empty());
}

// The blank at the end belongs to the text: it is the command with an empty word.
const std::string kEmpty = "*** DXC NOT CONNECTED => sh/dx ";
const std::string kDxc = "*** DXC NOT CONNECTED => sh/dx DXC";

// Each click writes one notice for each connection that is down: with none up that makes two equal
// lines a click, four in all. With one up, that one gets the commands and the other still causes a
// notice a click.
INSTANTIATE_TEST_SUITE_P(
    Connections, ReplayWatchTool,
    testing::Values(WatchToolCase{"NoneUp", "", {}, {}, {kEmpty, kEmpty, kDxc, kDxc}},
                    WatchToolCase{
                        "ClusterUp", "--connected cluster", {"sh/dx \r\n", "sh/dx DXC\r\n"}, {}, {kEmpty, kDxc}},
                    WatchToolCase{"RbnUp", "--connected rbn", {}, {"sh/dx \r\n", "sh/dx DXC\r\n"}, {kEmpty, kDxc}}),
    [](const auto& info) { return std::string(info.param.name); });

// A polled SOTAwatch line, clicked with both connections up: the call goes
// to both, the reference opens its page.
TEST(ReplayLookupRun, WatchLineClickedWithBothConnectionsUp)
{
    test::Harness h;
    h.basicDir("maxlines=500\n");
    std::string error;
    ASSERT_TRUE(runReplay(h.replay, ReplayOptions{}, error)) << error;
    h.views().append(ViewId::MemoSOTAwatch, "12:34  DL2XYZ:      7.032 CW     dl1abc/p     G/LD-001   qrv now");

    // Column 36 lies in "dl1abc/p" (34 to 41), column 50 in "G/LD-001" (47 to 54). "--connected
    // rbn" stands after the first click and yet counts for it: the connections are up before any
    // interaction runs.
    auto o = parseReplayArgs({"--connected", "cluster", "--double-click", "MemoSOTAwatch:1:36", "--connected", "rbn",
                              "--double-click", "MemoSOTAwatch:1:50"},
                             error);
    ASSERT_TRUE(o) << error;
    runInteractions(h.replay, *o);

    // The call goes out as the line has it, in lower case and with its "/p".
    EXPECT_EQ(h.replay.cluster.sent, std::vector<std::string>{"sh/dx dl1abc/p\r\n"});
    EXPECT_EQ(h.replay.rbn.sent, std::vector<std::string>{"sh/dx dl1abc/p\r\n"});
    // The slash of the reference is escaped as %2F, since it is part of a query value.
    EXPECT_EQ(h.replay.opener.opened,
              std::vector<std::string>{"https://www.sotadata.org.uk/data/sotainfo.php?id=G%2FLD-001"});
    // With both connections up there is no notice, so the view still has just the appended line.
    EXPECT_EQ(h.linesOf(ViewId::MemoSOTAwatch).size(), 1u);
}

}  // namespace
}  // namespace korvane
