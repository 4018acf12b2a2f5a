// Every line that reaches the Alerts view becomes a desktop notification
// (notify=on): its summary names the call and band, one per station, band
// and mode within ten minutes, whatever raised the alert.
#include "notify/alertnotifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alerts/tests/spot_lines.h"
#include "support.h"

namespace korvane {
namespace {

using test::spotLine;
using V = std::vector<std::string>;

// One notification as the notifier handed it over. The defaulted equality lets a test compare a
// whole vector of them, order included.
struct Shown {
    std::string summary;
    std::string body;
    bool operator==(const Shown&) const = default;
};

// Lets a failed gtest comparison print the summary and body instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Shown& s) { return out << s.summary << " | " << s.body; }

// Takes the desktop's place and records inside the call itself, so a test can check shown right
// after feeding a line, with no event loop to wait for.
struct RecordingNotifications : DesktopNotifications {
    void notify(const std::string& summary, const std::string& body) override { shown.push_back({summary, body}); }
    std::vector<Shown> shown;
};

// A whole client on the test harness with the recorder as its output. By default it has two
// watched calls and is already started; start = false leaves startUp to a test that has to prepare
// something first.
struct Notified {
    explicit Notified(const std::string& settings = "maxlines=500\nrbndxflood=100\nnotify=on\n",
                      const std::string& alerts = "call=PA3ABC,ALL\ncall=DL1ABC,ALL\n",
                      const std::string& patterns = "", bool start = true)
    {
        h.basicDir(settings, alerts, patterns);
        // Set before startUp, so that alerts raised during the start are recorded as well.
        h.client().setNotifications(&out);
        if (start)
            h.client().startUp();
    }
    // The link delivers raw text, hence the line end. The views hold the line without it, which is
    // why tests compare with the bare line.
    void cluster(const std::string& line) { h.client().onText(LinkId::Cluster, line + "\r\n"); }
    test::Harness h;
    RecordingNotifications out;
};

const std::string kPa = spotLine("14025.0", "PA3ABC", "CQ");

TEST(AlertNotifications, AWatchedCallIsNotifiedWithItsCallBandAndLine)
{
    Notified n;
    n.cluster(kPa);
    EXPECT_EQ(n.out.shown, (std::vector<Shown>{{"Korvane: PA3ABC on 20m", kPa}}));
}

TEST(AlertNotifications, OncePerStationBandAndModeWithinTenMinutes)
{
    Notified n;
    n.cluster(kPa);
    // One minute on, well inside the 600,000 ms window. The two spots that follow are the same
    // station, band and mode group, 14026.0 included, so Alerts grows to three lines while one
    // notification stands.
    n.h.replay.clock.advance(60'000);
    n.cluster(kPa);
    n.cluster(spotLine("14026.0", "PA3ABC", "CQ", "DL8AW"));
    EXPECT_EQ(n.h.linesOf(ViewId::MemoAlerts).size(), 3u);
    EXPECT_EQ(n.out.shown.size(), 1u);
    // Still inside the window, but each differs from the first in one part of the key: 14074.0 FT8
    // in the mode group, 50110.0 in the band. Both are therefore notified.
    const std::string digital = spotLine("14074.0", "PA3ABC", "FT8");
    const std::string sixMetres = spotLine("50110.0", "PA3ABC", "CQ");
    n.cluster(digital);
    n.cluster(sixMetres);
    ASSERT_EQ(n.out.shown.size(), 3u);
    EXPECT_EQ(n.out.shown[1], (Shown{"Korvane: PA3ABC on 20m", digital}));
    EXPECT_EQ(n.out.shown[2], (Shown{"Korvane: PA3ABC on 6m", sixMetres}));
    // The clock now stands 660,000 ms past the first notification and exactly 600,000 ms past its
    // suppressed repeats, so the same line is notified again as the fourth.
    n.h.replay.clock.advance(AlertNotifier::kRepeatMs);
    n.cluster(kPa);
    EXPECT_EQ(n.out.shown.size(), 4u);
}

TEST(AlertNotifications, OffByDefault)
{
    // The settings have no notify= line. The alert must still reach the view, which shows that
    // only the notification is held back.
    Notified n("maxlines=500\n");
    n.cluster(kPa);
    EXPECT_EQ(n.h.linesOf(ViewId::MemoAlerts), V{kPa});
    EXPECT_TRUE(n.out.shown.empty());
}

TEST(AlertNotifications, EveryKindOfAlertLineIsNotified)
{
    // A pattern rule that copies its spots to Alerts, with and without its
    // category's switch, and an RBN spot of a watched call.
    Notified n("maxlines=500\nrbndxflood=100\nnotify=on\n", "iota=on\ncall=OH2XX,ALL\n",
               "IOTA, EU-###,<nosound>,Y\nALERTS, ATNO,<nosound>,Y\n");
    const std::string iota = spotLine("18160.0", "DL8AW/P", "EU-156 Tombelaine Isl.");
    const std::string atno = spotLine("28460.0", "3Y0J", "ATNO");
    const std::string rbn = "DX de EA5WU-#:    7018.3  OH2XX          CW    19 dB  18 WPM  CQ      2259Z";
    n.cluster(iota);
    n.cluster(atno);
    n.h.client().onText(LinkId::Rbn, rbn + "\r\n");
    // The summary keeps the call as spotted, "/P" included, and takes the band from the frequency:
    // 18160.0 gives 17m, 7018.3 gives 40m.
    const std::vector<Shown> expected = {
        {"Korvane: DL8AW/P on 17m", iota}, {"Korvane: 3Y0J on 10m", atno}, {"Korvane: OH2XX on 40m", rbn}};
    EXPECT_EQ(n.out.shown, expected);
}

TEST(AlertNotifications, AWebSpotAlertIsNotified)
{
    Notified n("maxlines=500\nnotify=on\nsotaurl=https://sota.example\n", "sota=on\nsota=CW,20M,ON\n", "", false);
    // The start-up poll finds nothing; the spots of the next poll are new.
    n.h.replay.http.queue(Replay::kSotaAnswers, "[]");
    // Comes after the empty answer is queued, because the start already polls. That is why this
    // test builds Notified with start = false.
    n.h.client().startUp();
    n.h.replay.http.deliverAnswers();
    n.h.replay.http.queue(Replay::kSotaAnswers, test::readSourceFile("feeds/tests/data/sota.json"));
    n.h.client().pollSota();
    n.h.replay.http.deliverAnswers();
    const V alerts = n.h.linesOf(ViewId::MemoAlerts);
    // Has to be an ASSERT: the loop below indexes shown by the positions in alerts.
    ASSERT_EQ(n.out.shown.size(), alerts.size());
    for (std::size_t i = 0; i < alerts.size(); ++i)
        EXPECT_EQ(n.out.shown[i].body, alerts[i]);
    // Two empty lists would pass the checks above; this rules that out and guards the access to
    // shown[0].
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(n.out.shown[0].summary, "Korvane: G4ABC/P on 20m");
}

TEST(AlertNotifications, FailureIsToldOnceInTheDxView)
{
    Notified n;
    // Reported straight to the client, as the recorder itself never fails. The second report must
    // add no further line to the view.
    n.h.client().notificationsFailed("no notification service");
    n.h.client().notificationsFailed("no notification service");
    const V dx = n.h.linesOf(ViewId::MemoDX);
    EXPECT_EQ(std::count(dx.begin(), dx.end(), "*** desktop notifications: no notification service; none is shown"), 1);
}

// The notifier on a view of its own: lines of spots it never saw are cut
// from the line itself.
TEST(AlertNotifierAlone, LinesOfSpotsNotRememberedAreCutFromTheLine)
{
    ViewModel views;
    views.setCap(100);
    bool on = true;
    std::int64_t now = 0;
    // Both on and the clock are read through references, so the test can switch the setting later.
    // now stays 0, which keeps the whole test inside one repeat window.
    AlertNotifier notifier(views, on, [&] { return now; });
    RecordingNotifications out;
    notifier.setOutput(&out);
    const std::string spot = spotLine("144300.0", "OE5CCC", "CQ");
    // Appended without a call to spotted, so nothing is remembered and the call and band have to
    // come from the text: 144300.0 gives 2m.
    views.append(ViewId::MemoAlerts, spot);
    views.append(ViewId::MemoAlerts, "not a spot line");
    views.append(ViewId::MemoAlerts, "not a spot line");
    notifier.look();
    // Three lines make two notifications: a line with no call to find gets the bare summary
    // "Korvane", and its identical repeat is held back.
    EXPECT_EQ(out.shown, (std::vector<Shown>{{"Korvane: OE5CCC on 2m", spot}, {"Korvane", "not a spot line"}}));
    // Lines added while it is off are passed over, also when it is on again.
    on = false;
    // The look while off already moves past this line, so the look after switching on finds
    // nothing new and the count stays at 2.
    views.append(ViewId::MemoAlerts, spotLine("7025.0", "K1AB", "CQ"));
    notifier.look();
    on = true;
    notifier.look();
    EXPECT_EQ(out.shown.size(), 2u);
}

TEST(AlertNotifierAlone, BandNames)
{
    // Bare numbers gain an "m", labels that carry a unit are only put in lower case ("6M" gives
    // "6m"), and "UHF" stays as it is.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"2200", "2200m"}, {"160", "160m"}, {"20", "20m"},    {"6M", "6m"},
        {"4M", "4m"},      {"2M", "2m"},    {"70CM", "70cm"}, {"UHF", "UHF"},
    };
    for (const auto& [label, name] : cases)
        EXPECT_EQ(AlertNotifier::bandName(label), name);
}

}  // namespace
}  // namespace korvane
