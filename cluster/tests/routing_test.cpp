/*
 * Checks how one spot is sent on to views, alerts and sounds by calling the router's three steps
 * directly: pattern rules into category views, the kHz value into band views, and the sound for
 * the last spot. Each test builds a fresh Routing, sets rules and switches on it, makes a spot,
 * calls the router and then compares view lines, sound requests or file reads. The caller owns the
 * RouteGuards object, so passing the same one to several calls plays the part of one chunk. Two
 * tables hold the expected category and band behaviour and drive the parameterized tests.
 */
#include "cluster/routing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "alerts/tests/spot_lines.h"
#include "base/text.h"
#include "config/settings.h"
#include "refs/refs.h"
#include "replay/fakes.h"
#include "support.h"

namespace korvane {
namespace {

using test::spot;
using Request = RecordingSoundPlayer::Request;
using V = std::vector<std::string>;

// Files that remember which paths were read, so that the reference lookups
// behind the enrichment seams can be seen from outside.
class CountingFiles : public MemoryFiles {
public:
    // The path is recorded before the lookup, so an attempt counts even when there is no such
    // file. The enrichment test needs this, since it adds no files of its own.
    std::optional<std::string> read(const std::string& path) override
    {
        reads.push_back(path);
        return MemoryFiles::read(path);
    }
    // Paths stay in reading order with duplicates kept, so a second read of the same file shows up
    // in a count.
    std::vector<std::string> reads;
};

// A router of its own with the alerter and references it routes to, on
// recording ports; the tests set the rules and switches it reads.
struct Routing {
    // The cap is far above what these tests write, so that expected line counts do not depend on
    // it.
    Routing() { views.setCap(100000); }

    V lines(ViewId id)
    {
        const auto& l = views.view(id).lines();
        return {l.begin(), l.end()};
    }
    // Each line is upper-cased before it is parsed, so "iota,xpat,iota,y" acts as
    // "IOTA,XPAT,IOTA,Y". Rules are appended, so a second call adds to the first instead of
    // replacing it.
    void rules(std::initializer_list<std::string_view> lines)
    {
        for (auto l : lines)
            patternRules.push_back(parsePatternRule(upperCased(l)));
    }
    const std::vector<Request>& sounds() { return sound.requests; }
    // Views other than the log, DX and given ones that hold any line.
    std::vector<std::string_view> otherViewsWritten(std::initializer_list<ViewId> allowed)
    {
        std::vector<std::string_view> names;
        for (const auto& v : viewCatalogue()) {
            // MemoProto takes the trace of the rule checks, twelve lines for two rules. Without
            // this exception nearly every call of routePattern with rules would count as writing
            // another view.
            if (v.id == ViewId::MemoProto || std::find(allowed.begin(), allowed.end(), v.id) != allowed.end())
                continue;
            // The GMA watch view holds its heading from the start.
            if (v.id == ViewId::MemoGMAwatch)
                continue;
            if (views.view(v.id).size() > 0)
                names.push_back(v.name);
        }
        return names;
    }

    // The order of the members matters: they are constructed from top to bottom, and alerter, refs
    // and router are built from the members above them. The tests change rules, switches and
    // settings after construction and expect the router to see the new values.
    CountingFiles files;
    RecordingSoundPlayer sound;
    RecordingErrorReport errors;
    ViewModel views;
    MainSettings settings;
    std::vector<PatternRule> patternRules;
    AlertConfig alerts;
    Alerter alerter{sound, views, alerts};
    // The enrichment test sets settings.iotafile only after this object exists and still expects
    // that file to be read, so the name must not be fixed at construction.
    References refs{views, files, errors, settings.iotafile};
    ClusterRouter router{views, patternRules, alerts, alerter, refs};
};

// ---- The category table, row by row ----

struct CategoryRow {
    std::string_view category;
    // Empty for ALERTS, which has no category view and can write only to the Alerts view.
    std::optional<ViewId> view;
    // True when the category acts once for each RouteGuards object. False when each matching rule
    // acts again, even for the same spot.
    bool guarded;
    bool AlertConfig::*alertSwitch;  // nullptr: no switch
};

// Lets GoogleTest print the category in a failure message instead of the raw bytes of the row.
std::ostream& operator<<(std::ostream& os, const CategoryRow& r) { return os << r.category; }

// A category whose guard, view or switch changes in the router needs the same change in its row
// here, because all the CategoryTable tests take their expectations from it.
const CategoryRow kCategoryRows[] = {
    {"DIGITAL", ViewId::MemoDigi, false, nullptr},         {"AURORA", ViewId::MemoAurora, true, &AlertConfig::aurora},
    {"COTA", ViewId::MemoCOTA, true, &AlertConfig::cota},  {"EME", ViewId::MemoEME, false, &AlertConfig::eme},
    {"SAT", ViewId::MemoSAT, true, &AlertConfig::sat},     {"RDA", ViewId::MemoRDA, true, &AlertConfig::rda},
    {"IOTA", ViewId::MemoIOTA, true, &AlertConfig::iota},  {"MS", ViewId::MemoMS, false, &AlertConfig::ms},
    {"SOTA", ViewId::MemoSOTA, false, &AlertConfig::sota}, {"GMA", ViewId::MemoGMA, false, &AlertConfig::gma},
    {"WFF", ViewId::MemoWFF, true, &AlertConfig::wff},     {"WLOTA", ViewId::MemoWLOTA, false, &AlertConfig::wlota},
    {"ALERTS", std::nullopt, false, &AlertConfig::alert},
};

// Every spot of these tests is from a call the RDA row accepts.
const std::string kCall = "UE9WFJ";

class CategoryTable : public ::testing::TestWithParam<CategoryRow> {
protected:
    // The fixed sound name SND is why the tests expect "sound/SND.wav". The last field, Y or N,
    // says whether the line also goes to Alerts.
    std::string rule(std::string_view toAlerts) const
    {
        return std::string(GetParam().category) + ",XPAT,SND," + std::string(toAlerts);
    }
    // Does nothing for DIGITAL, whose switch pointer is null, so that row runs the same as with
    // switches off.
    void switchOn(Routing& r) const
    {
        if (GetParam().alertSwitch)
            r.alerts.*GetParam().alertSwitch = true;
    }
    V viewLines(Routing& r) const { return GetParam().view ? r.lines(*GetParam().view) : V{}; }
    // The expected counterpart of viewLines. Both give an empty list for a row without a view, so
    // one comparison also serves ALERTS.
    V once(const ClusterSpot& s) const { return GetParam().view ? V{s.line} : V{}; }
};

TEST_P(CategoryTable, SwitchOffPutsTheLineIntoItsViewOnly)
{
    Routing r;
    r.rules({rule("N")});
    RouteGuards g;
    const ClusterSpot s = spot("14020.0", kCall, "XPAT");
    r.router.routePattern(s, g);

    EXPECT_EQ(viewLines(r), once(s));
    EXPECT_TRUE(r.lines(ViewId::MemoAlerts).empty());
    EXPECT_TRUE(r.sounds().empty());
    // A row with a view may write that view and no other; ALERTS with N must leave them all empty.
    if (GetParam().view) {
        EXPECT_TRUE(r.otherViewsWritten({*GetParam().view}).empty());
    } else {
        EXPECT_TRUE(r.otherViewsWritten({}).empty());
    }
}

// With the switch off, Y still brings the line to Alerts, but the sound belongs to the alert
// handler and must not be requested.
TEST_P(CategoryTable, SwitchOffWithToAlertsAppendsToAlertsDirectly)
{
    Routing r;
    r.rules({rule("Y")});
    RouteGuards g;
    const ClusterSpot s = spot("14020.0", kCall, "XPAT");
    r.router.routePattern(s, g);

    EXPECT_EQ(viewLines(r), once(s));
    EXPECT_EQ(r.lines(ViewId::MemoAlerts), V{s.line});
    EXPECT_TRUE(r.sounds().empty());
}

// With the switch on, the sound is requested for both Y and N; the last field decides only about
// the Alerts line. For IOTA with N this gives one view line, one sound and an empty Alerts view.
TEST_P(CategoryTable, SwitchOnCallsTheAlertHandler)
{
    for (std::string_view toAlerts : {"Y", "N"}) {
        SCOPED_TRACE(toAlerts);
        Routing r;
        r.rules({rule(toAlerts)});
        switchOn(r);
        RouteGuards g;
        const ClusterSpot s = spot("14020.0", kCall, "XPAT");
        r.router.routePattern(s, g);

        EXPECT_EQ(viewLines(r), once(s));
        const bool toAlertsSet = toAlerts == "Y";
        if (GetParam().alertSwitch) {
            EXPECT_EQ(r.sounds(), (std::vector<Request>{{"sound/SND.wav", true}}));
        } else {
            // DIGITAL has no switch: never a sound, the line goes straight to Alerts.
            EXPECT_TRUE(r.sounds().empty());
        }
        EXPECT_EQ(r.lines(ViewId::MemoAlerts), toAlertsSet ? V{s.line} : V{});
    }
}

TEST_P(CategoryTable, TwoMatchingRulesActOncePerGuard)
{
    // Both rules match the same spot. EME has no guard and gives two view lines, two alerts and
    // two sounds. IOTA closes its guard at the first rule and gives one of each. DIGITAL gives two
    // lines and two alerts but no sound.
    Routing r;
    r.rules({rule("Y"), rule("Y")});
    switchOn(r);
    RouteGuards g;
    const ClusterSpot s = spot("14020.0", kCall, "XPAT");
    r.router.routePattern(s, g);

    const std::size_t times = GetParam().guarded ? 1 : 2;
    if (GetParam().view) {
        EXPECT_EQ(r.lines(*GetParam().view), V(times, s.line));
    }
    EXPECT_EQ(r.lines(ViewId::MemoAlerts).size(), times);
    EXPECT_EQ(r.sounds().size(), GetParam().alertSwitch ? times : 0u);
}

// The guard belongs to the RouteGuards object and not to the spot: a different spot routed with
// the same guards is also kept out of a guarded view.
TEST_P(CategoryTable, GuardLastsForTheChunk)
{
    Routing r;
    r.rules({rule("N")});
    RouteGuards g;
    const ClusterSpot first = spot("14020.0", kCall, "XPAT ONE");
    const ClusterSpot second = spot("14021.0", kCall, "XPAT TWO");
    r.router.routePattern(first, g);
    r.router.routePattern(second, g);

    if (!GetParam().view)
        return;
    if (GetParam().guarded) {
        EXPECT_EQ(r.lines(*GetParam().view), V{first.line});
    } else {
        EXPECT_EQ(r.lines(*GetParam().view), (V{first.line, second.line}));
    }

    // Fresh guards take the next spot again.
    RouteGuards fresh;
    // A guarded view now holds first and second; an unguarded one holds first, second and second
    // again.
    r.router.routePattern(second, fresh);
    EXPECT_EQ(r.lines(*GetParam().view).back(), second.line);
}

TEST_P(CategoryTable, NoMatchDoesNothing)
{
    // The rule has Y and the switch is on, so a false match would show in the Alerts view as well
    // as in the category view.
    Routing r;
    r.rules({rule("Y")});
    switchOn(r);
    RouteGuards g;
    r.router.routePattern(spot("14020.0", kCall, "NOTHING"), g);
    EXPECT_TRUE(r.otherViewsWritten({}).empty());
    EXPECT_TRUE(r.sounds().empty());
}

// GoogleTest accepts only letters, digits and underscores in these names, so a new category must
// keep to them.
INSTANTIATE_TEST_SUITE_P(Rows, CategoryTable, ::testing::ValuesIn(kCategoryRows),
                         [](const auto& info) { return std::string(info.param.category); });

// ---- Guards and conditions across rows ----

TEST(PatternRouting, RdaOnlyForCallsFromTheUAndRBlocks)
{
    // Only the start of the call counts: R9/DL1X is accepted for its R, although a German call
    // follows the slash.
    for (std::string_view call : {"UA3ZBK", "RX9WN", "R9/DL1X"}) {
        Routing r;
        r.rules({"RDA,XPAT,RDA,N"});
        RouteGuards g;
        r.router.routePattern(spot("7020.0", call, "XPAT"), g);
        EXPECT_EQ(r.lines(ViewId::MemoRDA).size(), 1u) << call;
    }
    // The empty call must be refused without trouble, and "ua3zbk" shows that the letter is
    // compared with its case. The switch and Y are set so that a wrongly accepted call would also
    // show as an alert and a sound.
    for (std::string_view call : {"DL8AW", "EU1A", "4K9W", "", "ua3zbk"}) {
        Routing r;
        r.rules({"RDA,XPAT,RDA,Y"});
        r.alerts.rda = true;
        RouteGuards g;
        r.router.routePattern(spot("7020.0", call, "XPAT"), g);
        EXPECT_TRUE(r.lines(ViewId::MemoRDA).empty()) << call;
        EXPECT_TRUE(r.lines(ViewId::MemoAlerts).empty()) << call;
        EXPECT_TRUE(r.sounds().empty()) << call;
        // The guard stays open for the next spot.
        EXPECT_TRUE(g.rda) << call;
    }
}

TEST(PatternRouting, SatClosesTheRdaGuard)
{
    // RS44 begins with R, so the RDA condition on the call is met and only the order of the rules
    // decides.
    const ClusterSpot s = spot("145900.0", "RS44", "XPAT");
    {
        Routing r;
        r.rules({"SAT,XPAT,SAT,N", "RDA,XPAT,RDA,N"});
        RouteGuards g;
        r.router.routePattern(s, g);
        EXPECT_EQ(r.lines(ViewId::MemoSAT), V{s.line});
        EXPECT_TRUE(r.lines(ViewId::MemoRDA).empty());
    }
    {
        // With RDA first, its guard is still open when its rule is reached, and SAT then takes the
        // line as well.
        Routing r;
        r.rules({"RDA,XPAT,RDA,N", "SAT,XPAT,SAT,N"});
        RouteGuards g;
        r.router.routePattern(s, g);
        EXPECT_EQ(r.lines(ViewId::MemoSAT), V{s.line});
        EXPECT_EQ(r.lines(ViewId::MemoRDA), V{s.line});
    }
}

// The example rules name RDA before SAT, as their comment says: a spot that
// both take shows in both views.
TEST(PatternRouting, ExampleRulesPutAnRdaSatelliteSpotIntoBothViews)
{
    Routing r;
    r.patternRules = readPatterns(test::readSourceFile("example/krpattern.cfg")).rules;
    RouteGuards g;
    const ClusterSpot s = spot("145900.0", "RS44", "SAT RDA MO-07");
    r.router.routePattern(s, g);
    // Only the first line is compared, because a reference line may follow the spot line in this
    // view.
    EXPECT_EQ(r.lines(ViewId::MemoRDA).front(), s.line);
    EXPECT_EQ(r.lines(ViewId::MemoSAT), V{s.line});
}

TEST(PatternRouting, CategoryComparedExactly)
{
    Routing r;
    // The first category keeps the space before its comma, so it is "IOTA " and not "IOTA", and
    // FOO is no category at all.
    r.rules({"IOTA , XPAT, IOTA, Y", "FOO,XPAT,FOO,Y", "iota,xpat,iota,y"});
    r.alerts.iota = true;
    RouteGuards g;
    const ClusterSpot s = spot("14260.0", "EA8/DL1X", "XPAT");
    r.router.routePattern(s, g);
    // Only the third rule routes: its line was upper-cased at load.
    EXPECT_EQ(r.lines(ViewId::MemoIOTA), V{s.line});
    EXPECT_EQ(r.lines(ViewId::MemoAlerts), V{s.line});
    EXPECT_EQ(r.sounds(), (std::vector<Request>{{"sound/IOTA.wav", true}}));
}

// SOTA and ALERTS both carry Y, so the same line stands twice in Alerts, while DIGITAL with N adds
// none. The order of the two sounds shows that the rules are applied from top to bottom.
TEST(PatternRouting, RulesActInFileOrderAcrossCategories)
{
    Routing r;
    r.rules({"SOTA,/P ,SOTA,Y", "DIGITAL,FT#,DIGI,N", "ALERTS,DXPEDITION,ALERT,Y"});
    r.alerts.sota = true;
    r.alerts.alert = true;
    RouteGuards g;
    const ClusterSpot s = spot("14074.0", "OT6V/P", "FT8 DXPEDITION /P");
    r.router.routePattern(s, g);
    EXPECT_EQ(r.lines(ViewId::MemoSOTA), V{s.line});
    EXPECT_EQ(r.lines(ViewId::MemoDigi), V{s.line});
    EXPECT_EQ(r.lines(ViewId::MemoAlerts), (V{s.line, s.line}));
    EXPECT_EQ(r.sounds(), (std::vector<Request>{{"sound/SOTA.wav", true}, {"sound/ALERT.wav", true}}));
}

TEST(PatternRouting, NoRulesNoRouting)
{
    Routing r;
    RouteGuards g;
    r.router.routePattern(spot("14260.0", "EA8/DL1X", "IOTA AF-004"), g);
    EXPECT_TRUE(r.otherViewsWritten({}).empty());
    // The trace is written for each rule, so without rules the log view stays empty too.
    EXPECT_TRUE(r.lines(ViewId::MemoProto).empty());
}

TEST(PatternRouting, TraceOnlyWhileProtoShown)
{
    Routing r;
    r.rules({"IOTA, EU-###,IOTA,Y", "SOTA,/P ,SOTA,N"});
    RouteGuards g;
    r.router.routePattern(spot("14260.0", "SV1OML", "CQ"), g);
    // Six trace lines for each of the two rules.
    EXPECT_EQ(r.lines(ViewId::MemoProto).size(), 12u);

    // Here the spot matches the IOTA rule, which shows that hiding the log page stops the trace
    // but not the routing.
    Routing hidden;
    hidden.views.hidePage(pageOf(ViewId::MemoProto));
    hidden.rules({"IOTA, EU-###,IOTA,Y", "SOTA,/P ,SOTA,N"});
    RouteGuards g2;
    const ClusterSpot s = spot("14260.0", "SV1OML", "IOTA EU-005");
    hidden.router.routePattern(s, g2);
    EXPECT_EQ(hidden.lines(ViewId::MemoIOTA).front(), s.line);
    EXPECT_EQ(hidden.views.view(ViewId::MemoProto).appendedTotal(), 0u);
}

// The enrichment runs right after the append, once per guard opening: its
// reference lookup reads the data file once, and the spot line comes first.
TEST(PatternRouting, EnrichmentFollowsTheViewLineOncePerGuard)
{
    struct Row {
        std::string_view category;
        ViewId view;
        std::string_view dataFile;
    };
    const Row rows[] = {
        {"IOTA", ViewId::MemoIOTA, "files/iota.txt"},
        {"WFF", ViewId::MemoWFF, "files/wff.csv"},
        {"RDA", ViewId::MemoRDA, "files/rda_eng.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.category);
        Routing r;
        // The IOTA file name comes from the settings and is looked up below files/; the names for
        // WFF and RDA are expected without any setting.
        r.settings.iotafile = "iota.txt";
        const std::string cat(row.category);
        // Both rules match the line, one by REF and the other by its hyphen. With two spots that
        // makes four matches, and the guard must let only the first of them look up the reference.
        r.rules({cat + ",REF,X,N", cat + ",-,X,N"});
        RouteGuards g;
        const ClusterSpot s = spot("14260.0", "UA3ZBK", "REF EU-005 RDA MO-07 RFF-0123");
        r.router.routePattern(s, g);
        r.router.routePattern(spot("14261.0", "UA3ZBK", "REF EU-005 RDA MO-07 RFF-0123"), g);

        ASSERT_FALSE(r.lines(row.view).empty());
        EXPECT_EQ(r.lines(row.view).front(), s.line);
        EXPECT_EQ(std::count(r.files.reads.begin(), r.files.reads.end(), row.dataFile), 1);
    }
}

// ---- Band routing ----

struct BandCase {
    std::int32_t kHz;
    std::optional<ViewId> view;
    // The band name as written in the second field of a watched call entry. Up to 10 m it is a
    // bare number, and from 6 m on it carries its unit.
    std::string_view label;
};

std::ostream& operator<<(std::ostream& os, const BandCase& c) { return os << c.kHz; }

// All band views are checked for each case, so a line that lands in two bands fails.
const ViewId kBandViews[] = {
    ViewId::Memo2200m, ViewId::Memo160m, ViewId::Memo80m,  ViewId::Memo60m, ViewId::Memo40m, ViewId::Memo30m,
    ViewId::Memo20m,   ViewId::Memo17m,  ViewId::Memo15m,  ViewId::Memo12m, ViewId::Memo10m, ViewId::Memo6m,
    ViewId::Memo4m,    ViewId::Memo2m,   ViewId::Memo70cm, ViewId::MemoUHF,
};

class BandRouting : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandRouting, PutsTheLineIntoOneBandViewAndChecksWatchedCalls)
{
    const BandCase& c = GetParam();
    Routing r;
    // One entry for every band, one for the expected label: a routed spot
    // alerts twice.
    r.alerts.watchedCalls = {"VP8,ALL", "VP8," + std::string(c.label.empty() ? "NONE" : c.label)};
    // The text frequency 1.0 is only a filler. The band comes from kHz, which is set by hand next
    // so that zero, negative and very large values can be tried.
    ClusterSpot s = spot("1.0", "VP8PJ", "CQ");
    s.kHz = c.kHz;
    r.router.routeBand(s);

    for (ViewId v : kBandViews) {
        SCOPED_TRACE(viewSpec(v).name);
        // An empty optional equals no view, so a frequency outside the bands expects every band
        // view to be empty.
        EXPECT_EQ(r.lines(v), c.view == v ? V{s.line} : V{});
    }
    // For 14000 the entries are "VP8,ALL" and "VP8,20", and both must match, which proves the
    // label passed to the alerter. Outside the bands even the ALL entry stays silent, because
    // watched calls are checked only for a spot that has a band.
    EXPECT_EQ(r.lines(ViewId::MemoAlerts), (c.view ? V{s.line, s.line} : V{}));
    // Without a band, value_or merely repeats the Alerts view, so nothing else is allowed.
    EXPECT_TRUE(r.otherViewsWritten({ViewId::MemoAlerts, c.view.value_or(ViewId::MemoAlerts)}).empty());
}

// Each limit is tried on both sides. The lower limit itself belongs to the band for 40, 20, 15 and
// 10 m, as 7000 does, but not for the others: 10000 has no band and 10001 is 30 m. The upper
// limits are left out, so 14999 is 20 m and 15000 is nothing. UHF has no upper limit short of the
// largest 32-bit value.
const BandCase kBandCases[] = {
    {0, std::nullopt, ""},
    {-14000, std::nullopt, ""},
    {130, std::nullopt, ""},
    {131, ViewId::Memo2200m, "2200"},
    {139, ViewId::Memo2200m, "2200"},
    {140, std::nullopt, ""},
    {1000, std::nullopt, ""},
    {1001, ViewId::Memo160m, "160"},
    {1999, ViewId::Memo160m, "160"},
    {2000, std::nullopt, ""},
    {3000, std::nullopt, ""},
    {3001, ViewId::Memo80m, "80"},
    {3999, ViewId::Memo80m, "80"},
    {4000, std::nullopt, ""},
    {5000, std::nullopt, ""},
    {5001, ViewId::Memo60m, "60"},
    {5999, ViewId::Memo60m, "60"},
    {6000, std::nullopt, ""},
    {6999, std::nullopt, ""},
    {7000, ViewId::Memo40m, "40"},
    {7999, ViewId::Memo40m, "40"},
    {8000, std::nullopt, ""},
    {10000, std::nullopt, ""},
    {10001, ViewId::Memo30m, "30"},
    {10999, ViewId::Memo30m, "30"},
    {11000, std::nullopt, ""},
    {13999, std::nullopt, ""},
    {14000, ViewId::Memo20m, "20"},
    {14999, ViewId::Memo20m, "20"},
    {15000, std::nullopt, ""},
    {18000, std::nullopt, ""},
    {18001, ViewId::Memo17m, "17"},
    {18999, ViewId::Memo17m, "17"},
    {19000, std::nullopt, ""},
    {20999, std::nullopt, ""},
    {21000, ViewId::Memo15m, "15"},
    {21999, ViewId::Memo15m, "15"},
    {22000, std::nullopt, ""},
    {24500, std::nullopt, ""},
    {24501, ViewId::Memo12m, "12"},
    {25499, ViewId::Memo12m, "12"},
    {25500, std::nullopt, ""},
    {27999, std::nullopt, ""},
    {28000, ViewId::Memo10m, "10"},
    {29999, ViewId::Memo10m, "10"},
    {30000, std::nullopt, ""},
    {49000, std::nullopt, ""},
    {49001, ViewId::Memo6m, "6M"},
    {50999, ViewId::Memo6m, "6M"},
    {51000, std::nullopt, ""},
    {69000, std::nullopt, ""},
    {69001, ViewId::Memo4m, "4M"},
    {70999, ViewId::Memo4m, "4M"},
    {71000, std::nullopt, ""},
    {143000, std::nullopt, ""},
    {143001, ViewId::Memo2m, "2M"},
    {148999, ViewId::Memo2m, "2M"},
    {149000, std::nullopt, ""},
    {420000, std::nullopt, ""},
    {420001, ViewId::Memo70cm, "70CM"},
    {449999, ViewId::Memo70cm, "70CM"},
    {450000, std::nullopt, ""},
    {450001, ViewId::MemoUHF, "UHF"},
    {10368000, ViewId::MemoUHF, "UHF"},
    {2147483647, ViewId::MemoUHF, "UHF"},
};

INSTANTIATE_TEST_SUITE_P(Bounds, BandRouting, ::testing::ValuesIn(kBandCases), [](const auto& info) {
    const auto k = info.param.kHz;
    // A minus sign is not allowed in a test name, so -14000 becomes "minus14000".
    return k < 0 ? "minus" + std::to_string(-k) : std::to_string(k);
});

TEST(BandRouting, WatchedCallAlertIsOfACluster)
{
    // Kind 1: the Alerts line is written, and "Mute RBN" does not silence it.
    Routing r;
    r.alerter.setMuteRbn(true);
    // The entry asks for CW although the spot's comment names no mode, so the match cannot rest on
    // a mode word in the comment.
    r.alerts.watchedCalls = {"E51,80,CW"};
    const ClusterSpot s = spot("3525.0", "E51DWC", "cq up");
    r.router.routeBand(s);
    EXPECT_EQ(r.lines(ViewId::Memo80m), V{s.line});
    EXPECT_EQ(r.lines(ViewId::MemoAlerts), V{s.line});
    // A watched call is spelled, one sound for each character: E51DWC gives six, and the first is
    // E.
    ASSERT_EQ(r.sounds().size(), 6u);
    EXPECT_EQ(r.sounds().front(), (Request{"sound/E.wav", true}));
}

// ---- Spot sound ----

struct SoundCase {
    std::string_view name;
    // False puts a line feed before the text, so the line no longer begins like a spot.
    bool lineIsSpot;
    bool dx;
    bool muteAll;
    bool muteRbn;
    bool plays;
};

TEST(SpotSound, PlaysForASpotLineWithDxOnAndNotMuted)
{
    // Each case after the first differs from "Plays" in one flag, so a failure points at one
    // condition. The RBN mute must change nothing, since the spot is from a cluster.
    const SoundCase cases[] = {
        {"Plays", true, true, false, false, true},          {"MuteRbnDoesNotSilence", true, true, false, true, true},
        {"DxOff", true, false, false, false, false},        {"MuteAll", true, true, true, false, false},
        {"NotASpotLine", false, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Routing r;
        r.alerts.dx = c.dx;
        r.alerter.setMuteAll(c.muteAll);
        r.alerter.setMuteRbn(c.muteRbn);
        ClusterSpot s = spot("14020.0", "OR2M", "CW");
        if (!c.lineIsSpot)
            s.line = "\n" + s.line;  // a later line of a chunk begins with its line feed
        r.router.spotSound(s);
        // The dx sound is requested without waiting, unlike the category and spelling sounds.
        const auto expected = c.plays ? std::vector<Request>{{"sound/dx.wav", false}} : std::vector<Request>{};
        EXPECT_EQ(r.sounds(), expected);
    }
}

TEST(SpotSound, EmptyLastSpotIsSilent)
{
    Routing r;
    r.alerts.dx = true;
    // A default spot has an empty line. The dx switch is on, so the silence comes from the missing
    // spot text and not from the configuration.
    r.router.spotSound(ClusterSpot{});
    EXPECT_TRUE(r.sounds().empty());
}

}  // namespace
}  // namespace korvane
