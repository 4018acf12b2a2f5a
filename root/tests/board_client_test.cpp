// The client's spot board: fed by the routed spots of all four sources, aged
// by spotage= on the wall clock, and its call's double click.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "log/tests/log_rig.h"
#include "root/client.h"
#include "root/tests/log_client.h"
#include "support.h"

namespace korvane {
namespace {

// Drives a whole client through a test harness and reads its spot board back: settings and files
// go in first, then start-up, then spot lines through onText or queued web answers. Rows are
// checked for call, sources, spotters, entity and log status. Two clocks matter: the wall clock
// dates and ages the rows, while the replay's own clock paces the looks at the logs. Both stand
// still until a test moves them, so limits can be tested to the second.
constexpr std::int64_t kStart = 1797445740;  // 2026-12-16 18:29:00 UTC

struct BoardClient : testing::Test {
    // Settings, country file and wall clock must be in place before startUp. Web answers a test
    // needs are queued before this call and arrive only with deliverAnswers.
    void start(const std::string& settings)
    {
        // The board is off until Spots=on.
        h.basicDir("Spots=on\n" + settings);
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
    // The three RW1M lines differ from the cluster's 7018.0 by at most 0.3 kHz and must join its
    // row; CS3B comes last and so heads the newest-first list.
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
    // Index 0 is CS3B, index 1 RW1M. The call is asserted first, so that a changed order stops the
    // test here instead of failing on another station's numbers.
    const BoardRow& rw1m = *board.row(board.newestFirst().at(1));
    ASSERT_EQ(rw1m.call, "RW1M");
    // OH0M from the cluster plus EA5WU, LZ4UX and F8DGY from the RBN; only the latter three count
    // as skimmers.
    EXPECT_EQ(rw1m.spotters.size(), 4u);
    EXPECT_EQ(rw1m.skimmerCount(), 3u);
    EXPECT_EQ(board.markOf(rw1m), BoardMark::Confirmed);
    EXPECT_EQ(rw1m.entity, "European Russia");
    // The row is dated by the wall clock at arrival, not by the 2259Z in the spot line.
    EXPECT_EQ(rw1m.firstSeen, kStart);
}

TEST_F(BoardClient, RowsAgeBySpotageOnTheWallClock)
{
    start("maxlines=500\nrbndxflood=100\nspotage=10\n");
    EXPECT_EQ(h.client().board().spotAge(), 10);
    h.client().onText(LinkId::Cluster,
                      "DX de OH0M:       7018.0  RW1M         CQ                             2259Z\r\n");
    // With spotage=10 a row lives 600 s: at 599 s the tick keeps it, at exactly 600 s the tick
    // removes it.
    h.replay.wallClock.seconds = kStart + 10 * 60 - 1;
    h.client().boardTick();
    EXPECT_EQ(h.client().board().size(), 1u);
    h.replay.wallClock.seconds = kStart + 10 * 60;
    h.client().boardTick();
    EXPECT_EQ(h.client().board().size(), 0u);
}

// Without Spots=on the Spots page stays hidden and the board takes no spot:
// the window is as it was before the board.
TEST(BoardOff, WithoutSpotsOnThePageIsHiddenAndNoRowIsMade)
{
    // The fixture is not used here because its start() always adds Spots=on.
    test::Harness h;
    h.basicDir("maxlines=500\n");
    // A missing country file is told by a line in the DX view, which would upset the count of one
    // below.
    h.file("files/cty.dat", test::readSourceFile("country/tests/data/cty.dat"));
    h.client().startUp();
    h.client().onText(LinkId::Cluster,
                      "DX de OH0M:       7018.0  EA8/DL1ABC   CQ                             2259Z\r\n");
    h.client().onText(LinkId::Rbn, "DX de EA5WU-#:    7018.3  RW1M           CW    19 dB  18 WPM  CQ      2259Z\r\n");
    EXPECT_EQ(h.client().board().size(), 0u);
    EXPECT_FALSE(h.client().board().enabled());
    EXPECT_FALSE(h.views().pageVisible(kBoardPage));
    EXPECT_EQ(h.lines(ViewId::MemoDX).size(), 1u) << "the spot itself is shown as ever";
}

TEST_F(BoardClient, WithSpotsOnThePageIsShown)
{
    start("maxlines=500\n");
    EXPECT_TRUE(h.client().board().enabled());
    EXPECT_TRUE(h.views().pageVisible(kBoardPage));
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
    // Position 30 falls inside EA8/DL1ABC, which begins at offset 26 of the line.
    h.client().doubleClicked(ViewId::MemoDX, line, 1, 30);
    h.client().openCallInformation("EA8/DL1ABC");
    ASSERT_EQ(h.replay.opener.opened.size(), 2u);
    // The slash of the call must be escaped as %2F, and loc comes from myloc=.
    EXPECT_EQ(h.replay.opener.opened[0], "http://www.hamqth.com/dxcc.php?call=EA8%2FDL1ABC&loc=JO62QM");
    EXPECT_EQ(h.replay.opener.opened[1], h.replay.opener.opened[0]);
}

// The status column: the logs' mark of each row's station, band and mode
// group, asked when the row is made and again whenever the logs were read.
TEST(BoardStatus, TheLogsMarkEachRowAndAReadMarksThemAgain)
{
    test::LogClient c("", "Spots=on\nmaxlines=500\nadif=logs/main.adi\n");
    Client& client = c.client();
    int reads = 0;
    // Set before startUp so that the read at start-up is counted as the first.
    client.setOnLogRead([&] { ++reads; });
    client.startUp();
    client.onText(LinkId::Cluster, "DX de OH0M:      14025.0  PA3ABC       CQ                             2259Z\r\n"
                                   "DX de OH0M:      21025.0  DL9ZZ        CQ                             2259Z\r\n"
                                   "DX de OH0M:      14074.0  DL9ZZ        FT8                            2259Z\r\n"
                                   "DX de OH0M:      14025.0  DL1ABC       CQ                             2259Z\r\n"
                                   "DX de OH0M:       7150.0  G4XYZ        59                             2259Z\r\n");
    auto statuses = [&] {
        std::map<std::string, std::string> out;
        for (BoardRowId id : client.board().newestFirst()) {
            const BoardRow& r = *client.board().row(id);
            // The band is part of the key because DL9ZZ has a row on 15 m and another on 20 m.
            out[r.call + " " + std::string(r.band)] = r.status;
        }
        return out;
    };
    // Marks go by entity: DL9ZZ is not in the log, but DL1ABC made Germany worked on 20 m CW, so
    // 21025.0 is a new band and FT8 on 14074.0 a new mode.
    EXPECT_EQ(statuses(), (std::map<std::string, std::string>{{"PA3ABC 20", "NEW"},
                                                              {"DL9ZZ 15", "NEW BAND"},
                                                              {"DL9ZZ 20", "NEW MODE"},
                                                              {"DL1ABC 20", "WORKED"},
                                                              {"G4XYZ 40", "WORKED UNCONFIRMED"}}));

    // PA3ABC logged: the next look at the logs reads them, and the row shows it.
    c.files.put("logs/main.adi", test::kLog + test::adifRecord({{"CALL", "PA3ABC"}, {"BAND", "20m"}, {"MODE", "CW"}}));
    // Until kCheckMs has passed since the last look, a spot does not make the client look at the
    // logs again.
    c.replay.clock.advance(LogCare::kCheckMs);
    // The spot is for another station, so PA3ABC's row can change only by being marked again after
    // the read.
    client.onText(LinkId::Cluster, "DX de OH0M:      14025.0  DL1ABC       CQ                             2259Z\r\n");
    EXPECT_EQ(reads, 2) << "the shell's own listener still hears of every read";
    // Unconfirmed, since the added record carries no QSL_RCVD.
    EXPECT_EQ(statuses().at("PA3ABC 20"), "WORKED UNCONFIRMED");
}

}  // namespace
}  // namespace korvane
