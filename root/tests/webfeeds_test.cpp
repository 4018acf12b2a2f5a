// The SOTA and GMA polls through the Client: the start-up polls and their
// order, the timer ticks, a poll that waits, failed fetches, the addresses
// polled, the reset by the settings loader, and alerts through the Alerter.
#include "feeds/webfeeds.h"

#include <gtest/gtest.h>

#include "feeds/gma.h"
#include "feeds/sota.h"
#include "feeds/tests/feed_support.h"
#include "startup_rig.h"
#include "support.h"

namespace korvane {
namespace {

using test::gmaLines;
using test::sotaLines;

constexpr const char* kSotaPage = "https://sota.example/spots.php";
constexpr const char* kGmaFile = "https://gma.example/gma_spots.csv";
constexpr const char* kGmaTitle = "German Mountain Award - https://gma.example";

const std::string kSettings = "maxlines=500\nsotaurl=https://sota.example\ngmaurl=https://gma.example\n";
// Every feed alert switched on; CW and SSB on 20 m and 40 m alert.
const std::string kAlertsOn = "sota=on\nsotacall=on\ngma=on\ngmacall=on\nsota=CW,SSB,ON\nsota=20M,40M,ON\n"
                              "gma=CW,SSB,ON\ngma=20M,40M,ON\n";

std::string fixture(const std::string& name) { return test::readSourceFile("feeds/tests/data/" + name); }

std::vector<std::string> reversed(std::vector<std::string> v) { return {v.rbegin(), v.rend()}; }

std::vector<std::string> withTitle(std::vector<std::string> lines)
{
    lines.insert(lines.begin(), kGmaTitle);
    return lines;
}

struct Feeds {
    explicit Feeds(const std::string& settings = kSettings, const std::string& alerts = kAlertsOn)
    {
        h.basicDir(settings, alerts);
    }
    void queueSota(std::string body) { h.replay.http.queue(Replay::kSotaAnswers, std::move(body)); }
    void queueGma(std::string body) { h.replay.http.queue(Replay::kGmaAnswers, std::move(body)); }
    std::size_t deliver() { return h.replay.http.deliverAnswers(); }
    const std::vector<std::string>& requested() { return h.replay.http.requested; }
    std::vector<std::string> sotaWatch() { return h.linesOf(ViewId::MemoSOTAwatch); }
    std::vector<std::string> gmaWatch() { return h.linesOf(ViewId::MemoGMAwatch); }
    FeedPoller& poller(Feed f) { return h.client().webFeeds().poller(f); }

    test::Harness h;
};

struct StartUpCase {
    std::string name;
    std::string sotaFixture;
};

std::ostream& operator<<(std::ostream& os, const StartUpCase& c) { return os << c.name; }

class WebFeedsStartUp : public ::testing::TestWithParam<StartUpCase> {};

TEST_P(WebFeedsStartUp, ShowsEachFeedOnceBottomToTopSotaFirstWithoutAlerts)
{
    Feeds f;
    const std::string sota = fixture(GetParam().sotaFixture);
    const std::string gma = fixture("gma_spots.csv");
    f.queueSota(sota);
    f.queueGma(gma);
    f.h.client().startUp();
    // Nothing is answered inside the start-up, and GMA is asked only once
    // SOTA's answer is in, so its lines always come second.
    EXPECT_EQ(f.requested(), std::vector<std::string>{kSotaPage});
    EXPECT_TRUE(f.sotaWatch().empty());
    EXPECT_EQ(f.gmaWatch(), std::vector<std::string>{kGmaTitle});
    EXPECT_EQ(f.deliver(), 2u);
    EXPECT_EQ(f.requested(), (std::vector<std::string>{kSotaPage, kGmaFile}));

    // A page is read top down, a JSON list newest first: either way the
    // view receives what was remembered last first.
    const auto sotaExpected = reversed(sotaLines(sota));
    ASSERT_EQ(sotaExpected.size(), 3u);
    EXPECT_EQ(f.sotaWatch(), sotaExpected);
    // The file is read from its bottom line up and shown in that order.
    EXPECT_EQ(f.gmaWatch(), withTitle(gmaLines(gma)));
    EXPECT_EQ(f.gmaWatch().back(), "16.12.2026 1045  DL1AAA:         7032 CW     DL2BBB/P     DM/BW-001  Top spot");
    EXPECT_FALSE(f.poller(Feed::Sota).firstPoll());
    EXPECT_FALSE(f.poller(Feed::Gma).firstPoll());
    // The spots there at the first poll never alert, whatever the switches.
    EXPECT_TRUE(f.h.linesOf(ViewId::MemoAlerts).empty());
    EXPECT_TRUE(f.h.replay.sound.requests.empty());
    EXPECT_TRUE(f.h.replay.errors.messages.empty());

    // The next ticks bring the same answers: nothing new.
    f.queueSota(sota);
    f.queueGma(gma);
    f.h.client().pollSota();
    f.h.client().pollGma();
    EXPECT_EQ(f.deliver(), 2u);
    EXPECT_EQ(f.sotaWatch(), sotaExpected);
    EXPECT_EQ(f.gmaWatch(), withTitle(gmaLines(gma)));
}

const StartUpCase kStartUpCases[] = {
    {"SotaPage", "sota_page.html"},
    {"SotaJson", "sota.json"},
};

INSTANTIATE_TEST_SUITE_P(Client, WebFeedsStartUp, ::testing::ValuesIn(kStartUpCases),
                         [](const auto& info) { return info.param.name; });

TEST(WebFeedsStartUp, AFailedFirstFetchChangesNothingAndTheNextSuccessIsTheFirst)
{
    Feeds f;
    int mirrors = 0;
    f.h.client().setMirrorRequest([&] { ++mirrors; });
    f.h.client().startUp();
    // No answer queued: both fetches fail, quietly.
    EXPECT_EQ(f.deliver(), 2u);
    EXPECT_EQ(mirrors, 2);  // each answer came through the entry path
    EXPECT_TRUE(f.sotaWatch().empty());
    EXPECT_EQ(f.gmaWatch(), std::vector<std::string>{kGmaTitle});
    EXPECT_TRUE(f.poller(Feed::Sota).firstPoll());
    EXPECT_TRUE(f.poller(Feed::Gma).firstPoll());
    EXPECT_TRUE(f.h.replay.errors.messages.empty());

    // The next successful fetch is the first poll: shown whole, no alert.
    const std::string page = fixture("sota_page.html");
    const std::string file = fixture("gma_spots.csv");
    f.queueSota(page);
    f.queueGma(file);
    f.h.client().pollSota();
    f.h.client().pollGma();
    f.deliver();
    EXPECT_EQ(f.sotaWatch(), reversed(sotaLines(page)));
    EXPECT_EQ(f.gmaWatch(), withTitle(gmaLines(file)));
    EXPECT_TRUE(f.h.linesOf(ViewId::MemoAlerts).empty());
    EXPECT_TRUE(f.h.replay.sound.requests.empty());
}

TEST(WebFeedsStartUp, NoPollWhenTheSettingsCannotBeRead)
{
    test::Harness h;
    h.client().startUp();
    EXPECT_FALSE(h.replay.errors.messages.empty());
    EXPECT_TRUE(h.replay.http.requested.empty());
    // The timers still poll.
    h.client().pollSota();
    h.client().pollGma();
    EXPECT_EQ(h.replay.http.requested.size(), 2u);
}

TEST(WebFeedsTick, ATickWhileItsFeedsPollWaitsIsSkipped)
{
    Feeds f;
    f.h.client().startUp();
    f.h.client().pollSota();  // SOTA still waits: skipped
    f.h.client().pollGma();   // GMA is free: polls
    EXPECT_EQ(f.requested(), (std::vector<std::string>{kSotaPage, kGmaFile}));
    f.h.client().pollGma();  // GMA now waits: skipped
    EXPECT_EQ(f.requested().size(), 2u);
    EXPECT_TRUE(f.poller(Feed::Sota).waiting());
    EXPECT_TRUE(f.poller(Feed::Gma).waiting());
    // The SOTA answer asks for the start-up's GMA poll, which is skipped
    // since the tick's GMA poll still waits.
    f.deliver();
    EXPECT_EQ(f.requested().size(), 2u);
    EXPECT_FALSE(f.poller(Feed::Sota).waiting());
    EXPECT_FALSE(f.poller(Feed::Gma).waiting());
    f.h.client().pollSota();
    f.h.client().pollGma();
    EXPECT_EQ(f.requested(), (std::vector<std::string>{kSotaPage, kGmaFile, kSotaPage, kGmaFile}));
}

struct AddressCase {
    std::string name;
    std::string settings;
    std::string sota;
    std::string gma;
};

std::ostream& operator<<(std::ostream& os, const AddressCase& c) { return os << c.name; }

class WebFeedsAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WebFeedsAddress, IsTheOnePolled)
{
    const AddressCase& c = GetParam();
    Feeds f(c.settings);
    f.h.client().startUp();
    f.deliver();
    EXPECT_EQ(f.requested(), (std::vector<std::string>{c.sota, c.gma}));
}

const AddressCase kAddressCases[] = {
    {"SpotPageUnderSotaurl", kSettings, kSotaPage, kGmaFile},
    {"SotaapiInsteadOfThePage", kSettings + "sotaapi=https://api.sota.example/api/spots/50/all\n",
     "https://api.sota.example/api/spots/50/all", kGmaFile},
    // The order of the keys does not matter.
    {"SotaapiBeforeSotaurl", "sotaapi=https://api.sota.example/list\n" + kSettings, "https://api.sota.example/list",
     kGmaFile},
    {"EmptySotaapiIsThePage", kSettings + "sotaapi=\n", kSotaPage, kGmaFile},
    {"Defaults", "maxlines=5\n", "https://sotawatch.sota.org.uk/spots.php", "https://www.cqgma.org/gma_spots.csv"},
};

INSTANTIATE_TEST_SUITE_P(Client, WebFeedsAddress, ::testing::ValuesIn(kAddressCases),
                         [](const auto& info) { return info.param.name; });

TEST(WebFeedsAddress, TheExampleConfigurationPollsTheSotaApi)
{
    Feeds f(test::readSourceFile("example/korvane.cfg"));
    EXPECT_EQ(f.h.client().webFeeds().address(Feed::Sota), "https://sotawatch.sota.org.uk/spots.php");  // not loaded
    f.h.client().startUp();
    f.deliver();
    EXPECT_EQ(f.requested(), (std::vector<std::string>{"https://api2.sota.org.uk/api/spots/50/all",
                                                       "https://www.cqgma.org/gma_spots.csv"}));
}

// The settings loader on a start-up of its own: a load alone, without the
// rest of the start-up, is no user's command.
TEST(WebFeedsReset, LoadingTheSettingsForgetsTheHistoriesAndWritesTheTitleAgain)
{
    test::StartUpRig r;
    r.basicDir(kSettings, kAlertsOn);
    const std::string page = fixture("sota_page.html");
    const std::string file = fixture("gma_spots.csv");
    r.http.queue(test::StartUpRig::kSotaAnswers, page);
    r.http.queue(test::StartUpRig::kGmaAnswers, file);
    r.run();
    r.http.deliverAnswers();
    ASSERT_FALSE(r.feeds.poller(Feed::Sota).firstPoll());
    r.startUp.loadSettings();
    for (Feed feed : {Feed::Sota, Feed::Gma}) {
        EXPECT_TRUE(r.feeds.poller(feed).firstPoll());
        const FeedHistory& history = r.feeds.poller(feed).history();
        for (std::size_t p = 1; p <= history.size(); ++p)
            EXPECT_TRUE(history.place(p).empty()) << p;
    }
    EXPECT_EQ(r.linesOf(ViewId::MemoGMAwatch).back(), kGmaTitle);
    // The same answers again are a first poll: every line shown again, silently.
    r.http.queue(test::StartUpRig::kSotaAnswers, page);
    r.http.queue(test::StartUpRig::kGmaAnswers, file);
    r.feeds.pollSota();
    r.feeds.pollGma();
    r.http.deliverAnswers();
    const auto sotaOnce = reversed(sotaLines(page));
    auto sotaTwice = sotaOnce;
    sotaTwice.insert(sotaTwice.end(), sotaOnce.begin(), sotaOnce.end());
    EXPECT_EQ(r.linesOf(ViewId::MemoSOTAwatch), sotaTwice);
    const auto gmaOnce = withTitle(gmaLines(file));
    auto gmaTwice = gmaOnce;
    gmaTwice.insert(gmaTwice.end(), gmaOnce.begin(), gmaOnce.end());
    EXPECT_EQ(r.linesOf(ViewId::MemoGMAwatch), gmaTwice);
    EXPECT_TRUE(r.sound.requests.empty());
}

TEST(WebFeedsAlerts, ANewSpotAlertsWithItsSoundItsAlertsLineAndItsSpelledCall)
{
    Feeds f;
    f.queueSota("[]");
    f.queueGma("h\nh\n");
    f.h.client().startUp();
    f.deliver();
    const std::string sota = "[{\"timeStamp\": \"2026-12-16T11:00:00\", \"callsign\": \"M0XYZ\", \"associationCode\": "
                             "\"G\", \"summitCode\": \"LD-001\", \"activatorCallsign\": \"G4/P\", \"frequency\": "
                             "\"14.062\", \"mode\": \"cw\"}]";
    const std::string gma = "h\nh\n20261216,1045,DL1AAA,DL2B,\"x\",DM/BW-001,7032,SSB,\n";
    f.queueSota(sota);
    f.queueGma(gma);
    f.h.client().pollSota();
    f.h.client().pollGma();
    f.deliver();
    const std::string sotaLine = sotaLines(sota).at(0);
    const std::string gmaLine = gmaLines(gma).at(0);
    EXPECT_EQ(f.sotaWatch(), std::vector<std::string>{sotaLine});
    EXPECT_EQ(f.gmaWatch(), (std::vector<std::string>{kGmaTitle, gmaLine}));
    // One Alerts line each (the spelled call adds none for a web spot).
    EXPECT_EQ(f.h.linesOf(ViewId::MemoAlerts), (std::vector<std::string>{sotaLine, gmaLine}));
    using R = RecordingSoundPlayer::Request;
    EXPECT_EQ(f.h.replay.sound.requests, (std::vector<R>{{"sound/sota.wav", true},
                                                         {"sound/G.wav", true},
                                                         {"sound/4.wav", true},
                                                         {"sound/ss.wav", true},
                                                         {"sound/P.wav", true},
                                                         {"sound/gma.wav", true},
                                                         {"sound/D.wav", true},
                                                         {"sound/L.wav", true},
                                                         {"sound/2.wav", true},
                                                         {"sound/B.wav", true}}));
}

TEST(WebFeedsAlerts, MuteAllKeepsTheAlertsLineButPlaysNothing)
{
    Feeds f;
    f.queueSota("[]");
    f.h.client().startUp();
    f.deliver();
    f.h.client().setMuteAll(true);
    const std::string sota = "[{\"timeStamp\": \"2026-12-16T11:00:00\", \"callsign\": \"M0XYZ\", \"associationCode\": "
                             "\"G\", \"summitCode\": \"LD-001\", \"activatorCallsign\": \"G4ABC\", \"frequency\": "
                             "\"7.032\", \"mode\": \"CW\"}]";
    f.queueSota(sota);
    f.h.client().pollSota();
    f.deliver();
    EXPECT_EQ(f.h.linesOf(ViewId::MemoAlerts), std::vector<std::string>{sotaLines(sota).at(0)});
    EXPECT_TRUE(f.h.replay.sound.requests.empty());
}

// Each answer sets its feed tab's tool tip with the time of the wall clock
// when it came; the other feed's stays.
TEST(WebFeedsToolTips, EachAnswerSetsItsTabsToolTip)
{
    Feeds f;
    const PageIndex sotaPage = pageOf(ViewId::MemoSOTAwatch);
    const PageIndex gmaPage = pageOf(ViewId::MemoGMAwatch);
    const std::string sota = fixture("sota_page.html");
    f.queueSota(sota);
    f.h.client().startUp();
    EXPECT_EQ(f.h.views().toolTip(sotaPage), "");
    f.h.replay.wallClock.seconds = 1797437939;  // 2026-12-16 16:18:59 UTC
    f.deliver();
    EXPECT_EQ(f.h.views().toolTip(sotaPage),
              "last poll 16:18 UTC: ok, " + std::to_string(sotaLines(sota).size()) + " new spots");
    // The GMA file was asked for after the SOTA answer and is not queued.
    EXPECT_EQ(f.h.views().toolTip(gmaPage),
              "last poll 16:18 UTC: failed (no answer queued for " + std::string(kGmaFile) + ")");
    EXPECT_TRUE(f.h.views().takeChanges().pages);

    f.h.replay.wallClock.seconds += 60;
    f.h.client().pollSota();
    f.deliver();
    EXPECT_EQ(f.h.views().toolTip(sotaPage),
              "last poll 16:19 UTC: failed (no answer queued for " + std::string(kSotaPage) + ")");
    EXPECT_EQ(f.h.views().toolTip(gmaPage).substr(0, 21), "last poll 16:18 UTC: ");
}

}  // namespace
}  // namespace korvane
