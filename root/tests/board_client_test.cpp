// The client's spot board: fed by the routed spots of all four sources, aged
// by spotage= on the wall clock, and its call's double click.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "root/client.h"
#include "support.h"

namespace korvane {
namespace {

constexpr std::int64_t kStart = 1797445740;  // 2026-12-16 18:29:00 UTC

struct BoardClient : testing::Test {
    void start(const std::string& settings)
    {
        h.basicDir(settings);
        h.file("files/cty.dat", test::readSourceFile("country/tests/data/cty.dat"));
        h.replay.wallClock.seconds = kStart;
        h.client().startUp();
    }
    // The rows by call, with their sources.
    std::map<std::string, std::string> sources()
    {
        std::map<std::string, std::string> out;
        const SpotBoard& board = h.client().board();
        for (BoardRowId id : board.newestFirst())
            out[board.row(id)->call] += board.row(id)->sourceLetters();
        return out;
    }
    test::Harness h;
};

TEST_F(BoardClient, EveryRoutedSpotOfTheFourSourcesGetsItsRow)
{
    h.replay.http.queue(Replay::kSotaAnswers, test::readSourceFile("feeds/tests/data/sota.json"));
    h.replay.http.queue(Replay::kGmaAnswers, test::readSourceFile("feeds/tests/data/gma_spots.csv"));
    start("maxlines=500\nrbndxflood=100\nsotaurl=https://sota.example\ngmaurl=https://gma.example\n");
    h.replay.http.deliverAnswers();
    h.client().onText(LinkId::Cluster,
                      "DX de OH0M:       7018.0  RW1M         CQ                             2259Z\r\n"
                      "DX de K1ABC:     abc.d    W1AW         no frequency                   1831Z\r\n");
    h.client().onText(LinkId::Rbn, "DX de EA5WU-#:    7018.3  RW1M           CW    19 dB  18 WPM  CQ      2259Z\r\n"
                                   "DX de LZ4UX-#:    7018.3  RW1M           CW    13 dB  18 WPM  CQ      2259Z\r\n"
                                   "DX de F8DGY-#:    7018.2  RW1M           CW    23 dB  18 WPM  CQ      2259Z\r\n"
                                   "DX de KM3T-2-#:  14100.0  CS3B           CW    24 dB  22 WPM  NCDXF B 2259Z\r\n");

    const auto rows = sources();
    EXPECT_EQ(rows.at("RW1M"), "CR");
    EXPECT_EQ(rows.at("CS3B"), "R");
    EXPECT_EQ(rows.at("G4ABC/P"), "S");
    EXPECT_EQ(rows.at("DL2BBB/P"), "G");
    EXPECT_EQ(rows.count("W1AW"), 0u) << "a spot without a frequency names no row";

    const SpotBoard& board = h.client().board();
    const BoardRow& rw1m = *board.row(board.newestFirst().at(1));
    ASSERT_EQ(rw1m.call, "RW1M");
    EXPECT_EQ(rw1m.spotters.size(), 4u);
    EXPECT_EQ(rw1m.skimmerCount(), 3u);
    EXPECT_EQ(board.markOf(rw1m), BoardMark::Confirmed);
    EXPECT_EQ(rw1m.entity, "European Russia");
    EXPECT_EQ(rw1m.firstSeen, kStart);
}

TEST_F(BoardClient, RowsAgeBySpotageOnTheWallClock)
{
    start("maxlines=500\nrbndxflood=100\nspotage=10\n");
    EXPECT_EQ(h.client().board().spotAge(), 10);
    h.client().onText(LinkId::Cluster,
                      "DX de OH0M:       7018.0  RW1M         CQ                             2259Z\r\n");
    h.replay.wallClock.seconds = kStart + 10 * 60 - 1;
    h.client().boardTick();
    EXPECT_EQ(h.client().board().size(), 1u);
    h.replay.wallClock.seconds = kStart + 10 * 60;
    h.client().boardTick();
    EXPECT_EQ(h.client().board().size(), 0u);
}

TEST_F(BoardClient, WithoutSpotageRowsLastThirtyMinutes)
{
    start("maxlines=500\n");
    EXPECT_EQ(h.client().board().spotAge(), SpotBoard::kDefaultAgeMinutes);
}

TEST_F(BoardClient, TheCallInformationPageIsTheDxViewsDoubleClick)
{
    start("maxlines=500\nmyloc=JO62QM\nctyinfo=www.hamqth.com/dxcc.php\n");
    const std::string line = "DX de OH0M:       7018.0  EA8/DL1ABC   CQ                             2259Z";
    h.client().onText(LinkId::Cluster, line + "\r\n");
    h.client().doubleClicked(ViewId::MemoDX, line, 1, 30);
    h.client().openCallInformation("EA8/DL1ABC");
    ASSERT_EQ(h.replay.opener.opened.size(), 2u);
    EXPECT_EQ(h.replay.opener.opened[0], "http://www.hamqth.com/dxcc.php?call=EA8%2FDL1ABC&loc=JO62QM");
    EXPECT_EQ(h.replay.opener.opened[1], h.replay.opener.opened[0]);
}

}  // namespace
}  // namespace korvane
