/*
 * Checks which alerts a spot raises and what reaches the Alerts line and the sound player. A table
 * of watch entries is run through CheckCalls4Alert, and further tests cover the config reader's
 * notice, the comment columns and the RBN mute. DXAlert is then tested for its sound file, its
 * line and the order of the two. The tests drive an alerter on a recording player and its own
 * views, so expectations compare the Alerts view and the list of play requests.
 */
#include "alerts/alerter.h"

#include <gtest/gtest.h>

#include "alerts/tests/alerter_rig.h"
#include "alerts/tests/spot_lines.h"
#include "config/alertcfg.h"
#include "spots/bands.h"

namespace korvane {
namespace {

using test::AlerterRig;
using test::spotLine;
using Request = RecordingSoundPlayer::Request;
using V = std::vector<std::string>;

// ---- The watched-call check ----

struct WatchCase {
    std::string_view name;
    std::vector<std::string> entries;
    std::string_view call;
    // The test passes label and kHz separately and derives neither from the other, so a row must
    // pair them itself, as "20" with 14024 or "2M" with 145500.
    std::string_view label;
    std::int32_t kHz;
    std::string_view comment;  // columns 40 to 69 of the line
    std::size_t alerts;        // how many entries match
};

// GoogleTest prints a failing parameter through this operator; without it the report would show
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const WatchCase& c) { return os << c.name; }

class WatchedCalls : public ::testing::TestWithParam<WatchCase> {};

// One row gives one spot against its whole entry list. PlayCall makes one request per character,
// the slash included, so "3Y0J/P" with one alert expects 6 requests and "3Y0J" with two alerts
// expects 8.
TEST_P(WatchedCalls, MatchCallBandAndMode)
{
    const WatchCase& c = GetParam();
    AlerterRig h;
    h.config.watchedCalls = c.entries;
    const std::string line = spotLine(std::to_string(c.kHz) + ".0", c.call, c.comment);
    h.alerter.CheckCalls4Alert(line, c.call, c.label, AlertSource::Cluster, c.kHz);
    // Builds as many copies of the line as alerts are expected. With 0 it is an empty list, so the
    // same check covers the rows that must stay silent.
    EXPECT_EQ(h.linesOf(ViewId::MemoAlerts), V(c.alerts, line));
    // Each alert spells the call once.
    EXPECT_EQ(h.sound.requests.size(), c.alerts * c.call.size());
}

// Several mode rows give a comment that contradicts the frequency: "CW CW CW" at 14200 must not
// satisfy CW, and "FONE SSB" at 14024 must not satisfy FONE. In ModeWordCutToTen the 13-character
// mode matches a comment holding only its first ten, "FT8DIGITAL".
const WatchCase kWatchCases[] = {
    // The call text is searched anywhere in the spotted call.
    {"CallWhole", {"3Y0J,ALL,ALL"}, "3Y0J", "20", 14024, "", 1},
    {"CallAtStart", {"3Y0,ALL,ALL"}, "3Y0J", "20", 14024, "", 1},
    {"CallInside", {"Y0J,ALL,ALL"}, "3Y0J/P", "20", 14024, "", 1},
    {"CallAtEnd", {"/P,ALL,ALL"}, "OT6V/P", "40", 7093, "", 1},
    {"OtherCall", {"3Y0J,ALL,ALL"}, "3Y0X", "20", 14024, "", 0},
    {"LowerCaseEntry", {"3y0j,all,all"}, "3Y0J", "20", 14024, "", 1},
    // The entry must hold a comma and a call text.
    {"NoComma", {"3Y0J"}, "3Y0J", "20", 14024, "", 0},
    {"EmptyCallText", {",ALL,ALL"}, "3Y0J", "20", 14024, "", 0},
    {"EmptyEntry", {""}, "3Y0J", "20", 14024, "", 0},
    // Band: "ALL" or the label exactly.
    {"BandLabel", {"VP8,20,ALL"}, "VP8PJ", "20", 14024, "", 1},
    {"BandOther", {"VP8,40,ALL"}, "VP8PJ", "20", 14024, "", 0},
    {"BandSixLowerCase", {"k1a,6m,all"}, "K1ABC", "6M", 50100, "", 1},
    {"BandAsFrequency", {"VP8,14000,ALL"}, "VP8PJ", "20", 14024, "", 0},
    {"BandWithBlank", {"VP8, 20,ALL"}, "VP8PJ", "20", 14024, "", 0},
    {"Band2200", {"VP8,2200,ALL"}, "VP8PJ", "2200", 137, "", 1},
    // No mode: any mode.
    {"NoModeAnyMode", {"VP8,20"}, "VP8PJ", "20", 14080, "", 1},
    {"NoModeOtherBand", {"VP8,40"}, "VP8PJ", "20", 14080, "", 0},
    // An empty mode never matches.
    {"EmptyMode", {"VP8,20,"}, "VP8PJ", "20", 14024, "CW", 0},
    {"EmptyModeAllBands", {"VP8,ALL,"}, "VP8PJ", "20", 14024, "", 0},
    // CW and FONE come from the band plan, never from the comment.
    {"CwInCwSegment", {"VP8,20,CW"}, "VP8PJ", "20", 14024, "", 1},
    {"CwInFoneSegment", {"VP8,20,CW"}, "VP8PJ", "20", 14200, "CW CW CW", 0},
    {"FoneInFoneSegment", {"VP8,20,FONE"}, "VP8PJ", "20", 14200, "", 1},
    {"FoneInCwSegment", {"VP8,20,FONE"}, "VP8PJ", "20", 14024, "FONE SSB", 0},
    {"SsbIsFone", {"VP8,20,SSB"}, "VP8PJ", "20", 14200, "", 1},
    {"SsbInCwSegment", {"VP8,20,ssb"}, "VP8PJ", "20", 14024, "SSB", 0},
    {"FmIsFone", {"VP8,2M,FM"}, "VP8PJ", "2M", 145500, "", 1},
    {"FmInCwSegment", {"VP8,2M,FM"}, "VP8PJ", "2M", 144050, "FM", 0},
    {"CwOutsideSegments", {"VP8,20,CW"}, "VP8PJ", "20", 14080, "CW", 0},
    // Any other mode word is searched in the comment, upper-cased.
    {"ModeWordInComment", {"FT8WW,ALL,FT8"}, "FT8WW", "20", 14074, "ft8 -12 dB", 1},
    {"ModeWordMissing", {"FT8WW,ALL,FT8"}, "FT8WW", "20", 14074, "FT4 -12 dB", 0},
    {"ModeWordInCwSegment", {"VP8,ALL,RTTY"}, "VP8PJ", "20", 14024, "RTTY CQ", 1},
    {"ModeWordCutToTen", {"VP8,ALL,FT8DIGITALXYZ"}, "VP8PJ", "20", 14074, "FT8DIGITAL", 1},
    {"LowerCaseXxxIsAWord", {"VP8,ALL,xxx"}, "VP8PJ", "20", 14080, "", 0},
    {"ModeAll", {"VP8,20,ALL"}, "VP8PJ", "20", 14080, "", 1},
    // The entry counts only its first 40 characters.
    {"CommaBeyondForty", {std::string(40, 'V') + ",ALL"}, "VVVV", "20", 14024, "", 0},
    // Every entry is examined; two matches alert twice.
    {"TwoEntriesBothMatch", {"3Y0J,ALL,ALL", "3Y0,20"}, "3Y0J", "20", 14024, "", 2},
    {"DuplicateEntries", {"3Y0J,ALL,ALL", "3Y0J,ALL,ALL"}, "3Y0J", "20", 14024, "", 2},
    {"SecondOfTwoMatches", {"XX9,ALL,ALL", "3Y0J,ALL,ALL"}, "3Y0J", "20", 14024, "", 1},
};

// The row name becomes the end of the test name, so it must be unique and hold only letters,
// digits or underscores. The Entries prefix keeps these tests in a suite apart from the plain
// WatchedCalls tests below.
INSTANTIATE_TEST_SUITE_P(Entries, WatchedCalls, ::testing::ValuesIn(kWatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A watch that kralert.cfg's reading says never matches gives no alert on any
// band, and one it accepts alerts on some band: the notice follows the match.
TEST(WatchedCalls, NeverMatchingNoticeAgreesWithTheMatch)
{
    const std::string_view entries[] = {
        "K4JKL,20,ALL", "K4JKL,20M,ALL", "K4JKL,6m,ALL",    "k4jkl,70cm",     "K4JKL,uhf,all", "K4JKL,2200",
        "K4JKL,all",    "K4JKL, 20,ALL", "K4JKL,20 ,ALL",   "K4JKL ,ALL,ALL", "K4JKL,,ALL",    "K4JKL,ALL,",
        "K4JKL",        ",ALL,ALL",      "K4JKL,14000,ALL", "K4JKL,ALL, ALL",
    };
    for (std::string_view entry : entries) {
        // Each entry passes through the real config reader, so the alerter gets the watch as the
        // reader stored it, not the raw text.
        const AlertConfigResult read = readAlertConfig("call=" + std::string(entry) + "\n");
        // The empty check must come first, since an accepted entry may leave no notice to index.
        const bool noticedNever = !read.notices.empty() && read.notices[0].ends_with(": this watch never matches");
        AlerterRig h;
        h.config.watchedCalls = read.config.watchedCalls;
        for (const BandRow& band : bandTable()) {
            // One kHz above the row's lower edge, which gives one spot for each band in the table.
            const std::int32_t kHz = band.above + 1;
            // The comment "CQ ALL" contains " ALL" with its blank, so a mode that keeps its
            // leading blank can still be found as a comment word.
            const std::string line = spotLine(std::to_string(kHz) + ".0", "K4JKL", "CQ ALL");
            h.alerter.CheckCalls4Alert(line, "K4JKL", band.label, AlertSource::Cluster, kHz);
        }
        // The rig is new for each entry but shared by its bands, so the view is empty only if no
        // band matched. Equality tests both directions: a noticed watch that alerts fails, and so
        // does an unnoticed one that never does.
        EXPECT_EQ(h.linesOf(ViewId::MemoAlerts).empty(), noticedNever) << entry;
    }
}

TEST(WatchedCalls, ModeWordIsSearchedInCommentColumnsOnly)
{
    AlerterRig h;
    h.config.watchedCalls = {"VP8,ALL,PSK"};
    // "PSK" after column 69 does not count.
    std::string line = spotLine("14070.0", "VP8PJ", "CQ") + " PSK";
    h.alerter.CheckCalls4Alert(line, "VP8PJ", "20", AlertSource::Cluster, 14070);
    EXPECT_TRUE(h.linesOf(ViewId::MemoAlerts).empty());
    // A short line takes what is there.
    line = std::string(cut(spotLine("14070.0", "VP8PJ", "PSK31"), 44));
    // Cut at 44, the line still holds columns 40 to 44, just the five characters of "PSK31".
    h.alerter.CheckCalls4Alert(line, "VP8PJ", "20", AlertSource::Cluster, 14070);
    EXPECT_EQ(h.linesOf(ViewId::MemoAlerts), V{line});
}

// PlayCall writes the line for an RBN spot before it looks at the RBN mute. Passed on as Cluster
// the spot would be spelled aloud, and as WebFeed it would also lose its line, so both checks
// together pin the source.
TEST(WatchedCalls, RbnAlertKeepsItsKind)
{
    AlerterRig h;
    h.config.watchedCalls = {"N9JR,ALL,ALL"};
    h.alerter.setMuteRbn(true);
    h.alerter.CheckCalls4Alert("rbn line", "N9JR", "40", AlertSource::Rbn, 7007);
    EXPECT_EQ(h.linesOf(ViewId::MemoAlerts), V{"rbn line"});
    EXPECT_TRUE(h.sound.requests.empty());
}

// ---- The category alert ----

struct DxAlertCase {
    std::string_view name;
    std::string_view sound;
    bool muteAll;
    // Only 1 asks for the line; the test turns the number into a bool, so 2 behaves like 0.
    int toAlerts;
    std::string_view file;  // empty: no sound
    bool alertsLine;
};

TEST(DXAlert, SoundThenAlertsLine)
{
    const DxAlertCase cases[] = {
        {"SoundAndLine", "IOTA", false, 1, "sound/IOTA.wav", true},
        {"SoundOnly", "IOTA", false, 0, "sound/IOTA.wav", false},
        {"OtherToAlertsValue", "IOTA", false, 2, "sound/IOTA.wav", false},
        {"FeedName", "sota", false, 1, "sound/sota.wav", true},
        {"MutedStillWritesLine", "IOTA", true, 1, "", true},
        {"MutedNothing", "IOTA", true, 0, "", false},
        {"NoSoundUpper", "<NOSOUND>", false, 1, "", true},
        {"NoSoundLower", "<nosound>", false, 1, "", true},
        {"NoSoundMixed", "<NoSound>", false, 0, "", false},
        {"NameWithBlankKept", " IOTA", false, 0, "sound/ IOTA.wav", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AlerterRig h;
        h.alerter.setMuteAll(c.muteAll);
        h.alerter.DXAlert(c.sound, "the line", c.toAlerts == 1);
        // The true is the wait flag: DXAlert must ask for a waited play, exactly once, or for
        // none.
        const auto expected =
            c.file.empty() ? std::vector<Request>{} : std::vector<Request>{{std::string(c.file), true}};
        EXPECT_EQ(h.sound.requests, expected);
        EXPECT_EQ(h.linesOf(ViewId::MemoAlerts), c.alertsLine ? V{"the line"} : V{});
    }
}

// A player that notes how many Alerts lines existed when each sound started.
class OrderPlayer : public SoundPlayer {
public:
    explicit OrderPlayer(const ViewModel& views) : views_(views) {}
    void play(const std::string&, bool) override { alertsAtPlay.push_back(views_.view(ViewId::MemoAlerts).size()); }
    std::vector<std::size_t> alertsAtPlay;

private:
    // A reference, so each play sees the current line count; the views must outlive the player.
    const ViewModel& views_;
};

// The wait flag is checked above; this adds that play is called before the line is appended.
TEST(DXAlert, TheSoundEndsBeforeTheLineIsWritten)
{
    ViewModel views;
    views.setCap(100);
    OrderPlayer player(views);
    const AlertConfig config;
    Alerter alerter(player, views, config);

    alerter.DXAlert("IOTA", "line", true);
    // One element of value 0: a single sound, started with no line present. Writing the line first
    // would give 1, and no sound at all an empty list.
    EXPECT_EQ(player.alertsAtPlay, std::vector<std::size_t>{0});
    EXPECT_EQ(views.view(ViewId::MemoAlerts).size(), 1u);
}

}  // namespace
}  // namespace korvane
