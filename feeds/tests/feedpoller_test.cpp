// One feed's poll: history, first-poll display, alerts, and the waiting poll.
#include "feeds/feedpoller.h"

#include <gtest/gtest.h>

#include "config/alertcfg.h"
#include "feed_support.h"
#include "feeds/gma.h"
#include "feeds/sota.h"

namespace korvane {
namespace {

using test::feedFixture;
using test::gmaLines;
using test::sotaLines;

// Records every effect, in order, as one text each.
struct RecordingEffects : FeedEffects {
    // The feed's name is put in front of the line, so one list can hold the events of either feed
    // and a test can compare order and content at once.
    void appendWatch(Feed feed, const std::string& line) override
    {
        events.push_back(std::string(feed == Feed::Sota ? "SOTA " : "GMA ") + line);
    }
    // toAlerts is written as a digit: "alert sota 1 ..." means that the line also goes to the
    // Alerts view.
    void dxAlert(const std::string& soundName, const std::string& line, bool toAlerts) override
    {
        events.push_back("alert " + soundName + " " + std::to_string(toAlerts) + " " + line);
    }
    // The source is written as its enum number, so the "0" in the expected texts is the enumerator
    // with the value 0.
    void playCall(const std::string& line, const std::string& call, AlertSource source) override
    {
        events.push_back("call " + call + " " + std::to_string(static_cast<int>(source)) + " " + line);
    }
    // Hands over the events and leaves the list empty, so each poll is compared with its own
    // effects alone.
    std::vector<std::string> take() { return std::exchange(events, {}); }
    std::vector<std::string> events;
};

// A successful fetch: no error text, and the body as the server would have sent it.
HttpResult ok(std::string body) { return {true, "", std::move(body)}; }

// Ties one poller to its settings and its recorder. The poller works on these very objects: tests
// change alerts after the construction and the next poll follows the change. Members are built in
// the order of their declaration, so poller has to stay below the two it is given.
struct Fixture {
    explicit Fixture(Feed feed) : poller(feed, alerts, effects) {}
    // Polls once with the answer.
    std::vector<std::string> poll(const HttpResult& a)
    {
        // startPoll has to come first, since it opens the wait that answer closes. A false result
        // here would mean that an earlier poll was still waiting.
        EXPECT_TRUE(poller.startPoll());
        poller.answer(a);
        return effects.take();
    }
    AlertConfig alerts;
    RecordingEffects effects;
    FeedPoller poller;
};

// Takes the lines by value, so the caller's list stays as the reader gave it.
std::vector<std::string> prefixed(const std::string& prefix, std::vector<std::string> lines)
{
    for (std::string& l : lines)
        l = prefix + l;
    return lines;
}

// The modes stand in one rule and the bands in the other, so an alert here always needs both rules
// together. CW on 14 MHz passes through "CW" in the first and "20M" in the second.
void switchAllOn(AlertConfig& a)
{
    a.sota = a.sotacall = a.gma = a.gmacall = true;
    a.sotaRules = {"CW,SSB,FM,ON", "20M,40M,80M,2M,ON"};
    a.gmaRules = a.sotaRules;
}

// All switches are on, so the missing alert events come from the first poll itself and not from
// the settings. The reader gives the top of the page first; the poll shows index 2, then 1, then
// 0, which puts the top spot last in the view.
TEST(SotaPoll, FirstPollShowsThePageBottomToTopOnceWithoutAlerts)
{
    Fixture f(Feed::Sota);
    switchAllOn(f.alerts);
    const std::string page = feedFixture("sota_page.html");
    const auto lines = sotaLines(page);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(f.poller.firstPoll());
    EXPECT_EQ(f.poll(ok(page)), prefixed("SOTA ", {lines[2], lines[1], lines[0]}));
    EXPECT_FALSE(f.poller.firstPoll());
    // The same page again: nothing new.
    EXPECT_EQ(f.poll(ok(page)), std::vector<std::string>{});
}

// The JSON reader sorts newest first, so the same reversal as for the page puts the oldest spot at
// the top of the view.
TEST(SotaPoll, JsonFirstPollShowsTheOldestSpotFirst)
{
    Fixture f(Feed::Sota);
    const std::string json = feedFixture("sota.json");
    const auto lines = sotaLines(json);  // newest first
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(f.poll(ok(json)), prefixed("SOTA ", {lines[2], lines[1], lines[0]}));
}

// A failed fetch must not use up the first poll. If it did, the next page would count as news, and
// every spot on it that matches the rules would sound an alert.
TEST(SotaPoll, FailedFetchChangesNothingAndTheNextSuccessIsStillTheFirst)
{
    Fixture f(Feed::Sota);
    switchAllOn(f.alerts);
    EXPECT_EQ(f.poll({false, "Connection refused", ""}), std::vector<std::string>{});
    EXPECT_TRUE(f.poller.firstPoll());
    // New lines enter at the last place, so an empty last place means that nothing has been
    // remembered.
    EXPECT_TRUE(f.poller.history().place(kSotaPlaces).empty());
    const std::string page = feedFixture("sota_page.html");
    const auto lines = sotaLines(page);
    EXPECT_EQ(f.poll(ok(page)), prefixed("SOTA ", {lines[2], lines[1], lines[0]}));
    // A failure later changes nothing either.
    EXPECT_EQ(f.poll({false, "timed out", ""}), std::vector<std::string>{});
    EXPECT_FALSE(f.poller.firstPoll());
}

// An answer that was fetched but holds no spots does end the first poll, unlike a failed fetch.
// The three spots of the next page are therefore news: they appear in the reader's order, top
// first, and not reversed as in a first poll. The alert events of a spot follow its own line
// directly, before the next spot is shown.
TEST(SotaPoll, FirstPollWithoutSpotsStillEndsTheFirstPoll)
{
    Fixture f(Feed::Sota);
    switchAllOn(f.alerts);
    EXPECT_EQ(f.poll(ok(feedFixture("sota_error.html"))), std::vector<std::string>{});
    EXPECT_FALSE(f.poller.firstPoll());
    const std::string page = feedFixture("sota_page.html");
    const auto lines = sotaLines(page);
    // Each new spot is shown at once, then alerts: sound and Alerts line, then the spoken call.
    // The page's "ssb" alerts as the "SSB" its line shows; the whole-MHz spot (key "0") never alerts.
    EXPECT_EQ(f.poll(ok(page)), (std::vector<std::string>{
                                    "SOTA " + lines[0],
                                    "alert sota 1 " + lines[0],
                                    "call G4ABC/P 0 " + lines[0],
                                    "SOTA " + lines[1],
                                    "alert sota 1 " + lines[1],
                                    "call HB9/DL1AAA/P 0 " + lines[1],
                                    "SOTA " + lines[2],
                                }));
}

TEST(SotaPoll, OnlyTheNewSpotsOfALaterPageAreShown)
{
    Fixture f(Feed::Sota);
    const std::string json = feedFixture("sota.json");
    f.poll(ok(json));
    // The new entry brings its own "[", and the old text is taken from its first "{" on, so its
    // opening bracket is dropped and its closing one ends the joined list. The three old spots
    // stay unchanged behind the new one.
    const std::string newer =
        "[{\"timeStamp\": \"2026-12-16T11:00:00\", \"callsign\": \"M0NEW\", \"associationCode\": \"GW\","
        " \"summitCode\": \"NW-001\", \"activatorCallsign\": \"GW4NEW/P\", \"frequency\": \"10.118\", \"mode\": \"CW\","
        " \"comments\": \"new\"}," +
        json.substr(json.find('{'));
    // Index 0 is the added spot, because the reader sorts by timeStamp. The other three lines are
    // already in the history and must not come again.
    const auto lines = sotaLines(newer);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(f.poll(ok(newer)), std::vector<std::string>{"SOTA " + lines[0]});
}

// The history keeps 180 characters of a line while the view gets all of it. The look-up has to cut
// the line in the same way; comparing the whole line with the shortened one would show this spot
// again at each poll.
TEST(SotaPoll, ALineOver180CharactersIsShownOnce)
{
    Fixture f(Feed::Sota);
    // An empty list ends the first poll, so the long line below arrives as a new spot.
    f.poll(ok("[]"));
    const std::string json = "[{\"timeStamp\": \"2026-12-16T11:00:00\", \"callsign\": \"M0NEW\", \"associationCode\": "
                             "\"G\", \"summitCode\": \"LD-001\", \"activatorCallsign\": \"G4NEW/P\", \"frequency\": "
                             "\"7.032\", \"mode\": \"CW\", \"comments\": \"" +
                             std::string(200, 'x') + "\"}]";
    const auto lines = sotaLines(json);
    ASSERT_GT(lines[0].size(), 180u);
    EXPECT_EQ(f.poll(ok(json)), std::vector<std::string>{"SOTA " + lines[0]});  // shown whole
    EXPECT_EQ(f.poller.history().place(kSotaPlaces), lines[0].substr(0, 180));
    EXPECT_EQ(f.poll(ok(json)), std::vector<std::string>{});
}

// A JSON list of n spots, the newest (index 0) first.
std::string manySotaSpots(int n)
{
    std::string json = "[";
    for (int i = 0; i < n; ++i) {
        char stamp[32];
        // The stamp is n - i minutes after midnight. With n = 301, spot 0 gets 05:01 and spot 300
        // gets 00:01, so the stamps fall as i rises. They stay distinct up to 1440 spots, where
        // the 24-hour clock wraps.
        std::snprintf(stamp, sizeof stamp, "2026-12-16T%02d:%02d:00", (n - i) / 60 % 24, (n - i) % 60);
        json += std::string(i ? "," : "") + "{\"timeStamp\": \"" + stamp + "\", \"callsign\": \"SP" +
                std::to_string(i) + "\", \"associationCode\": \"G\", \"summitCode\": \"LD-" + std::to_string(i) +
                "\", \"activatorCallsign\": \"G4ABC\", \"frequency\": \"7.032\", \"mode\": \"CW\"}";
    }
    return json + "]";
}

TEST(SotaPoll, MoreThan300SpotsForgetTheOldestRemembered)
{
    Fixture f(Feed::Sota);
    const std::string json = manySotaSpots(301);
    const auto lines = sotaLines(json);
    ASSERT_EQ(lines.size(), 301u);
    // Remembered newest first: the newest is pushed out by the oldest.
    const auto first = f.poll(ok(json));
    ASSERT_EQ(first.size(), 300u);
    EXPECT_EQ(first.front(), "SOTA " + lines[300]);
    EXPECT_EQ(first.back(), "SOTA " + lines[1]);
    EXPECT_EQ(f.poller.history().place(1), lines[1]);
    EXPECT_EQ(f.poller.history().place(kSotaPlaces), lines[300]);
    // The forgotten spot is new again, and each spot it lets in pushes out the next one.
    const auto second = f.poll(ok(json));
    EXPECT_EQ(second.size(), 301u);
    EXPECT_EQ(second.front(), "SOTA " + lines[0]);
}

// gmaLines already runs from the bottom of the file upwards, so the expected order is the list as
// it stands, without the reversal of the SOTA tests. The top spot of the file comes last.
TEST(GmaPoll, FirstPollShowsTheFileBottomToTopOnce)
{
    Fixture f(Feed::Gma);
    switchAllOn(f.alerts);
    const std::string file = feedFixture("gma_spots.csv");
    const auto lines = gmaLines(file);  // bottom first
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(f.poll(ok(file)), prefixed("GMA ", lines));
    EXPECT_EQ(f.poll(ok(file)), std::vector<std::string>{});
    // Spells out one full line as a check on the columns. The frequency stays as the file has it,
    // 7032 in kilohertz, and is not rewritten to megahertz.
    EXPECT_EQ(lines.back(), "16.12.2026 1045  DL1AAA:         7032 CW     DL2BBB/P     DM/BW-001  Top spot");
}

// A file with nothing but its two header lines ends the first poll, so all five spots of the
// fixture count as new. The spoken call is the activator with its prefix and suffix, as in
// HB9/DL1AAA/P.
TEST(GmaPoll, NewSpotsAlertWithTheirKey)
{
    Fixture f(Feed::Gma);
    switchAllOn(f.alerts);
    f.poll(ok("h\nh\n"));
    const std::string file = feedFixture("gma_spots.csv");
    const auto lines = gmaLines(file);
    // No mode: shown, no alert. 7.040 and 7032 (kHz) are on 40 m, 144.300 on 2 m, 7.118 SSB on 40 m.
    EXPECT_EQ(f.poll(ok(file)), (std::vector<std::string>{
                                    "GMA " + lines[0],
                                    "GMA " + lines[1],
                                    "alert gma 1 " + lines[1],
                                    "call DL9ZZZ 0 " + lines[1],
                                    "GMA " + lines[2],
                                    "alert gma 1 " + lines[2],
                                    "call HB9/DL1AAA/P 0 " + lines[2],
                                    "GMA " + lines[3],
                                    "alert gma 1 " + lines[3],
                                    "call OE5CCC/P 0 " + lines[3],
                                    "GMA " + lines[4],
                                    "alert gma 1 " + lines[4],
                                    "call DL2BBB/P 0 " + lines[4],
                                }));
}

// Two header lines and n spot lines, the top one numbered 1.
std::string manyGmaLines(int n)
{
    // The first two lines are headers and give no spot. The spot lines differ only in the number
    // of the spotter, which is enough to make each watch line distinct.
    std::string file = "GMA\nheader\n";
    for (int i = 1; i <= n; ++i)
        file += "20261216,1000,SP" + std::to_string(i) + ",DL1AAA/P,\"x\",DM/BW-001,7.032,CW,\n";
    return file;
}

TEST(GmaPoll, MoreThan50LinesShowTheTopFiftyThenTheWholeFileAgain)
{
    Fixture f(Feed::Gma);
    const std::string file = manyGmaLines(52);
    const auto lines = gmaLines(file);  // line 52 first
    const auto first = f.poll(ok(file));
    ASSERT_EQ(first.size(), 50u);
    EXPECT_EQ(first.front(), "GMA " + lines[2]);  // spot line 50
    EXPECT_EQ(first.back(), "GMA " + lines[51]);  // spot line 1
    EXPECT_EQ(f.poll(ok(file)).size(), 52u);
}

// The first two flags are the settings of the feed under test; the last two are the effects
// expected from them.
struct SwitchCase {
    std::string name;
    Feed feed;
    bool alertOn;
    bool callOn;
    bool alerts;
    bool calls;
};

// Lets a failing case print its name instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const SwitchCase& c) { return os << c.name; }

class FeedAlertSwitches : public ::testing::TestWithParam<SwitchCase> {};

// The sound with its Alerts line and the spoken call hang on separate switches, and the watch line
// appears whatever they say. The spot is CW on 14.062, which needs the rules "CW,ON" and "20M,ON"
// together. The other feed has both switches on and no rules, so reading its switches would show
// up in the cases with a switch off, and reading its rules in those with one on.
TEST_P(FeedAlertSwitches, DecideTheAlertLineAndTheSpokenCall)
{
    const SwitchCase& c = GetParam();
    Fixture f(c.feed);
    // Mode and band switched on in different rules.
    std::vector<std::string> rules = {"SSB,ON", "CW,ON", "20M,ON"};
    const bool sota = c.feed == Feed::Sota;
    (sota ? f.alerts.sota : f.alerts.gma) = c.alertOn;
    (sota ? f.alerts.sotacall : f.alerts.gmacall) = c.callOn;
    (sota ? f.alerts.sotaRules : f.alerts.gmaRules) = rules;
    // The other feed's switches and rules do not count.
    (sota ? f.alerts.gma : f.alerts.sota) = true;
    (sota ? f.alerts.gmacall : f.alerts.sotacall) = true;
    (sota ? f.alerts.gmaRules : f.alerts.sotaRules) = {};
    const std::string body = sota ? "[]" : "h\nh\n";
    const std::string spot =
        sota ? "[{\"timeStamp\": \"2026-12-16T11:00:00\", \"callsign\": \"M0XYZ\", \"associationCode\": \"G\", "
               "\"summitCode\": \"LD-001\", \"activatorCallsign\": \"G4ABC/P\", \"frequency\": \"14.062\", \"mode\": "
               "\"CW\"}]"
             : "h\nh\n20261216,1045,DL1AAA,DL2BBB/P,\"x\",DM/BW-001,14.062,CW,\n";
    // Uses up the silent first poll, so that the spot below is a new one.
    f.poll(ok(body));
    const std::string line = sota ? sotaLines(spot)[0] : gmaLines(spot)[0];
    std::vector<std::string> expected = {(sota ? "SOTA " : "GMA ") + line};
    if (c.alerts)
        expected.push_back(std::string("alert ") + (sota ? "sota" : "gma") + " 1 " + line);
    if (c.calls)
        expected.push_back(std::string("call ") + (sota ? "G4ABC/P" : "DL2BBB/P") + " 0 " + line);
    EXPECT_EQ(f.poll(ok(spot)), expected);
}

// In each row the expected effects equal the switches: one switch neither needs nor blocks the
// other.
const SwitchCase kSwitches[] = {
    {"SotaBothOff", Feed::Sota, false, false, false, false}, {"SotaAlertOnly", Feed::Sota, true, false, true, false},
    {"SotaCallOnly", Feed::Sota, false, true, false, true},  {"SotaBoth", Feed::Sota, true, true, true, true},
    {"GmaBothOff", Feed::Gma, false, false, false, false},   {"GmaAlertOnly", Feed::Gma, true, false, true, false},
    {"GmaCallOnly", Feed::Gma, false, true, false, true},    {"GmaBoth", Feed::Gma, true, true, true, true},
};

// The names become part of the test names, where GoogleTest accepts letters, digits and
// underscores, so a new row must not use blanks or hyphens.
INSTANTIATE_TEST_SUITE_P(Feeds, FeedAlertSwitches, ::testing::ValuesIn(kSwitches),
                         [](const auto& info) { return info.param.name; });

// The mode " ssb " has to lose its blanks and be upper-cased before it is compared with the rule
// "SSB,ON". The call switches stay off, so the expected events are the watch line and the alert.
TEST(FeedPollAlert, AModeInSmallLettersAlertsLikeTheUpperCasedModeItsLineShows)
{
    for (Feed feed : {Feed::Sota, Feed::Gma}) {
        Fixture f(feed);
        f.alerts.sota = f.alerts.gma = true;
        f.alerts.sotaRules = f.alerts.gmaRules = {"SSB,ON", "40M,ON"};
        const bool sota = feed == Feed::Sota;
        f.poll(ok(sota ? "[]" : "h\nh\n"));
        const std::string body =
            sota ? "[{\"timeStamp\": \"2026-12-16T11:00:00\", \"callsign\": \"M0XYZ\", \"associationCode\": \"G\", "
                   "\"summitCode\": \"LD-001\", \"activatorCallsign\": \"G4ABC/P\", \"frequency\": \"7.118\", "
                   "\"mode\": \" ssb \"}]"
                 : "h\nh\n20261216,1045,DL1AAA,DL2BBB/P,\"x\",DM/BW-001,7.118, ssb ,\n";
        const std::string line = sota ? sotaLines(body)[0] : gmaLines(body)[0];
        EXPECT_NE(line.find(" SSB "), std::string::npos) << line;
        EXPECT_EQ(f.poll(ok(body)),
                  (std::vector<std::string>{(sota ? "SOTA " : "GMA ") + line,
                                            std::string("alert ") + (sota ? "sota" : "gma") + " 1 " + line}));
    }
}

// startPoll refuses while an answer is outstanding, so a slow server does not pile up requests.
// Any answer ends the wait, a failed one included; otherwise a single timeout would stop the feed
// for good.
TEST(FeedPollWaiting, ATickWhileAnAnswerIsAwaitedIsSkipped)
{
    Fixture f(Feed::Gma);
    EXPECT_FALSE(f.poller.waiting());
    EXPECT_TRUE(f.poller.startPoll());
    EXPECT_TRUE(f.poller.waiting());
    EXPECT_FALSE(f.poller.startPoll());
    f.poller.answer({false, "timed out", ""});
    EXPECT_FALSE(f.poller.waiting());
    EXPECT_TRUE(f.poller.startPoll());
    f.poller.answer(ok(feedFixture("gma_spots.csv")));
    EXPECT_TRUE(f.poller.startPoll());
}

// The second run must match the first event for event. With all switches on, this also shows that
// the reset brings back the silent first poll and does not merely empty the history.
TEST(FeedPollReset, ForgetsEverythingAndMakesTheNextPollTheFirst)
{
    for (Feed feed : {Feed::Sota, Feed::Gma}) {
        Fixture f(feed);
        switchAllOn(f.alerts);
        const std::string body = feedFixture(feed == Feed::Sota ? "sota_page.html" : "gma_spots.csv");
        const auto first = f.poll(ok(body));
        ASSERT_FALSE(first.empty());
        f.poller.reset();
        EXPECT_TRUE(f.poller.firstPoll());
        EXPECT_TRUE(f.poller.history().place(f.poller.history().size()).empty());
        // The same page again is a first poll: shown silently again.
        EXPECT_EQ(f.poll(ok(body)), first);
    }
}

TEST(FeedPollText, LinesReachTheViewAsUtf8)
{
    Fixture f(Feed::Gma);
    f.poll(ok("h\nh\n"));
    // The comment mixes single-byte characters (fc, df) with letters that are already UTF-8 (c3
    // a9). The former must be converted and the latter left alone. The literal is split before the
    // "e" because a hex escape takes every hex digit that follows, and "\xdfe" would be read as
    // one escape.
    const auto events = f.poll(ok("h\nh\n20261216,1045,DL1AAA,DL2BBB/P,\"Gr\xfc\xdf"
                                  "e \xc3\xa9t\xc3\xa9\",DM/BW-001,7.0,CW,\n"));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].ends_with("Gr\xc3\xbc\xc3\x9f"
                                    "e \xc3\xa9t\xc3\xa9"))
        << events[0];
}

// The text depends on nothing but these inputs: the time is passed in and not read from a clock,
// so the cases give the same result on any day.
struct ToolTipCase {
    const char* name;
    std::int64_t utcSeconds;
    PollOutcome outcome;
    const char* text;
};

std::ostream& operator<<(std::ostream& os, const ToolTipCase& c) { return os << c.name; }

class PollToolTip : public testing::TestWithParam<ToolTipCase> {};

TEST_P(PollToolTip, NamesTheTimeAndTheOutcome)
{
    const ToolTipCase& c = GetParam();
    EXPECT_EQ(pollToolTip(c.utcSeconds, c.outcome), c.text);
}

// 2026-12-16 16:18:59 UTC.
constexpr std::int64_t kAfternoon = 1797437939;

// The rows cover the wording for none, one and several new spots, and a failure with and without a
// reason; without one the brackets are left out too. kAfternoon ends in 59 seconds and still reads
// 16:18, so seconds are dropped, not rounded. The last two rows stand on either side of midnight.
INSTANTIATE_TEST_SUITE_P(
    FeedPoll, PollToolTip,
    testing::Values(
        ToolTipCase{"OkWithNewSpots", kAfternoon, {true, "", 3}, "last poll 16:18 UTC: ok, 3 new spots"},
        ToolTipCase{"OkWithOneSpot", kAfternoon, {true, "", 1}, "last poll 16:18 UTC: ok, 1 new spot"},
        ToolTipCase{"OkWithNothingNew", kAfternoon, {true, "", 0}, "last poll 16:18 UTC: ok, no new spots"},
        ToolTipCase{"TimedOut", kAfternoon + 60, {false, "timed out", 0}, "last poll 16:19 UTC: failed (timed out)"},
        ToolTipCase{
            "Failed", kAfternoon, {false, "Connection refused", 0}, "last poll 16:18 UTC: failed (Connection refused)"},
        ToolTipCase{"FailedWithoutReason", kAfternoon, {false, "", 0}, "last poll 16:18 UTC: failed"},
        ToolTipCase{"Midnight", 1797465600, {true, "", 0}, "last poll 00:00 UTC: ok, no new spots"},
        ToolTipCase{"LastMinuteOfTheDay", 1797465599, {true, "", 0}, "last poll 23:59 UTC: ok, no new spots"}),
    [](const auto& info) { return std::string(info.param.name); });

// The outcome counts the lines shown: the whole history at the first poll,
// the new lines later; a failure keeps its reason.
TEST(FeedPoll, LastOutcomeCountsTheLinesShown)
{
    // The number of recorded events can stand for the number of lines here, because a first poll
    // adds no alert events. The same body again gives 0, and the failure after it replaces the
    // whole outcome, so ok and the count do not linger from the poll before.
    for (Feed feed : {Feed::Sota, Feed::Gma}) {
        SCOPED_TRACE(feed == Feed::Sota ? "SOTA" : "GMA");
        Fixture f(feed);
        const std::string body = feedFixture(feed == Feed::Sota ? "sota_page.html" : "gma_spots.csv");
        const std::size_t first = f.poll(ok(body)).size();
        ASSERT_GT(first, 0u);
        EXPECT_TRUE(f.poller.lastOutcome().ok);
        EXPECT_EQ(f.poller.lastOutcome().newSpots, first);
        f.poll(ok(body));
        EXPECT_EQ(f.poller.lastOutcome().newSpots, 0u);
        f.poll({false, "timed out", ""});
        EXPECT_FALSE(f.poller.lastOutcome().ok);
        EXPECT_EQ(f.poller.lastOutcome().error, "timed out");
        EXPECT_EQ(f.poller.lastOutcome().newSpots, 0u);
    }
}

}  // namespace
}  // namespace korvane
