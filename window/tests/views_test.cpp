/*
 * Drives the view model through its public calls and checks what it then reports: the lines a view
 * holds, the page captions, the command line's state, and the counters a screen would use to
 * follow changes. Lines go in through the capped, uncapped, joined and extending writers, while
 * page selections and entries clear markers again. Large rule sets sit in case tables that one
 * parameterised body walks, and single tests cover orders of calls a table cannot express. No
 * model is shared between tests, so a case starts from a fresh one and sets its own cap and
 * selection before the step it checks.
 */
#include "window/views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <set>

#include "longtext.h"
#include "window/catalogue.h"

namespace korvane {
namespace {

// Copies the held lines into a plain vector, so a test can compare them with a braced list, and
// keep them after the model changes.
std::vector<std::string> linesOf(const ViewModel& m, ViewId id)
{
    const auto& l = m.view(id).lines();
    return {l.begin(), l.end()};
}

TEST(ViewCatalogue, HasFortyNineViewsWithUniquePagesInScreenOrder)
{
    // An ASSERT, because front() and back() below need a catalogue that is not empty.
    ASSERT_EQ(viewCatalogue().size(), 49u);
    // The set drops duplicates, so 49 entries from 49 views means that no two views share a page.
    std::set<std::string_view> pages;
    for (const auto& v : viewCatalogue())
        pages.insert(v.page);
    EXPECT_EQ(pages.size(), 49u);
    EXPECT_EQ(viewCatalogue().front().name, "MemoDX");
    EXPECT_EQ(viewCatalogue().back().name, "MemoInfo");
    EXPECT_EQ(pageByName("TabSheet58"), kTestPage);
    EXPECT_EQ(pageByName("TabSheetSpots"), kBoardPage);
    EXPECT_EQ(startCaption(kBoardPage), "Spots");
    EXPECT_EQ(parentControl(kBoardPage), PageControl::Main);
    EXPECT_EQ(pageByName("TabSheet44"), pageOf(Group::RBN));
}

// The trim comes before the add. With a cap of 500, line "500" finds 500 lines, trims nothing and
// makes 501. Line "501" finds 501, drops "0" to get back to 500, then makes 501 again.
TEST(CappedAppend, KeepsCapPlusOneLines)
{
    ViewModel m;
    m.setCap(500);
    for (int i = 0; i < 500; ++i)
        m.append(ViewId::Memo20m, std::to_string(i));
    m.append(ViewId::Memo20m, "500");
    ASSERT_EQ(m.view(ViewId::Memo20m).size(), 501u);
    EXPECT_EQ(m.view(ViewId::Memo20m).lines().front(), "0");
    m.append(ViewId::Memo20m, "501");
    ASSERT_EQ(m.view(ViewId::Memo20m).size(), 501u);
    EXPECT_EQ(m.view(ViewId::Memo20m).lines().front(), "1");
    EXPECT_EQ(m.view(ViewId::Memo20m).lines().back(), "501");
}

TEST(CappedAppend, CapZeroOrNegativeKeepsOnlyTheNewest)
{
    // A cap of 0 empties the view before the new line goes in, so one line is left. A negative cap
    // must act the same and not turn into a huge unsigned limit.
    for (std::int32_t cap : {0, -5}) {
        ViewModel m;
        m.setCap(cap);
        m.append(ViewId::MemoDX, "a");
        m.append(ViewId::MemoDX, "b");
        EXPECT_EQ(linesOf(m, ViewId::MemoDX), std::vector<std::string>{"b"}) << "cap " << cap;
    }
}

// The uncapped writer ignores the cap of 2, so u0 to u4 all stay. The capped append then cuts the
// view to its newest two, u3 and u4, and adds "c", which leaves three lines.
TEST(CappedAppend, UncappedGrowsUntilTheNextCappedAppendTrims)
{
    ViewModel m;
    m.setCap(2);
    for (int i = 0; i < 5; ++i)
        m.appendUncapped(ViewId::MemoIOTA, "u" + std::to_string(i));
    EXPECT_EQ(m.view(ViewId::MemoIOTA).size(), 5u);
    m.append(ViewId::MemoIOTA, "c");
    EXPECT_EQ(linesOf(m, ViewId::MemoIOTA), (std::vector<std::string>{"u3", "u4", "c"}));
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

// The captions expected after a single append to one view. MemoDX has both markers empty: its page
// keeps the start caption and no group changes.
struct MarkCase {
    ViewId view;
    std::string_view pageMarker;   // empty: no marker
    std::string_view groupMarker;  // empty: the group is not marked
};

// GoogleTest prints a case with this operator when a test fails; without it the report would show
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const MarkCase& c) { return os << viewSpec(c.view).name; }

// Cases of this fixture run under the suite name EveryView/Marking. The plain TESTs called Marking
// further down do not use the fixture and form a suite of their own, so a filter of "Marking.*"
// finds just those.
class Marking : public ::testing::TestWithParam<MarkCase> {};

TEST_P(Marking, AnAppendMarksThePageAndItsGroup)
{
    const MarkCase& c = GetParam();
    ViewModel m;
    m.setCap(10);
    m.append(c.view, "line");
    const ViewSpec& spec = viewSpec(c.view);
    const std::string_view expectedPage = c.pageMarker.empty() ? startCaption(pageOf(c.view)) : c.pageMarker;
    EXPECT_EQ(m.caption(pageOf(c.view)), expectedPage);
    // All groups are checked, not just the view's own, so a marker set on the wrong group fails
    // too. For Memo6m the VHF page must read "*VHF" while the other group pages keep their
    // unmarked captions.
    for (const auto& g : groupCatalogue()) {
        const bool marked = !c.groupMarker.empty() && spec.group == g.group;
        EXPECT_EQ(m.caption(pageOf(g.group)), marked ? g.marker : g.caption) << g.page;
    }
}

// Markers belong to pages and need not be unique: "*20" is expected for both Memo20m and
// Memo20RBN. MemoWWV marks two different pages with the same text, its own and its group's.
const MarkCase kMarkCases[] = {
    {ViewId::MemoDX, "", ""},
    {ViewId::MemoIOTA, "*IOTA", "*Awards"},
    {ViewId::MemoWFF, "*WFF", "*Awards"},
    {ViewId::MemoRDA, "*RDA", "*Awards"},
    {ViewId::MemoCOTA, "*COTA", "*Awards"},
    {ViewId::MemoSOTA, "*SOTA", "*Awards"},
    {ViewId::MemoGMA, "*GMA", "*Awards"},
    {ViewId::MemoWLOTA, "*WLOTA", "*Awards"},
    {ViewId::MemoProto, "*Proto", ""},
    {ViewId::Memo2200m, "*2200", "*HF"},
    {ViewId::Memo160m, "*160", "*HF"},
    {ViewId::Memo80m, "*80", "*HF"},
    {ViewId::Memo60m, "*60", "*HF"},
    {ViewId::Memo40m, "*40", "*HF"},
    {ViewId::Memo30m, "*30", "*HF"},
    {ViewId::Memo20m, "*20", "*HF"},
    {ViewId::Memo17m, "*17", "*HF"},
    {ViewId::Memo15m, "*15", "*HF"},
    {ViewId::Memo12m, "*12", "*HF"},
    {ViewId::Memo10m, "*10", "*HF"},
    {ViewId::MemoDigi, "*Digital", "*HF"},
    {ViewId::Memo6m, "*6m", "*VHF"},
    {ViewId::Memo4m, "*4m", "*VHF"},
    {ViewId::Memo2m, "*2m", "*VHF"},
    {ViewId::Memo70cm, "*70cm", "*VHF"},
    {ViewId::MemoUHF, "*UHF", "*VHF"},
    {ViewId::MemoAurora, "*Aurora", "*VHF"},
    {ViewId::MemoEME, "*EME", "*VHF"},
    {ViewId::MemoSAT, "*SAT", "*VHF"},
    {ViewId::MemoMS, "*MS", "*VHF"},
    {ViewId::MemoWWV, "*WWV", "*WWV"},
    {ViewId::MemoWCY, "*WCY", "*WWV"},
    {ViewId::MemoRBNAll, "*ALL", "*RBN"},
    {ViewId::Memo160RBN, "*160", "*RBN"},
    {ViewId::Memo80RBN, "*80", "*RBN"},
    {ViewId::Memo60RBN, "*60", "*RBN"},
    {ViewId::Memo40RBN, "*40", "*RBN"},
    {ViewId::Memo30RBN, "*30", "*RBN"},
    {ViewId::Memo20RBN, "*20", "*RBN"},
    {ViewId::Memo17RBN, "*17", "*RBN"},
    {ViewId::Memo15RBN, "*15", "*RBN"},
    {ViewId::Memo12RBN, "*12", "*RBN"},
    {ViewId::Memo10RBN, "*10", "*RBN"},
    {ViewId::Memo6RBN, "*6m", "*RBN"},
    {ViewId::MemoALL, "*ALL", ""},
    {ViewId::MemoGMAwatch, "*GMAwatch", ""},
    {ViewId::MemoSOTAwatch, "*SOTAwatch", ""},
    {ViewId::MemoAlerts, "*Alerts", ""},
    {ViewId::MemoInfo, "*Infos", ""},
};
// A new view without a row here stops the build. The assert compares counts alone, but a view
// listed twice would give two cases the same name, which GoogleTest refuses at start-up, so
// together they hold the table to one row per view.
static_assert(std::size(kMarkCases) == kViewCount);

// The view's name becomes the end of the test's name. GoogleTest accepts letters, digits and
// underscores there, so view names have to keep to those.
INSTANTIATE_TEST_SUITE_P(EveryView, Marking, ::testing::ValuesIn(kMarkCases),
                         [](const auto& info) { return std::string(viewSpec(info.param.view).name); });

// The start caption "W&LOTA" carries an access key, but neither the marker "*WLOTA" nor the plain
// caption "WLOTA" does. Once either has been written, the ampersand is gone for that model.
TEST(Marking, WlotaLosesItsAccessKeyAtTheFirstMarkOrClear)
{
    ViewModel m;
    EXPECT_EQ(m.caption(pageOf(ViewId::MemoWLOTA)), "W&LOTA");
    m.append(ViewId::MemoWLOTA, "x");
    EXPECT_EQ(m.caption(pageOf(ViewId::MemoWLOTA)), "*WLOTA");
    m.pageSelected(pageOf(ViewId::MemoWLOTA));
    EXPECT_EQ(m.caption(pageOf(ViewId::MemoWLOTA)), "WLOTA");

    // A second model shows that selecting the page rewrites the caption even when there was no
    // marker to clear.
    ViewModel cleared;
    cleared.pageSelected(pageOf(ViewId::MemoWLOTA));
    EXPECT_EQ(cleared.caption(pageOf(ViewId::MemoWLOTA)), "WLOTA");
}

TEST(Marking, ProtoLogWritesOnlyWhileItsTabIsShown)
{
    ViewModel m;
    m.setCap(10);
    // Proto belongs to no marked group: its own page gets the marker and the Awards caption stays
    // as it was.
    m.addMemoProto("one");
    EXPECT_EQ(m.caption(pageOf(ViewId::MemoProto)), "*Proto");
    EXPECT_EQ(m.caption(pageOf(Group::Awards)), "Awards");
    m.hidePage(pageOf(ViewId::MemoProto));
    m.addMemoProto("two");
    EXPECT_EQ(linesOf(m, ViewId::MemoProto), std::vector<std::string>{"one"});
    // Other hidden pages keep collecting.
    m.hidePage(pageOf(ViewId::MemoEME));
    // The hidden-page check belongs to addMemoProto. A plain append to a hidden page still stores
    // its line.
    m.append(ViewId::MemoEME, "eme");
    EXPECT_EQ(m.view(ViewId::MemoEME).size(), 1u);
}

// Every view marked, then one page selected: which captions are plain again
// and what happens to the command line.
struct SelectCase {
    // Also used as the end of the test's name, so it must be unique in the table and hold no
    // spaces or punctuation.
    std::string_view name;
    std::string_view page;
    std::vector<std::string_view> plain;   // pages whose caption is plain afterwards
    std::optional<bool> commandLineShown;  // nullopt: unchanged (stays hidden from the preset)
    std::optional<bool> toCluster;         // nullopt: unchanged
};

std::ostream& operator<<(std::ostream& os, const SelectCase& c) { return os << c.name; }

// Gives each view one line, so each page that has a marker shows it. The DX page stays plain
// because its view sets none.
ViewModel allMarked()
{
    ViewModel m;
    m.setCap(100);
    for (const auto& v : viewCatalogue())
        m.append(v.id, "x");
    return m;
}

class Selecting : public ::testing::TestWithParam<SelectCase> {};

TEST_P(Selecting, FollowsTheSelectionTable)
{
    const SelectCase& c = GetParam();
    ViewModel m = allMarked();
    // Start from a hidden command line aimed at the RBN, so "unchanged" shows.
    m.pageSelected(pageOf(Group::HF));
    m.setCommandToCluster(false);
    // Taken after the preselection, so a page not listed as plain is compared with the caption it
    // had just before the selection under test, whether that was marked or not.
    std::array<std::string, kPageCount> before;
    for (PageIndex p = 0; p < kPageCount; ++p)
        before[p] = m.caption(p);
    const bool toClusterBefore = m.commandToCluster();

    m.pageSelected(pageByName(c.page));

    for (PageIndex p = 0; p < kPageCount; ++p) {
        // The table names pages and the model counts them, so the match is made on the page's
        // name. Pages not listed must keep their caption, which catches a selection that clears
        // too much.
        const bool plain = std::find(c.plain.begin(), c.plain.end(), pageName(p)) != c.plain.end();
        EXPECT_EQ(m.caption(p), plain ? std::string(plainCaption(p)) : before[p]) << pageName(p);
    }
    // The preselection hid the command line, so a row with nullopt expects it to be hidden still.
    // Visible and enabled are expected to change together.
    EXPECT_EQ(m.commandLineVisible(), c.commandLineShown.value_or(false));
    EXPECT_EQ(m.commandLineEnabled(), c.commandLineShown.value_or(false));
    EXPECT_EQ(m.commandToCluster(), c.toCluster.value_or(toClusterBefore));
}

// TabSheet19 stands in each row because the test body selects the HF page first. Selecting the
// VHF, WWV or RBN group page clears that page's own marker, but the Awards row does not list
// TabSheet18: that marker goes when a page inside, such as IOTA, is selected. WCY is the opposite
// case, clearing TabSheet41 and leaving its group's TabSheet31 marked.
const SelectCase kSelectCases[] = {
    {"DX", "TabSheet17", {"TabSheet19"}, true, true},
    {"Awards", "TabSheet18", {"TabSheet19"}, false, std::nullopt},
    {"HF", "TabSheet19", {"TabSheet19"}, false, std::nullopt},
    {"VHF", "TabSheet20", {"TabSheet19", "TabSheet20"}, false, std::nullopt},
    {"WWV", "TabSheet31", {"TabSheet19", "TabSheet31"}, false, std::nullopt},
    {"ALL", "TabSheet14", {"TabSheet19", "TabSheet14"}, false, std::nullopt},
    {"GMAwatch", "TabSheet59", {"TabSheet19", "TabSheet59"}, false, std::nullopt},
    {"SOTAwatch", "TabSheet9", {"TabSheet19", "TabSheet9"}, false, std::nullopt},
    {"Alerts", "TabSheet42", {"TabSheet19", "TabSheet42"}, false, std::nullopt},
    {"Infos", "TabSheet57", {"TabSheet19", "TabSheet57"}, false, std::nullopt},
    // The spot board's page holds no view: only the command line goes.
    {"Spots", "TabSheetSpots", {"TabSheet19"}, false, std::nullopt},
    {"RBNGroupWithAllSelected", "TabSheet44", {"TabSheet19", "TabSheet44"}, true, false},
    {"IOTA", "TabSheet3", {"TabSheet19", "TabSheet3", "TabSheet18"}, std::nullopt, std::nullopt},
    {"WFF", "TabSheet4", {"TabSheet19", "TabSheet4", "TabSheet18"}, std::nullopt, std::nullopt},
    {"WLOTA", "TabSheet43", {"TabSheet19", "TabSheet43", "TabSheet18"}, std::nullopt, std::nullopt},
    {"Proto", "TabSheet12", {"TabSheet19", "TabSheet12"}, std::nullopt, std::nullopt},
    {"Band160", "TabSheet21", {"TabSheet19", "TabSheet21"}, std::nullopt, std::nullopt},
    {"Digital", "TabSheet10", {"TabSheet19", "TabSheet10"}, std::nullopt, std::nullopt},
    {"Band6m", "TabSheet11", {"TabSheet19", "TabSheet11", "TabSheet20"}, std::nullopt, std::nullopt},
    {"MS", "TabSheet37", {"TabSheet19", "TabSheet37", "TabSheet20"}, std::nullopt, std::nullopt},
    {"WCY", "TabSheet41", {"TabSheet19", "TabSheet41"}, std::nullopt, std::nullopt},
    {"RbnAll", "TabSheet45", {"TabSheet19", "TabSheet44", "TabSheet45"}, true, false},
    {"Rbn160", "TabSheet46", {"TabSheet19", "TabSheet44", "TabSheet46"}, false, std::nullopt},
    {"Rbn6m", "TabSheet56", {"TabSheet19", "TabSheet44", "TabSheet56"}, false, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Table, Selecting, ::testing::ValuesIn(kSelectCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The model remembers the page selected inside the RBN group. Coming back to the group with the 40
// page inside hides the command line, whereas with the ALL page inside it would be shown. The
// target turns away from the cluster in both cases.
TEST(Selecting, RbnGroupHidesTheCommandLineWhenABandPageIsSelectedInside)
{
    ViewModel m;
    m.pageSelected(pageOf(ViewId::Memo40RBN));
    m.pageSelected(pageOf(ViewId::MemoDX));
    // Selecting DX has aimed the command line at the cluster, so the false found below must come
    // from selecting the group page.
    EXPECT_TRUE(m.commandToCluster());
    m.pageSelected(pageOf(Group::RBN));
    EXPECT_FALSE(m.commandLineVisible());
    EXPECT_FALSE(m.commandToCluster());
}

// A fresh model shows the command line and aims it at the cluster. The test page leaves both alone
// and clears no marker, so the HF group is still marked.
TEST(Selecting, TestPageDoesNothing)
{
    ViewModel m = allMarked();
    m.pageSelected(kTestPage);
    EXPECT_TRUE(m.commandLineVisible());
    EXPECT_TRUE(m.commandToCluster());
    EXPECT_EQ(m.caption(pageOf(Group::HF)), "*HF");
}

// One call of entered() and its result, which for the group targets depends on the page last
// selected inside the group.
struct EnterCase {
    std::string_view name;
    ViewModel::EnterTarget target;
    std::string_view selectFirst;         // a page selected before (empty: the start selection)
    std::vector<std::string_view> plain;  // pages plain afterwards (besides those the preselection cleared)
    std::optional<bool> commandLineShown;
    std::optional<bool> toCluster;
    // True when the call also adds a line "FALSE" to the MemoRBNAll view.
    bool falseLine;
};

std::ostream& operator<<(std::ostream& os, const EnterCase& c) { return os << c.name; }

class Entering : public ::testing::TestWithParam<EnterCase> {};

TEST_P(Entering, FollowsTheEnterTable)
{
    const EnterCase& c = GetParam();
    ViewModel m;
    m.setCap(100);
    // This has to come before the HF selection below, which then hides the command line whatever
    // the preselected page did to it.
    if (!c.selectFirst.empty())
        m.pageSelected(pageByName(c.selectFirst));
    m.pageSelected(pageOf(Group::HF));  // command line hidden, target unchanged
    m.setCommandToCluster(true);
    // The lines go in after the selections, so a marker that a selection cleared is set again and
    // entered() starts with all of them in place.
    for (const auto& v : viewCatalogue())
        m.append(v.id, "x");
    std::array<std::string, kPageCount> before;
    for (PageIndex p = 0; p < kPageCount; ++p)
        before[p] = m.caption(p);
    const auto rbnLines = m.view(ViewId::MemoRBNAll).size();

    m.entered(c.target);

    for (PageIndex p = 0; p < kPageCount; ++p) {
        const bool plain = std::find(c.plain.begin(), c.plain.end(), pageName(p)) != c.plain.end();
        EXPECT_EQ(m.caption(p), plain ? std::string(plainCaption(p)) : before[p]) << pageName(p);
    }
    EXPECT_EQ(m.commandLineVisible(), c.commandLineShown.value_or(false));
    // The target was set to the cluster above, so unchanged means true here, while the selection
    // table starts from false. A row that expects false therefore shows a real change.
    EXPECT_EQ(m.commandToCluster(), c.toCluster.value_or(true));
    // Either exactly one line more, reading "FALSE", or none at all. The ASSERT on the count keeps
    // back() from being read for a line that was not added.
    if (c.falseLine) {
        ASSERT_EQ(m.view(ViewId::MemoRBNAll).size(), rbnLines + 1);
        EXPECT_EQ(m.view(ViewId::MemoRBNAll).lines().back(), "FALSE");
    } else {
        EXPECT_EQ(m.view(ViewId::MemoRBNAll).size(), rbnLines);
    }
}

using ET = ViewModel::EnterTarget;
// With nothing preselected, entering Awards, Hf or Vhf clears the start page inside (TabSheet3,
// TabSheet1, TabSheet11) along with the group. With another page selected inside, the group alone
// is cleared: HfOn20 leaves TabSheet26 marked. WwvOnWcy clears TabSheet40, although the selected
// page is TabSheet41. Page15 and Page10 clear one fixed page and the HF group.
const EnterCase kEnterCases[] = {
    {"AwardsOnIota", ET::Awards, "", {"TabSheet3", "TabSheet18"}, std::nullopt, std::nullopt, false},
    {"AwardsOnWff", ET::Awards, "TabSheet4", {"TabSheet18"}, std::nullopt, std::nullopt, false},
    {"HfOn2200", ET::Hf, "", {"TabSheet1", "TabSheet19"}, std::nullopt, std::nullopt, false},
    {"HfOn20", ET::Hf, "TabSheet26", {"TabSheet19"}, std::nullopt, std::nullopt, false},
    {"VhfOn6m", ET::Vhf, "", {"TabSheet11", "TabSheet20"}, std::nullopt, std::nullopt, false},
    {"VhfOnEme", ET::Vhf, "TabSheet39", {"TabSheet20"}, std::nullopt, std::nullopt, false},
    {"WwvOnWcy", ET::Wwv, "TabSheet41", {"TabSheet40"}, std::nullopt, std::nullopt, false},
    {"RbnOnAll", ET::Rbn, "", {"TabSheet44", "TabSheet45"}, true, false, false},
    {"RbnOn160", ET::Rbn, "TabSheet46", {"TabSheet46"}, false, false, true},
    {"Proto", ET::ProtoView, "", {"TabSheet12"}, std::nullopt, std::nullopt, false},
    {"Page15", ET::Page15, "", {"TabSheet28", "TabSheet19"}, std::nullopt, std::nullopt, false},
    {"Page10", ET::Page10, "", {"TabSheet30", "TabSheet19"}, std::nullopt, std::nullopt, false},
};

INSTANTIATE_TEST_SUITE_P(Table, Entering, ::testing::ValuesIn(kEnterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Nothing is appended to MemoRBNAll by the test itself, so its "*ALL" marker can come only from
// the "FALSE" line. That line marks the group page as well, which is why it reads "*RBN" after the
// call.
TEST(Entering, RbnOnABandPageMarksAllAndRbnAgainThroughTheFalseLine)
{
    ViewModel m;
    m.setCap(100);
    m.pageSelected(pageOf(ViewId::Memo160RBN));
    m.append(ViewId::Memo160RBN, "spot");
    m.entered(ET::Rbn);
    EXPECT_EQ(m.caption(pageOf(ViewId::Memo160RBN)), "160");
    EXPECT_EQ(m.caption(pageOf(ViewId::MemoRBNAll)), "*ALL");
    EXPECT_EQ(m.caption(pageOf(Group::RBN)), "*RBN");
    EXPECT_FALSE(m.commandLineVisible());
}

// With a cap of 1, appending "c" finds one line and trims nothing. Appending "d" finds two and
// drops "a\r\nb", a single text that fills two screen lines, so the removed count is 2 and not 1.
TEST(ChangeTracking, ReportsChangedViewsOnceAndCountsRemovedScreenLines)
{
    ViewModel m;
    m.setCap(1);
    (void)m.takeChanges();
    m.append(ViewId::MemoALL, "a\r\nb");
    m.append(ViewId::MemoALL, "c");
    m.append(ViewId::MemoALL, "d");
    auto c = m.takeChanges();
    // Three appends to one view are reported as one entry. Taking the changes also empties the
    // list, as the last check shows.
    EXPECT_EQ(c.views, std::vector<ViewId>{ViewId::MemoALL});
    EXPECT_TRUE(c.pages);
    EXPECT_EQ(m.view(ViewId::MemoALL).appendedTotal(), 3u);
    EXPECT_EQ(m.view(ViewId::MemoALL).removedScreenLines(), 2u);
    EXPECT_TRUE(m.takeChanges().views.empty());
}

TEST(AppendToLast, ExtendsTheLastTextInPlaceAndMarksTheView)
{
    ViewModel m;
    m.setCap(1);
    m.append(ViewId::MemoRBNAll, "a");
    m.append(ViewId::MemoRBNAll, "Please enter your call: ");
    (void)m.takeChanges();
    // Selecting the page clears its marker, so the "*ALL" at the end must have been set by
    // appendToLast.
    m.pageSelected(pageOf(ViewId::MemoRBNAll));
    ASSERT_EQ(m.caption(pageOf(ViewId::MemoRBNAll)), "ALL");
    (void)m.takeChanges();
    m.appendToLast(ViewId::MemoRBNAll, "MM3NDH");
    // No line is added, so the cap trims nothing.
    EXPECT_EQ(linesOf(m, ViewId::MemoRBNAll), (std::vector<std::string>{"a", "Please enter your call: MM3NDH"}));
    const SpotView& v = m.view(ViewId::MemoRBNAll);
    // An extension is counted apart from the appends. Code that watches appendedTotal alone would
    // miss that the last line has changed.
    EXPECT_EQ(v.appendedTotal(), 2u);
    EXPECT_EQ(v.extendedTotal(), 1u);
    EXPECT_EQ(v.removedScreenLines(), 0u);
    EXPECT_EQ(m.takeChanges().views, std::vector<ViewId>{ViewId::MemoRBNAll});
    EXPECT_EQ(m.caption(pageOf(ViewId::MemoRBNAll)), "*ALL");
}

// With no last text to extend, the call works as an append: the total of appended texts goes up
// and the total of extensions does not. The single byte E9 is stored as the two UTF-8 bytes C3 A9.
TEST(AppendToLast, EmptyViewGetsANewText)
{
    ViewModel m;
    m.setCap(10);
    m.appendToLast(ViewId::MemoRBNAll, "x\xE9");
    EXPECT_EQ(linesOf(m, ViewId::MemoRBNAll), std::vector<std::string>{"x\xC3\xA9"});
    EXPECT_EQ(m.view(ViewId::MemoRBNAll).appendedTotal(), 1u);
    EXPECT_EQ(m.view(ViewId::MemoRBNAll).extendedTotal(), 0u);
}

// What one writer does to a view that already holds `before` (nothing when
// empty) and what the view's last entry is then.
enum class Writer { Append, AppendUncapped, AppendToLast };

struct EntryBoundCase {
    const char* name;
    Writer writer;
    test::LongText before;
    test::LongText text;
    test::LongText expected;  // the last entry afterwards
};

std::ostream& operator<<(std::ostream& os, const EntryBoundCase& c) { return os << c.name; }

// One byte per character, so n is both the length and the size in bytes that the bound is measured
// in.
test::LongText xs(std::size_t n) { return test::LongText::repeat(n, "x"); }

// Let B be the bound. After B-1 bytes a two-byte character would end at B+1, so it is left out and
// the entry stays one byte short; after B-2 bytes it ends exactly at B and stays. Three E9 bytes
// after B-3 become six, of which one pair fits, since a second would end at B+1. The prompt text
// is 24 bytes long, which leaves B-24 for the extension.
const EntryBoundCase kEntryBoundCases[] = {
    {"AppendExactlyAtTheBound", Writer::Append, "", xs(kMaxViewEntryBytes), xs(kMaxViewEntryBytes)},
    {"AppendOneByteOver", Writer::Append, "", xs(kMaxViewEntryBytes + 1), xs(kMaxViewEntryBytes)},
    {"AppendMegabyte", Writer::Append, "", xs(1024 * 1024), xs(kMaxViewEntryBytes)},
    {"UncappedMegabyte", Writer::AppendUncapped, "", xs(1024 * 1024), xs(kMaxViewEntryBytes)},
    // A two-byte character across the bound goes whole.
    {"AppendCharacterAcrossTheCut", Writer::Append, "", xs(kMaxViewEntryBytes - 1) + "\xC3\xA9zz",
     xs(kMaxViewEntryBytes - 1)},
    {"AppendCharacterEndingAtTheCut", Writer::Append, "", xs(kMaxViewEntryBytes - 2) + "\xC3\xA9zz",
     xs(kMaxViewEntryBytes - 2) + "\xC3\xA9"},
    {"AppendFourByteCharacterAcrossTheCut", Writer::Append, "", xs(kMaxViewEntryBytes - 2) + "\xF0\x9F\x93\xA1",
     xs(kMaxViewEntryBytes - 2)},
    // Windows-1252 bytes grow into two UTF-8 bytes each: the bound counts
    // the UTF-8 text.
    {"AppendWindows1252GrowsPastTheBound", Writer::Append, "", xs(kMaxViewEntryBytes - 3) + "\xE9\xE9\xE9",
     xs(kMaxViewEntryBytes - 3) + "\xC3\xA9"},
    {"ExtendUpToTheBound", Writer::AppendToLast, "Please enter your call: ", xs(kMaxViewEntryBytes),
     "Please enter your call: " + xs(kMaxViewEntryBytes - 24)},
    {"ExtendCharacterAcrossTheCut", Writer::AppendToLast, xs(kMaxViewEntryBytes - 1), "\xC3\xA9",
     xs(kMaxViewEntryBytes - 1)},
    {"ExtendFullEntry", Writer::AppendToLast, xs(kMaxViewEntryBytes), "more", xs(kMaxViewEntryBytes)},
    {"ExtendEmptyViewCuts", Writer::AppendToLast, "", xs(kMaxViewEntryBytes + 5), xs(kMaxViewEntryBytes)},
};

class EntryBound : public ::testing::TestWithParam<EntryBoundCase> {};

TEST_P(EntryBound, NoEntryEverHoldsMoreThanTheBound)
{
    const EntryBoundCase& c = GetParam();
    const std::string before = c.before.build();
    const std::string text = c.text.build();
    const std::string expected = c.expected.build();
    ViewModel m;
    m.setCap(10);
    // An empty `before` must leave the view without any entry. Appending it would create an empty
    // one, and the extending cases would then test something else.
    if (!before.empty())
        m.append(ViewId::MemoRBNAll, before);
    const std::uint64_t extendedBefore = m.view(ViewId::MemoRBNAll).extendedTotal();
    switch (c.writer) {
    case Writer::Append:
        m.append(ViewId::MemoRBNAll, text);
        break;
    case Writer::AppendUncapped:
        m.appendUncapped(ViewId::MemoRBNAll, text);
        break;
    case Writer::AppendToLast:
        m.appendToLast(ViewId::MemoRBNAll, text);
        break;
    }
    const auto& lines = m.view(ViewId::MemoRBNAll).lines();
    ASSERT_FALSE(lines.empty());
    // Sizes are compared first and the texts with a plain ==, so a failure reports two numbers and
    // not two very long strings.
    EXPECT_EQ(lines.back().size(), expected.size());
    EXPECT_TRUE(lines.back() == expected);
    for (const auto& l : lines)
        EXPECT_LE(l.size(), kMaxViewEntryBytes);
    // A full entry that takes nothing more is no change.
    if (c.writer == Writer::AppendToLast && before.size() == kMaxViewEntryBytes) {
        // Only ExtendFullEntry starts with an entry exactly at the bound, so this check runs for
        // that case alone.
        EXPECT_EQ(m.view(ViewId::MemoRBNAll).extendedTotal(), extendedBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, EntryBound, ::testing::ValuesIn(kEntryBoundCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The cap of 500 plays no part for uncapped appends. Of ceiling + 5 lines, ceiling + 1 stay and 4
// are removed, so the front line is "4". Each text is one screen line, which makes the removed
// count equal to the number of texts dropped.
TEST(UncappedCeiling, OldestLinesGoPastTheCeilingAndTheRemovalsAreCounted)
{
    ViewModel m;
    m.setCap(500);
    const std::size_t total = kUncappedCeiling + 5;
    for (std::size_t i = 0; i < total; ++i)
        m.appendUncapped(ViewId::MemoIOTA, std::to_string(i));
    const SpotView& v = m.view(ViewId::MemoIOTA);
    // Before each add the view is trimmed to the ceiling: ceiling + 1 lines stay.
    ASSERT_EQ(v.size(), kUncappedCeiling + 1);
    EXPECT_EQ(v.lines().front(), std::to_string(total - kUncappedCeiling - 1));
    EXPECT_EQ(v.lines().back(), std::to_string(total - 1));
    EXPECT_EQ(v.removedScreenLines(), total - kUncappedCeiling - 1);
}

// The uncapped limit is the larger of the ceiling and the cap. With a cap of ceiling + 10 and cap
// + 3 appends, cap + 1 lines stay; a fixed ceiling would have left fewer.
TEST(UncappedCeiling, ACapAboveTheCeilingIsTheCeiling)
{
    ViewModel m;
    const std::size_t cap = kUncappedCeiling + 10;
    m.setCap(static_cast<std::int32_t>(cap));
    for (std::size_t i = 0; i < cap + 3; ++i)
        m.appendUncapped(ViewId::MemoDX, "s");
    EXPECT_EQ(m.view(ViewId::MemoDX).size(), cap + 1);
}

// Screen lines counted the slow way: every CR LF, lone CR or lone LF ends one.
std::uint64_t screenLinesOf(const std::vector<std::string>& texts)
{
    std::uint64_t n = 0;
    for (const std::string& t : texts) {
        // A text counts as one line before any line end is seen, so an empty text is 1 and "x\r"
        // is 2. In a CR LF pair the CR is skipped and the LF counted, which makes the pair one
        // line end.
        ++n;
        for (std::size_t i = 0; i < t.size(); ++i)
            if (t[i] == '\n' || (t[i] == '\r' && (i + 1 == t.size() || t[i + 1] != '\n')))
                ++n;
    }
    return n;
}

// Every screen line the view holds (its texts are `held`) is found in its
// text, and none other.
void expectScreenLinesPlaced(const SpotView& v, const std::vector<std::string>& held)
{
    ASSERT_EQ(v.screenLineCount(), screenLinesOf(held));
    std::uint64_t line = v.removedScreenLines();
    for (std::size_t t = 0; t < held.size(); ++t)
        for (std::size_t part = 0; part < SpotView::screenLines(held[t]); ++part, ++line) {
            const auto place = v.screenLine(line);
            // This must stop the helper, because `place` is dereferenced next. It returns only
            // from the helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to end their
            // own test too.
            ASSERT_TRUE(place) << "line " << line;
            EXPECT_EQ(place->text, t) << "line " << line;
            EXPECT_EQ(place->part, part) << "line " << line;
        }
    EXPECT_FALSE(v.screenLine(line));
    // The count is unsigned: with nothing removed, subtracting 1 would wrap round to a huge line
    // number.
    if (v.removedScreenLines() > 0) {
        EXPECT_FALSE(v.screenLine(v.removedScreenLines() - 1));
    }
}

// One step on a view: 'A' capped append, 'J' joined capped append, 'U'
// uncapped append, 'E' extension of the last text.
struct CountStep {
    char op;
    std::vector<std::string> pieces;
};

TEST(ChangeTracking, RemovedScreenLinesMatchTheTextsTrimmedWhateverTheirShape)
{
    // Texts of one and of several screen lines, joined and whole, extended
    // in place (also across a CR LF), with the cap trimming all along.
    const std::vector<CountStep> steps = {
        {'A', {"one"}},
        {'J', {"two\r\n", "three"}},
        {'U', {"four\rfive\nsix"}},
        {'E', {"\r\nmore"}},
        {'J', {"", ""}},
        {'A', {"x\r"}},
        {'E', {"\n"}},
        {'E', {"y"}},
        {'J', {"RM1: |", "EU-005", "|"}},
        {'U', {"\n\n"}},
        {'A', {"seven"}},
        {'J', {"a\nb"}},
        {'A', {"eight"}},
        {'A', {"nine"}},
        {'J', {"ten"}},
        {'E', {"\rz"}},
        {'A', {"eleven"}},
        {'A', {"twelve"}},
    };
    // A cap of 0 keeps just the newest text, so trimming goes on all the time. A cap of 100 is
    // more than the steps add, so nothing is removed and the count must stay 0.
    for (std::int32_t cap : {0, 1, 2, 3, 5, 100}) {
        SCOPED_TRACE("cap " + std::to_string(cap));
        ViewModel m;
        m.setCap(cap);
        std::vector<std::string> all;  // every text as appended and extended
        for (const CountStep& s : steps) {
            std::string joined;
            for (const auto& p : s.pieces)
                joined += p;
            switch (s.op) {
            case 'A':
                m.append(ViewId::MemoALL, joined);
                all.push_back(joined);
                break;
            case 'J':
                // The length of a braced list is fixed when compiling, so each number of pieces
                // needs its own call. A step with more than three pieces would need another branch
                // here.
                if (s.pieces.size() == 2)
                    m.appendJoined(ViewId::MemoALL, {s.pieces[0], s.pieces[1]});
                else if (s.pieces.size() == 3)
                    m.appendJoined(ViewId::MemoALL, {s.pieces[0], s.pieces[1], s.pieces[2]});
                else
                    m.appendJoined(ViewId::MemoALL, {s.pieces[0]});
                all.push_back(joined);
                break;
            case 'U':
                m.appendUncapped(ViewId::MemoALL, joined);
                all.push_back(joined);
                break;
            // An extension can change the line count by less than its own text suggests. After
            // "x\r", adding "\n" completes a CR LF, and the text still has two screen lines.
            case 'E':
                m.appendToLast(ViewId::MemoALL, joined);
                if (all.empty())
                    all.push_back(joined);
                else
                    all.back() += joined;
                break;
            }
            const std::vector<std::string> held = linesOf(m, ViewId::MemoALL);
            // Also keeps the iterator arithmetic below within `all`.
            ASSERT_LE(held.size(), all.size());
            ASSERT_TRUE(std::equal(held.begin(), held.end(), all.end() - static_cast<std::ptrdiff_t>(held.size())));
            // The held lines are the tail of everything written, so what stands before them has
            // been trimmed. Its screen lines, counted independently, must equal the view's running
            // total.
            const std::vector<std::string> gone(all.begin(), all.end() - static_cast<std::ptrdiff_t>(held.size()));
            const SpotView& v = m.view(ViewId::MemoALL);
            EXPECT_EQ(v.removedScreenLines(), screenLinesOf(gone));
            ASSERT_NO_FATAL_FAILURE(expectScreenLinesPlaced(v, held));
        }
    }
}

TEST(ChangeTracking, ScreenLinesStayPlacedWhileTextsFillBlocksAndLeaveThem)
{
    // Hundreds of blocks' worth of texts through a capped view: spot lines,
    // texts of several screen lines, texts longer than a block, uncapped
    // ones, and last texts extended until they move to a block of their own.
    ViewModel m;
    m.setCap(300);
    std::vector<std::string> all;
    for (std::size_t i = 0; i < 6000; ++i) {
        std::string text = "DX de K" + std::to_string(i) + ":  14025.0  DL1ABC";
        if (i % 13 == 0)
            text += "\r\nsecond\nthird";
        if (i % 97 == 0)
            text += test::LongText::repeat(40, "\r\n" + std::string(400, 'w')).build();
        // Pads short texts to 75 characters. The max keeps resize() from cutting the longer ones
        // built above.
        text.resize(std::max<std::size_t>(text.size(), 75), ' ');
        // Takes every seventh step, and the text built above is then not used. No two such steps
        // follow each other, so a text is extended at most once, by 20000 characters when i % 211
        // is also 3, as at steps 3 and 1480.
        if (i % 7 == 3 && !all.empty()) {
            const std::string more = "\r\nmore " + std::string(i % 211 == 3 ? 20000 : 50, 'm');
            m.appendToLast(ViewId::MemoALL, more);
            all.back() += more;
        } else if (i % 211 == 0) {
            text += std::string(20000, 'u');
            m.appendUncapped(ViewId::MemoALL, text);
            all.push_back(text);
        } else {
            m.append(ViewId::MemoALL, text);
            all.push_back(text);
        }
        // Checks after steps 499, 999 and so on, twelve times in all, because each check walks all
        // the texts written so far.
        if (i % 500 != 499)
            continue;
        SCOPED_TRACE("after step " + std::to_string(i));
        const std::vector<std::string> held = linesOf(m, ViewId::MemoALL);
        ASSERT_TRUE(std::equal(held.begin(), held.end(), all.end() - static_cast<std::ptrdiff_t>(held.size())));
        const SpotView& v = m.view(ViewId::MemoALL);
        EXPECT_EQ(v.removedScreenLines(), screenLinesOf(std::vector<std::string>(
                                              all.begin(), all.end() - static_cast<std::ptrdiff_t>(held.size()))));
        ASSERT_NO_FATAL_FAILURE(expectScreenLinesPlaced(v, held));
    }
}

// A line end at the very start or end of a text leaves an empty part beside it, so "\r\n\r" has
// two line ends and three empty parts.
TEST(ScreenLines, APartIsTheTextBetweenTwoLineEnds)
{
    struct Case {
        const char* text;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"", {""}},         {"one", {"one"}},       {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"x\r", {"x", ""}}, {"\n\n", {"", "", ""}}, {"\r\n\r", {"", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(SpotView::screenLines(c.text), c.parts.size());
        for (std::size_t i = 0; i < c.parts.size(); ++i)
            EXPECT_EQ(SpotView::screenLinePart(c.text, i), c.parts[i]);
        // Asking for a part past the last gives an empty text, just like a part that really is
        // empty. Callers have to use screenLines() to tell the two apart.
        EXPECT_EQ(SpotView::screenLinePart(c.text, c.parts.size()), "");
    }
}

// One call is one append however many pieces it has. The lone E9 is converted while the valid
// UTF-8 in the next piece is kept, so a bad byte does not cause the whole joined text to be read
// as Windows-1252. A cap of 2 leaves the last three texts, 47 to 49.
TEST(CappedAppend, JoinedPiecesAreOneTextReadAsUtf8)
{
    ViewModel m;
    m.setCap(2);
    for (int i = 0; i < 50; ++i)
        m.appendJoined(ViewId::MemoIOTA, {"DX de K", std::to_string(i), " caf\xE9", " \xC3\xA9t\xC3\xA9"});
    // Windows-1252 where the bytes are not UTF-8; valid UTF-8 kept as it is.
    EXPECT_EQ(linesOf(m, ViewId::MemoIOTA), (std::vector<std::string>{"DX de K47 caf\xC3\xA9 \xC3\xA9t\xC3\xA9",
                                                                      "DX de K48 caf\xC3\xA9 \xC3\xA9t\xC3\xA9",
                                                                      "DX de K49 caf\xC3\xA9 \xC3\xA9t\xC3\xA9"}));
    EXPECT_EQ(m.view(ViewId::MemoIOTA).appendedTotal(), 50u);
    EXPECT_EQ(m.caption(pageOf(ViewId::MemoIOTA)), "*IOTA");
    // A long text trimmed away leaves nothing of itself in the next lines.
    m.append(ViewId::MemoIOTA, std::string(5000, 'L'));
    // The first call trims to two lines and keeps the long text; the following ones push it out.
    // Five calls leave "short 2" to "short 4", and leftovers of the 5000 characters would show up
    // in the comparison.
    for (int i = 0; i < 5; ++i)
        m.appendJoined(ViewId::MemoIOTA, {"short ", std::to_string(i)});
    EXPECT_EQ(linesOf(m, ViewId::MemoIOTA), (std::vector<std::string>{"short 2", "short 3", "short 4"}));
}

TEST(CappedAppend, JoinedPiecesMayBeTheLinesTheTrimLetsGo)
{
    // The pieces are read before the cap trims: one a long text with a block
    // of its own, freed by the trim, one a line of another view.
    ViewModel m;
    m.setCap(0);
    const std::string longText(20000, 'L');
    m.append(ViewId::MemoIOTA, longText);
    m.append(ViewId::MemoDX, "DX de K1ABC:  14025.0  DL1ABC");
    const SpotView& iota = m.view(ViewId::MemoIOTA);
    // With a cap of 0 this call removes the very line its first piece refers to. Trimming before
    // the pieces are copied would leave that piece pointing at freed memory.
    m.appendJoined(ViewId::MemoIOTA, {iota.lines().front(), " + ", m.view(ViewId::MemoDX).lines().back()});
    EXPECT_EQ(linesOf(m, ViewId::MemoIOTA), std::vector<std::string>{longText + " + DX de K1ABC:  14025.0  DL1ABC"});
    // The same with a short line in a block written again once it is empty.
    m.append(ViewId::MemoWWV, "SFI=70 A=5");
    // Each round reads the only line, drops it and writes it back with one "#" more in front, so
    // three rounds give "###".
    for (int i = 0; i < 3; ++i)
        m.appendJoined(ViewId::MemoWWV, {"#", m.view(ViewId::MemoWWV).lines().front()});
    EXPECT_EQ(linesOf(m, ViewId::MemoWWV), std::vector<std::string>{"###SFI=70 A=5"});
}

// The joined form follows the same rule as addMemoProto: a call made while the page is hidden is
// dropped, and the three pieces written earlier are held as one line.
TEST(ProtoLog, JoinedTraceLinesOnlyWhileTheTabIsShown)
{
    ViewModel m;
    m.setCap(10);
    m.addMemoProtoJoined({"PTN: |", "EU-", "|"});
    m.hidePage(pageOf(ViewId::MemoProto));
    m.addMemoProtoJoined({"dropped"});
    EXPECT_EQ(linesOf(m, ViewId::MemoProto), std::vector<std::string>{"PTN: |EU-|"});
}

}  // namespace
}  // namespace korvane
