/*
 * Holds the fixed tables that describe the client's views, the groups they are gathered in and the
 * order of the main pages, and answers lookups on them. A view or group is found by using its enum
 * value as a row number, so row order is part of the data. Views, groups and the two extra pages
 * share one PageIndex numbering, which the page functions split by range. Lookups by name scan the
 * tables instead. The tables are constant, so the spans and references handed out stay valid while
 * the program runs.
 */
#include "window/catalogue.h"

namespace korvane {

namespace {

using enum ViewId;
// The font name of every row but MemoProto, which uses plain "Courier".
constexpr std::string_view kCourier = "Courier New";

// Rows must stand in ViewId order, because viewSpec and the page functions index by position.
// Captions are not unique: "160" belongs to both Memo160m and Memo160RBN, so identify a view by
// its id, name or page.
constexpr std::array<ViewSpec, kViewCount> kViews{{
    {MemoDX, "MemoDX", "TabSheet17", "DX", "", Group::None, false, true, kCourier},
    {MemoIOTA, "MemoIOTA", "TabSheet3", "IOTA", "*IOTA", Group::Awards, true, true, kCourier},
    {MemoWFF, "MemoWFF", "TabSheet4", "WFF", "*WFF", Group::Awards, true, false, kCourier},
    {MemoRDA, "MemoRDA", "TabSheet5", "RDA", "*RDA", Group::Awards, true, false, kCourier},
    {MemoCOTA, "MemoCOTA", "TabSheet7", "COTA", "*COTA", Group::Awards, true, false, kCourier},
    {MemoSOTA, "MemoSOTA", "TabSheet8", "SOTA", "*SOTA", Group::Awards, true, true, kCourier},
    {MemoGMA, "MemoGMA", "TabSheet60", "GMA", "*GMA", Group::Awards, true, true, kCourier},
    {MemoWLOTA, "MemoWLOTA", "TabSheet43", "WLOTA", "*WLOTA", Group::Awards, true, false, kCourier},
    {MemoProto, "MemoProto", "TabSheet12", "Proto", "*Proto", Group::Awards, false, false, "Courier"},
    {Memo2200m, "Memo2200m", "TabSheet1", "2200", "*2200", Group::HF, true, true, kCourier},
    {Memo160m, "Memo160m", "TabSheet21", "160", "*160", Group::HF, true, true, kCourier},
    {Memo80m, "Memo80m", "TabSheet22", "80", "*80", Group::HF, true, true, kCourier},
    {Memo60m, "Memo60m", "TabSheet23", "60", "*60", Group::HF, true, true, kCourier},
    {Memo40m, "Memo40m", "TabSheet24", "40", "*40", Group::HF, true, true, kCourier},
    {Memo30m, "Memo30m", "TabSheet25", "30", "*30", Group::HF, true, true, kCourier},
    {Memo20m, "Memo20m", "TabSheet26", "20", "*20", Group::HF, true, true, kCourier},
    {Memo17m, "Memo17m", "TabSheet27", "17", "*17", Group::HF, true, true, kCourier},
    {Memo15m, "Memo15m", "TabSheet28", "15", "*15", Group::HF, true, true, kCourier},
    {Memo12m, "Memo12m", "TabSheet29", "12", "*12", Group::HF, true, true, kCourier},
    {Memo10m, "Memo10m", "TabSheet30", "10", "*10", Group::HF, true, true, kCourier},
    {MemoDigi, "MemoDigi", "TabSheet10", "Digital", "*Digital", Group::HF, true, true, kCourier},
    {Memo6m, "Memo6m", "TabSheet11", "6m", "*6m", Group::VHF, true, false, kCourier},
    {Memo4m, "Memo4m", "TabSheet13", "4m", "*4m", Group::VHF, true, false, kCourier},
    {Memo2m, "Memo2m", "TabSheet32", "2m", "*2m", Group::VHF, true, false, kCourier},
    {Memo70cm, "Memo70cm", "TabSheet33", "70cm", "*70cm", Group::VHF, true, false, kCourier},
    {MemoUHF, "MemoUHF", "TabSheet36", "UHF", "*UHF", Group::VHF, true, false, kCourier},
    {MemoAurora, "MemoAurora", "TabSheet38", "Aurora", "*Aurora", Group::VHF, true, false, kCourier},
    {MemoEME, "MemoEME", "TabSheet39", "EME", "*EME", Group::VHF, true, false, kCourier},
    {MemoSAT, "MemoSAT", "TabSheet15", "SAT", "*SAT", Group::VHF, true, false, kCourier},
    {MemoMS, "MemoMS", "TabSheet37", "MS", "*MS", Group::VHF, true, false, kCourier},
    {MemoWWV, "MemoWWV", "TabSheet40", "WWV", "*WWV", Group::WWV, true, false, kCourier},
    {MemoWCY, "MemoWCY", "TabSheet41", "WCY", "*WCY", Group::WWV, true, false, kCourier},
    {MemoALL, "MemoALL", "TabSheet14", "ALL", "*ALL", Group::None, false, false, kCourier},
    {MemoGMAwatch, "MemoGMAwatch", "TabSheet59", "GMAwatch", "*GMAwatch", Group::None, false, false, kCourier},
    {MemoSOTAwatch, "MemoSOTAwatch", "TabSheet9", "SOTAwatch", "*SOTAwatch", Group::None, false, true, kCourier},
    {MemoAlerts, "MemoAlerts", "TabSheet42", "Alerts", "*Alerts", Group::None, false, false, kCourier},
    {MemoRBNAll, "MemoRBNAll", "TabSheet45", "ALL", "*ALL", Group::RBN, true, false, kCourier},
    {Memo160RBN, "Memo160RBN", "TabSheet46", "160", "*160", Group::RBN, true, false, kCourier},
    {Memo80RBN, "Memo80RBN", "TabSheet47", "80", "*80", Group::RBN, true, false, kCourier},
    {Memo60RBN, "Memo60RBN", "TabSheet48", "60", "*60", Group::RBN, true, false, kCourier},
    {Memo40RBN, "Memo40RBN", "TabSheet49", "40", "*40", Group::RBN, true, false, kCourier},
    {Memo30RBN, "Memo30RBN", "TabSheet50", "30", "*30", Group::RBN, true, false, kCourier},
    {Memo20RBN, "Memo20RBN", "TabSheet51", "20", "*20", Group::RBN, true, false, kCourier},
    {Memo17RBN, "Memo17RBN", "TabSheet52", "17", "*17", Group::RBN, true, false, kCourier},
    {Memo15RBN, "Memo15RBN", "TabSheet53", "15", "*15", Group::RBN, true, false, kCourier},
    {Memo12RBN, "Memo12RBN", "TabSheet54", "12", "*12", Group::RBN, true, false, kCourier},
    {Memo10RBN, "Memo10RBN", "TabSheet55", "10", "*10", Group::RBN, true, false, kCourier},
    {Memo6RBN, "Memo6RBN", "TabSheet56", "6m", "*6m", Group::RBN, true, false, kCourier},
    {MemoInfo, "MemoInfo", "TabSheet57", "Infos", "*Infos", Group::None, false, true, kCourier},
}};

// Rows follow the Group values starting from 1, with no row for Group::None: Group::HF has to be 2
// to reach row 1. The control names here repeat those in controlName, so change both together.
constexpr std::array<GroupSpec, 5> kGroups{{
    {Group::Awards, "TabSheet18", "Awards", "*Awards", PageControl::Awards, "PageControl1"},
    {Group::HF, "TabSheet19", "HF", "*HF", PageControl::Hf, "PageControl3"},
    {Group::VHF, "TabSheet20", "VHF", "*VHF", PageControl::Vhf, "PageControl5"},
    {Group::WWV, "TabSheet31", "WWV", "*WWV", PageControl::Wwv, "PageControl4"},
    {Group::RBN, "TabSheet44", "RBN", "*RBN", PageControl::Rbn, "PageControl6"},
}};

// The pages that sit directly on the main control, in their own order rather than catalogue order:
// the six views with Group::None, the five groups, the board page and the test page. A view given
// or stripped of a group must leave or enter this list too, to agree with parentControl.
constexpr std::array<PageIndex, 13> kMainPages{
    pageOf(MemoDX),     kBoardPage,           pageOf(Group::Awards),
    pageOf(Group::HF),  pageOf(Group::VHF),   pageOf(Group::WWV),
    pageOf(MemoALL),    pageOf(MemoGMAwatch), pageOf(MemoSOTAwatch),
    pageOf(MemoAlerts), pageOf(Group::RBN),   pageOf(MemoInfo),
    kTestPage,
};

// Stops the build when a view row is out of place. A row left out is caught as well, since the
// array's tail is then filled with zero ids that do not match their positions. Only kViews is
// checked, so the order of kGroups has to be kept by hand.
static_assert([] {
    for (std::size_t i = 0; i < kViews.size(); ++i)
        if (static_cast<std::size_t>(kViews[i].id) != i)
            return false;
    return true;
}());

}  // namespace

std::span<const ViewSpec, kViewCount> viewCatalogue() { return kViews; }
// No range check: the id must be a real view.
const ViewSpec& viewSpec(ViewId id) { return kViews[static_cast<std::size_t>(id)]; }
// Group::None must not be passed, as it has no row; parentControl tests for it first.
const GroupSpec& groupSpec(Group g) { return kGroups[static_cast<std::size_t>(g) - 1]; }
std::span<const GroupSpec> groupCatalogue() { return kGroups; }
std::span<const PageIndex> mainPages() { return kMainPages; }

std::string_view pageName(PageIndex p)
{
    if (p < kViewCount)
        return kViews[p].page;
    // The order of the tests matters: view pages are already gone, so what lies below kTestPage is
    // a group page, and subtracting kGroupPageBase gives its row.
    if (p < kTestPage)
        return kGroups[p - kGroupPageBase].page;
    if (p == kBoardPage)
        return "TabSheetSpots";
    // Any index not matched above ends here, including kPageCount, so check the result of
    // pageByName before using it.
    return "TabSheet58";
}

std::string_view plainCaption(PageIndex p)
{
    if (p < kViewCount)
        return kViews[p].caption;
    if (p < kTestPage)
        return kGroups[p - kGroupPageBase].caption;
    if (p == kBoardPage)
        return "Spots";
    return "TEST";
}

std::string_view startCaption(PageIndex p)
{
    // One page starts with a caption that differs from its plain one; the rest pass through.
    if (p == pageOf(MemoWLOTA))
        return "W&LOTA";
    return plainCaption(p);
}

PageControl parentControl(PageIndex p)
{
    // The range test must come first, since only view pages may index kViews. Memo20m yields
    // PageControl::Hf, while MemoDX, having no group, and the group pages themselves yield Main.
    if (p < kViewCount && kViews[p].group != Group::None)
        return groupSpec(kViews[p].group).control;
    return PageControl::Main;
}

// Compares exactly, case included, and returns kPageCount when no page has the name. It takes page
// names: "TabSheet17" gives the page of MemoDX, whereas "MemoDX" is a name for viewByName.
PageIndex pageByName(std::string_view name)
{
    for (PageIndex p = 0; p < kPageCount; ++p)
        if (pageName(p) == name)
            return p;
    return kPageCount;
}

// On false, out keeps its earlier value, so test the result before reading it.
bool viewByName(std::string_view name, ViewId& out)
{
    for (const auto& v : kViews)
        if (v.name == name) {
            out = v.id;
            return true;
        }
    return false;
}

std::string_view controlName(PageControl c)
{
    switch (c) {
    case PageControl::Main:
        return "PageControl2";
    case PageControl::Awards:
        return "PageControl1";
    case PageControl::Hf:
        return "PageControl3";
    case PageControl::Vhf:
        return "PageControl5";
    case PageControl::Wwv:
        return "PageControl4";
    case PageControl::Rbn:
        return "PageControl6";
    }
    // Reached only by a value outside the enumerators; the result is then an empty view.
    return {};
}

}  // namespace korvane
