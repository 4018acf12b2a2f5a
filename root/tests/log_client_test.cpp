// The user's logs in the client: read at start-up and when they change (on
// the spot or in the background), the DX view's line, the marks for the
// board and the tooltip, and the alerts of needed=, neededband= and
// neededmode=.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "alerts/tests/spot_lines.h"
#include "held_background.h"
#include "log/neededalerts.h"
#include "log/tests/log_rig.h"
#include "replay/replay.h"
#include "root/tests/log_client.h"

namespace korvane {
namespace {

using test::adifRecord;
using test::spotLine;
using V = std::vector<std::string>;

using test::kLog;
using test::LogClient;

const std::string kNewSpot = spotLine("14025.0", "PA3ABC", "CQ");  // the Netherlands: never worked
const std::string kNewBand = spotLine("21025.0", "DL9ZZ", "CQ");   // Germany, never on 15 m
const std::string kNewMode = spotLine("14074.0", "DL9ZZ", "FT8");  // Germany, never digital
const std::string kWorked = spotLine("14025.0", "DL1ABC", "CQ");   // worked, confirmed
const std::string kUnconfirmed = spotLine("7150.0", "G4XYZ", "");  // worked, unconfirmed

TEST(LogInTheClient, ReadAtStartUpAndToldInTheDxView)
{
    LogClient c;
    c.client().startUp();
    EXPECT_EQ(c.logLines(), V{"*** log logs/main.adi: 2 QSOs, 2 entities, read in 0.0 s"});
    EXPECT_EQ(c.client().logMark("PA3ABC", "20", ModeGroup::Cw), "NEW");
    EXPECT_EQ(c.client().logMark("DL9ZZ", "15", ModeGroup::Cw), "NEW BAND");
    EXPECT_EQ(c.client().logMark("DL9ZZ", "20", ModeGroup::Digital), "NEW MODE");
    EXPECT_EQ(c.client().logMark("DL1ABC", "20", ModeGroup::Cw), "WORKED");
    EXPECT_EQ(c.client().logMark("G4XYZ", "40", ModeGroup::Phone), "WORKED UNCONFIRMED");
    EXPECT_EQ(c.client().logMark("M0AAA", "40", ModeGroup::Phone), "UNCONFIRMED");
    EXPECT_EQ(c.client().logMark("DL9ZZ", "", ModeGroup::Cw), "");
}

TEST(LogInTheClient, NoLogNoMarksAndNoNeededAlerts)
{
    LogClient c("needed=on\n", "maxlines=500\n");
    c.client().startUp();
    c.cluster(kNewSpot);
    EXPECT_EQ(c.client().logMark("PA3ABC", "20", ModeGroup::Cw), "");
    EXPECT_EQ(c.lines(ViewId::MemoAlerts), V{});
    EXPECT_EQ(c.logLines(), V{});
}

TEST(LogInTheClient, AMissingLogIsToldAndMarksNothing)
{
    LogClient c("needed=on\n");
    c.files.files.erase("logs/main.adi");
    c.client().startUp();
    c.cluster(kNewSpot);
    EXPECT_EQ(c.logLines(), V{"*** log logs/main.adi: not found"});
    EXPECT_EQ(c.lines(ViewId::MemoAlerts), V{});
}

struct NeededCase {
    std::string name;
    std::string alerts;
    V alerted;  // of kNewSpot, kNewBand, kNewMode, kWorked, kUnconfirmed
};

std::ostream& operator<<(std::ostream& out, const NeededCase& c) { return out << c.name; }

class NeededSwitches : public testing::TestWithParam<NeededCase> {};

TEST_P(NeededSwitches, EachSwitchAlertsItsMark)
{
    LogClient c(GetParam().alerts);
    c.client().startUp();
    for (const std::string& line : {kNewSpot, kNewBand, kNewMode, kWorked, kUnconfirmed})
        c.cluster(line);
    EXPECT_EQ(c.lines(ViewId::MemoAlerts), GetParam().alerted);
}

const NeededCase kNeededCases[] = {
    {"None", "", {}},
    {"Needed", "needed=on\n", {kNewSpot}},
    {"NeededBand", "neededband=on\n", {kNewBand}},
    {"NeededMode", "neededmode=on\n", {kNewMode}},
    {"All", "needed=on\nneededband=on\nneededmode=on\n", {kNewSpot, kNewBand, kNewMode}},
};

INSTANTIATE_TEST_SUITE_P(Log, NeededSwitches, testing::ValuesIn(kNeededCases),
                         [](const auto& info) { return info.param.name; });

TEST(NeededAlert, TheCallIsSpelledAndTheAlertComesOncePerStationBandAndModeIn10Minutes)
{
    LogClient c;
    c.client().startUp();
    c.sounds();
    c.cluster(kNewSpot);
    EXPECT_EQ(c.sounds(),
              (V{"sound/P.wav", "sound/A.wav", "sound/3.wav", "sound/A.wav", "sound/B.wav", "sound/C.wav"}));
    c.replay.clock.advance(60'000);
    c.cluster(kNewSpot);                                      // the same station, band and mode
    c.cluster(spotLine("14026.5", "PA3ABC", "CQ", "DL8AW"));  // another spotter: still the same
    EXPECT_EQ(c.lines(ViewId::MemoAlerts), V{kNewSpot});
    const std::string other = spotLine("7025.0", "PA3ABC", "CQ");
    c.cluster(other);  // another band
    EXPECT_EQ(c.lines(ViewId::MemoAlerts), (V{kNewSpot, other}));
    c.replay.clock.advance(NeededAlerts::kRepeatMs);
    c.cluster(kNewSpot);
    EXPECT_EQ(c.lines(ViewId::MemoAlerts), (V{kNewSpot, other, kNewSpot}));
}

TEST(NeededAlert, RbnSpotsAlertAndMuteRbnKeepsThemSilent)
{
    LogClient c("needed=on\n");
    c.client().startUp();
    c.client().setMuteRbn(true);
    c.sounds();
    const std::string line = "DX de EA5WU-#:    7018.3  PA3ABC         CW    19 dB  18 WPM  CQ      2259Z";
    c.client().onText(LinkId::Rbn, line + "\r\n");
    EXPECT_EQ(c.lines(ViewId::MemoAlerts), V{line});
    EXPECT_EQ(c.sounds(), V{});
}

TEST(NeededAlert, WebSpotsGoToAlertsAndTheirCallIsSpelled)
{
    LogClient c("neededband=on\n", "maxlines=500\nadif=logs/main.adi\nsotaurl=https://sota.example\n");
    c.replay.http.queue(Replay::kSotaAnswers, test::readSourceFile("feeds/tests/data/sota.json"));
    c.client().startUp();
    c.sounds();
    c.replay.http.deliverAnswers();
    // England was worked on 40 m only; G4ABC/P is on 20 m. The other two
    // activators are of no entity the test country file knows.
    const V alerts = c.lines(ViewId::MemoAlerts);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("G4ABC/P"), std::string::npos) << alerts[0];
    EXPECT_EQ(c.sounds(), (V{"sound/G.wav", "sound/4.wav", "sound/A.wav", "sound/B.wav", "sound/C.wav", "sound/ss.wav",
                             "sound/P.wav"}));
}

TEST(LogToolTip, TheMarkOfTheSpottedCallOnItsLine)
{
    LogClient c;
    c.client().startUp();
    const std::string tip = c.client().countryToolTip("DL9ZZ", kNewBand);
    EXPECT_TRUE(tip.starts_with("Fed. Rep. of Germany (DL), EU")) << tip;
    EXPECT_TRUE(tip.ends_with("\nlog: NEW BAND")) << tip;
    EXPECT_TRUE(c.client().countryToolTip("DL1ABC", kWorked).ends_with("\nlog: WORKED"));
    // The spotter of the line, and a call on no spot line, have no mark.
    EXPECT_EQ(c.client().countryToolTip("W3LPL", kNewBand).find("log:"), std::string::npos);
    EXPECT_EQ(c.client().countryToolTip("DL9ZZ", "CQ DL9ZZ").find("log:"), std::string::npos);
    // A call of no entity, worked: the mark alone.
    c.files.put("logs/main.adi", kLog + adifRecord({{"CALL", "XX9AB"}, {"BAND", "20m"}, {"MODE", "CW"}}));
    c.client().refreshLogs();
    EXPECT_EQ(c.client().countryToolTip("XX9AB", spotLine("14025.0", "XX9AB", "")), "log: WORKED");
}

TEST(LogRefresh, AChangedLogIsReadAtTheFirstLookAfterFiveSeconds)
{
    LogClient c;
    int reads = 0;
    c.client().setOnLogRead([&] { ++reads; });
    c.client().startUp();
    EXPECT_EQ(reads, 1);
    c.files.put("logs/main.adi", kLog + adifRecord({{"CALL", "PA3ABC"}, {"BAND", "20m"}, {"MODE", "CW"}}));
    c.cluster(kWorked);
    EXPECT_EQ(reads, 1);  // looked at less than five seconds ago
    c.replay.clock.advance(LogCare::kCheckMs);
    c.cluster(kWorked);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(c.logLines().size(), 2u);
    EXPECT_EQ(c.client().logMark("PA3ABC", "20", ModeGroup::Cw), "WORKED UNCONFIRMED");
    // Unchanged: looked at, not read.
    c.replay.clock.advance(LogCare::kCheckMs);
    c.cluster(kWorked);
    c.client().pollSota();
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(c.files.reads["logs/main.adi"], 2);
}

// A log whose QSOs all name their entity is not read again for a new country
// file, but the spots' entities come from it: the marks are told changed.
TEST(LogRefresh, ANewCountryFileChangesTheMarksWithoutARead)
{
    LogClient c;
    c.files.put("logs/main.adi", adifRecord({{"CALL", "DL1ABC"}, {"BAND", "20m"}, {"MODE", "CW"}, {"DXCC", "230"}}));
    int reads = 0;
    c.client().setOnLogRead([&] { ++reads; });
    c.client().startUp();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(c.client().logMark("PA3ABC", "20", ModeGroup::Cw), "NEW");
    c.files.put("files/cty.dat", "Fed. Rep. of Germany: 14: 28: EU: 51.00: -10.00: -1.0: DL:\n    DL;\n");
    c.cluster(kWorked);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(c.files.reads["logs/main.adi"], 1);
    EXPECT_EQ(c.client().logMark("PA3ABC", "20", ModeGroup::Cw), "");  // no entity any more
}

using test::HeldBackground;

TEST(LogInTheBackground, ReadAfterTheCountryFileAndTakenInThroughTheEntryPath)
{
    LogClient c;
    HeldBackground background;
    c.client().setBackground(&background);
    int mirrors = 0;
    c.client().setMirrorRequest([&] { ++mirrors; });
    int reads = 0;
    c.client().setOnLogRead([&] { ++reads; });
    c.client().startUp();
    // The country file first: the log's entities come from it.
    ASSERT_EQ(background.works.size(), 1u);
    background.finishOne();
    ASSERT_EQ(background.works.size(), 1u);  // now the log
    EXPECT_EQ(c.client().logMark("PA3ABC", "20", ModeGroup::Cw), "");
    c.replay.clock.advance(LogCare::kCheckMs);
    c.cluster(kNewSpot);  // a look while it is read starts no second read
    EXPECT_EQ(background.works.size(), 1u);
    EXPECT_EQ(c.lines(ViewId::MemoAlerts), V{});

    const int before = mirrors;
    background.finishOne();
    EXPECT_EQ(mirrors, before + 1);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(c.logLines(), V{"*** log logs/main.adi: 2 QSOs, 2 entities, read in 0.0 s"});
    EXPECT_EQ(c.client().logMark("PA3ABC", "20", ModeGroup::Cw), "NEW");
    EXPECT_TRUE(background.works.empty());
}

// Freeing the tables of a big log takes the window tens of milliseconds: the
// tables a read replaces are freed on the worker.
TEST(LogInTheBackground, TheTablesAReadReplacesAreFreedOnTheWorker)
{
    LogClient c;
    HeldBackground background;
    c.client().setBackground(&background);
    c.client().startUp();
    background.finishOne();  // the country file
    background.finishOne();  // the log
    EXPECT_TRUE(background.works.empty());
    c.files.put("logs/main.adi", kLog + adifRecord({{"CALL", "PA3ABC"}, {"BAND", "20m"}, {"MODE", "CW"}}));
    c.client().refreshLogs();
    background.finishOne();
    ASSERT_EQ(background.works.size(), 1u);  // the old tables, to be freed
    background.finishOne();
    EXPECT_EQ(c.client().logMark("PA3ABC", "20", ModeGroup::Cw), "WORKED UNCONFIRMED");
    EXPECT_EQ(c.logLines().size(), 2u);
}

TEST(LogInTheBackground, ANewCountryFileRereadsALogWithoutDxccFields)
{
    LogClient c;
    c.client().startUp();
    EXPECT_EQ(c.logLines().size(), 1u);
    c.files.put("files/cty.dat", test::readSourceFile("country/tests/data/cty.dat"));
    c.cluster(kWorked);
    EXPECT_EQ(c.logLines().size(), 2u);
    EXPECT_EQ(c.files.reads["logs/main.adi"], 2);
}

}  // namespace
}  // namespace korvane
