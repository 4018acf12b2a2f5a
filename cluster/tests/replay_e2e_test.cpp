// A recorded cluster session replayed in the example working directory: the
// example settings, pattern rules, alert configuration and reference data
// decide every view, alert and sound.
//
// session-awards.txt holds real spot lines (from cluster-spots.txt: lines 2,
// 3, 18, 52, 41, 44, 4, 36, 22) and, between them, lines written for this
// test in the same columns, one for each pattern category that the real
// lines do not reach (SOTA, WFF with a known reference, IOTA EU-005, RDA,
// GMA, COTA, AURORA, EME, SAT, MS, WLOTA, ALERTS) and two watched calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "base/text.h"
#include "base/textfile.h"
#include "replay/replay.h"
#include "support.h"

namespace korvane {
namespace {

using V = std::vector<std::string>;

const char* const kSession = "cluster/tests/data/session-awards.txt";

// The session's lines as the views show them (without their BEL bytes).
V sessionLines()
{
    const std::string text = test::readSourceFile(kSession);
    V lines;
    for (std::string_view l : splitLines(text)) {
        std::string shown;
        for (char c : l)
            if (c != '\a')
                shown += c;
        lines.push_back(shown);
    }
    return lines;
}

struct ExampleRun {
    explicit ExampleRun(ReplayOptions options = {}) : files(test::sourcePath("example")), replay(files)
    {
        options.clusterFile = test::sourcePath(kSession);
        ok = runReplay(replay, options, error);
    }
    V lines(ViewId id)
    {
        const auto& l = replay.client.views().view(id).lines();
        return {l.begin(), l.end()};
    }
    // Sound requests as "file" or "file (no wait)".
    V sounds()
    {
        V s;
        for (const auto& r : replay.sound.requests)
            s.push_back(r.file + (r.wait ? "" : " (no wait)"));
        return s;
    }

    DiskFiles files;
    Replay replay;
    std::string error;
    bool ok = false;
};

// Lines of the session by number, counted from 1.
V pick(const V& all, std::initializer_list<int> numbers)
{
    V out;
    for (int n : numbers)
        out.push_back(all.at(static_cast<std::size_t>(n - 1)));
    return out;
}

TEST(ReplayExample, ExampleRulesUseKnownCategoriesAndShippedSounds)
{
    ExampleRun run;
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_TRUE(run.replay.errors.messages.empty());
    const auto& rules = run.replay.client.rules();
    ASSERT_GE(rules.size(), 30u);

    const std::set<std::string> categories = {"DIGITAL", "AURORA", "COTA", "EME", "SAT",   "RDA",   "IOTA",
                                              "MS",      "SOTA",   "GMA",  "WFF", "WLOTA", "ALERTS"};
    const std::set<std::string> sounds = {"IOTA",   "WFF", "RDA", "COTA", "SOTA", "GMA",   "WLOTA",
                                          "AURORA", "EME", "SAT", "MS",   "DIGI", "ALERT", "<NOSOUND>"};
    std::set<std::string> used;
    for (const auto& r : rules) {
        SCOPED_TRACE(r.category + "," + r.pattern);
        EXPECT_TRUE(categories.count(r.category));
        EXPECT_TRUE(sounds.count(r.sound));
        EXPECT_FALSE(r.pattern.empty());
        used.insert(r.category);
        // Every sound but <nosound> is shipped, in small letters.
        if (r.sound != "<NOSOUND>") {
            EXPECT_TRUE(run.files.read("sound/" + lowerCased(r.sound) + ".wav").has_value());
        }
    }
    EXPECT_EQ(used, categories);
}

TEST(ReplayExample, ExampleAlertConfiguration)
{
    ExampleRun run;
    ASSERT_TRUE(run.ok) << run.error;
    const AlertConfig& a = run.replay.client.alertConfig();
    EXPECT_TRUE(a.iota && a.wff && a.sota && a.gma && a.cota && a.alert && a.dx);
    EXPECT_FALSE(a.rda || a.wlota || a.aurora || a.eme || a.sat || a.ms || a.rbn || a.sotacall || a.gmacall);
    EXPECT_EQ(a.watchedCalls, (V{"3Y0J,ALL,ALL", "VP8,20,CW", "FT8WW,ALL,FT8", "E51,80,CW", "D6,ALL,SSB"}));
    // Every feed rule but the "ON" of "sota=on"/"gma=on" passes some band.
    for (const auto* rules : {&a.sotaRules, &a.gmaRules}) {
        for (const auto& r : *rules) {
            SCOPED_TRACE(r);
            EXPECT_LE(r.size(), 20u);
            if (r != "ON") {
                EXPECT_TRUE(contains(r, ",ON"));
            }
        }
    }
}

TEST(ReplayExample, AwardAndModeViews)
{
    ExampleRun run;
    ASSERT_TRUE(run.ok) << run.error;
    const V s = sessionLines();
    ASSERT_EQ(s.size(), 23u);

    // The spot line first, its reference line after it when the data has one.
    auto iota = run.lines(ViewId::MemoIOTA);
    ASSERT_EQ(iota.size(), 3u);
    EXPECT_EQ(V(iota.begin(), iota.begin() + 2), pick(s, {6, 7}));
    EXPECT_TRUE(startsWith(iota[2], "[EU-005")) << iota[2];
    auto wff = run.lines(ViewId::MemoWFF);
    ASSERT_EQ(wff.size(), 3u);
    EXPECT_EQ(V(wff.begin(), wff.begin() + 2), pick(s, {1, 5}));
    EXPECT_TRUE(contains(wff[2], "ONFF-0002")) << wff[2];
    auto rda = run.lines(ViewId::MemoRDA);
    ASSERT_EQ(rda.size(), 2u);
    EXPECT_EQ(rda[0], s[8]);
    EXPECT_TRUE(contains(rda[1], "MO-02")) << rda[1];

    const std::map<ViewId, V> expected = {
        {ViewId::MemoSOTA, pick(s, {3})},
        {ViewId::MemoGMA, pick(s, {10})},
        {ViewId::MemoCOTA, pick(s, {11})},
        {ViewId::MemoAurora, pick(s, {12})},
        {ViewId::MemoEME, pick(s, {13})},
        {ViewId::MemoSAT, pick(s, {14})},
        {ViewId::MemoMS, pick(s, {15})},
        // Two WLOTA rules match: the unguarded category takes the line twice.
        {ViewId::MemoWLOTA, pick(s, {16, 16})},
        {ViewId::MemoDigi, pick(s, {2, 19, 20})},
    };
    for (const auto& [view, lines] : expected) {
        EXPECT_EQ(run.lines(view), lines) << viewSpec(view).name;
    }

    V dx;
    for (const auto& l : run.lines(ViewId::MemoDX))
        if (startsWith(l, "DX de"))
            dx.push_back(l);
    EXPECT_EQ(dx, s);
}

TEST(ReplayExample, BandViews)
{
    ExampleRun run;
    ASSERT_TRUE(run.ok) << run.error;
    const V s = sessionLines();
    const std::map<ViewId, V> expected = {
        {ViewId::Memo2200m, {}},
        {ViewId::Memo160m, {}},
        {ViewId::Memo80m, pick(s, {4, 7, 22})},
        {ViewId::Memo60m, {}},
        {ViewId::Memo40m, pick(s, {3, 9, 16, 23})},
        {ViewId::Memo30m, pick(s, {10, 20})},
        {ViewId::Memo20m, pick(s, {5, 8, 11, 17, 19})},
        {ViewId::Memo17m, pick(s, {6})},
        {ViewId::Memo15m, pick(s, {1, 2, 18})},
        {ViewId::Memo12m, {}},
        {ViewId::Memo10m, {}},
        {ViewId::Memo6m, pick(s, {12, 15})},
        {ViewId::Memo4m, {}},
        {ViewId::Memo2m, pick(s, {13, 21})},
        {ViewId::Memo70cm, pick(s, {14})},
        {ViewId::MemoUHF, {}},
    };
    for (const auto& [view, lines] : expected) {
        EXPECT_EQ(run.lines(view), lines) << viewSpec(view).name;
    }
}

// Category alerts (switch on, or off with Y) and watched calls, in order.
V expectedAlerts(const V& s) { return pick(s, {1, 3, 4, 5, 6, 7, 8, 12, 13, 16, 17, 17, 18, 19}); }

TEST(ReplayExample, AlertsView)
{
    ExampleRun run;
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.lines(ViewId::MemoAlerts), expectedAlerts(sessionLines()));
}

TEST(ReplayExample, SoundsInOrder)
{
    ExampleRun run;
    ASSERT_TRUE(run.ok) << run.error;
    V expected;
    auto alert = [&](std::string_view name) { expected.push_back("sound/" + std::string(name) + ".wav"); };
    auto spell = [&](std::string_view call) {
        for (char c : call)
            expected.push_back(std::string("sound/") + c + ".wav");
    };
    auto dx = [&] { expected.push_back("sound/dx.wav (no wait)"); };

    alert("WFF"), dx();             // 1 WWFF KFF-2989
    dx();                           // 2 FT8
    alert("SOTA"), dx();            // 3 SOTA
    spell("E51DWC"), dx();          // 4 watched E51 on 80 m CW
    alert("WFF"), dx();             // 5 ONFF-0002
    alert("IOTA"), dx();            // 6 EU-156
    alert("IOTA"), dx();            // 7 EU-005
    spell("D66D"), dx();            // 8 watched D6 on SSB
    dx();                           // 9 RDA: its switch is off
    alert("GMA"), dx();             // 10
    alert("COTA"), dx();            // 11
    for (int i = 12; i <= 16; ++i)  // AURORA, EME, SAT, MS, WLOTA: switches off
        dx();
    alert("ALERT"), spell("3Y0J"), dx();  // 17 DXPEDITION and a watched call
    dx();                                 // 18 ATNO: <nosound>
    spell("FT8WW"), dx();                 // 19 watched FT8WW on FT8
    for (int i = 20; i <= 23; ++i)
        dx();
    EXPECT_EQ(run.sounds(), expected);
}

TEST(ReplayExample, MuteAllKeepsTheAlertsAndSilencesEverything)
{
    ReplayOptions o;
    o.muteAll = true;
    ExampleRun run(o);
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.lines(ViewId::MemoAlerts), expectedAlerts(sessionLines()));
    EXPECT_TRUE(run.sounds().empty());
}

TEST(ReplayExample, ReadsOfAnySizeGiveTheSameViews)
{
    ExampleRun byLine;
    ASSERT_TRUE(byLine.ok) << byLine.error;
    for (std::size_t bytes : {7u, 100u, 4096u}) {
        SCOPED_TRACE(bytes);
        ReplayOptions o;
        o.chunkBytes = bytes;
        ExampleRun run(o);
        ASSERT_TRUE(run.ok) << run.error;
        for (ViewId v : {ViewId::MemoAlerts, ViewId::MemoIOTA, ViewId::MemoWFF, ViewId::MemoRDA, ViewId::MemoDigi,
                         ViewId::MemoWLOTA, ViewId::Memo20m, ViewId::Memo40m})
            EXPECT_EQ(run.lines(v), byLine.lines(v)) << viewSpec(v).name;
    }
}

}  // namespace
}  // namespace korvane
