// The RBN subsystem as the root wires it: its handlers through the guarded
// entry, the capture flag at start-up, the command line's target and the
// replay's --rbn feed.
#include "root/client.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "startup_rig.h"
#include "support.h"

namespace korvane {
namespace {

using Lines = std::vector<std::string>;

// On a start-up of its own, whose receive path shows the flag.
TEST(RbnClient, FormShowClearsTheCaptureFlag)
{
    test::StartUpRig h;
    h.basicDir("maxlines=100\nrbndxflood=10\n");
    h.rbnReceiver.receive("sh/dx\r\n");
    ASSERT_TRUE(h.rbnReceiver.rbnInfoCapture());
    h.run();
    EXPECT_FALSE(h.rbnReceiver.rbnInfoCapture());
}

// A failure inside an RBN handler ends it and goes to the error report; the
// next event is handled.
TEST(RbnClient, HandlerFailuresAreReported)
{
    test::Harness h;
    h.basicDir();
    h.views().setCap(100);
    h.files.files.erase("images/red.bmp");
    h.client().onConnected(LinkId::Rbn);
    EXPECT_EQ(h.replay.errors.messages, Lines{kFileNotFound});
    EXPECT_EQ(h.linesOf(ViewId::MemoRBNAll), Lines{"Connected!"});
    h.client().onError(LinkId::Rbn, "Connection reset by peer");
    EXPECT_EQ(h.linesOf(ViewId::MemoRBNAll), (Lines{"Connected!", "Connection reset by peer"}));
}

// The command line sends to the RBN while its "ALL" page is shown, and to the
// cluster on the DX page; nothing goes to the other connection.
TEST(RbnClient, CommandLineSendsToThePagesConnection)
{
    test::Harness h;
    h.basicDir();
    h.client().startUp();
    h.replay.cluster.connected = true;
    h.replay.rbn.connected = true;
    h.client().pageSelected(pageOf(Group::RBN));
    h.client().pageSelected(pageOf(ViewId::MemoRBNAll));
    h.client().sendCommand("MM3NDH");
    h.client().pageSelected(pageOf(ViewId::MemoDX));
    h.client().sendCommand("sh/dx");
    EXPECT_EQ(h.replay.rbn.sent, Lines{"MM3NDH\r\n"});
    EXPECT_EQ(h.replay.cluster.sent, Lines{"sh/dx\r\n"});
}

// The replay feeds the RBN file after the cluster file, in reads of
// --chunk-bytes or one read per line; the views come out the same.
TEST(RbnReplay, FeedsTheRbnFileInReadsOfAnySize)
{
    const std::string rbnFile = test::sourcePath("rbn/tests/data/rbn-spots.txt");
    std::vector<Lines> allViews;
    for (std::size_t chunk : {0, 1, 7, 1500}) {
        test::Harness h;
        h.basicDir("maxlines=500\nrbndxflood=100\n");
        ReplayOptions o;
        o.rbnFile = rbnFile;
        o.chunkBytes = chunk;
        std::string error;
        ASSERT_TRUE(runReplay(h.replay, o, error)) << error;
        allViews.push_back(h.linesOf(ViewId::MemoRBNAll));
        EXPECT_EQ(h.linesOf(ViewId::Memo20RBN).size(), 7u) << chunk;
    }
    ASSERT_EQ(allViews[0].size(), 25u);
    for (std::size_t i = 1; i < allViews.size(); ++i)
        EXPECT_EQ(allViews[i], allViews[0]) << i;
}

}  // namespace
}  // namespace korvane
