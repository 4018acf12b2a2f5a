#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// The catalogue of pages and views: one table drives both the view model and
// the widgets. Order is the order of the tabs on screen.
namespace korvane {

// clang-format off
enum class ViewId : std::uint8_t {
    MemoDX,
    MemoIOTA, MemoWFF, MemoRDA, MemoCOTA, MemoSOTA, MemoGMA, MemoWLOTA, MemoProto,
    Memo2200m, Memo160m, Memo80m, Memo60m, Memo40m, Memo30m, Memo20m, Memo17m, Memo15m, Memo12m, Memo10m, MemoDigi,
    Memo6m, Memo4m, Memo2m, Memo70cm, MemoUHF, MemoAurora, MemoEME, MemoSAT, MemoMS,
    MemoWWV, MemoWCY,
    MemoALL, MemoGMAwatch, MemoSOTAwatch, MemoAlerts,
    MemoRBNAll, Memo160RBN, Memo80RBN, Memo60RBN, Memo40RBN, Memo30RBN, Memo20RBN, Memo17RBN, Memo15RBN,
    Memo12RBN, Memo10RBN, Memo6RBN,
    MemoInfo,
};
// clang-format on
inline constexpr std::size_t kViewCount = 49;

// The page controls: the main one and the five inside the group pages (their
// component names, "PageControl2" for the main one, are in the catalogue).
enum class PageControl : std::uint8_t {
    Main,
    Awards,
    Hf,
    Vhf,
    Wwv,
    Rbn,
};
inline constexpr std::size_t kPageControlCount = 6;

// Group pages (pages of PageControl2 holding a page control of their own).
enum class Group : std::uint8_t { None, Awards, HF, VHF, WWV, RBN };

struct ViewSpec {
    ViewId id;
    std::string_view name;     // component name of the pane, e.g. "MemoIOTA"
    std::string_view page;     // component name of its page, e.g. "TabSheet3"
    std::string_view caption;  // plain caption, e.g. "IOTA"
    std::string_view marker;   // caption while unread; empty: no marker
    Group group;               // the group page holding the page, None for top-level pages
    bool marksGroup;           // whether a change marks the group page too
    bool doubleClick;          // whether the pane has a double-click action
    std::string_view fontFamily;
};

struct GroupSpec {
    Group group;
    std::string_view page;     // e.g. "TabSheet18"
    std::string_view caption;  // e.g. "Awards"
    std::string_view marker;   // e.g. "*Awards"
    PageControl control;       // the page control inside
    std::string_view controlName;
};

std::span<const ViewSpec, kViewCount> viewCatalogue();
const ViewSpec& viewSpec(ViewId id);
const GroupSpec& groupSpec(Group g);  // g must not be None
std::span<const GroupSpec> groupCatalogue();

// Pages are numbered: 0..48 the view pages in catalogue order, 49..53 the group
// pages in Group order, 54 the hidden "TEST" page, 55 the spot board's page
// "Spots" (a top-level page that holds no view).
using PageIndex = std::size_t;
inline constexpr PageIndex kGroupPageBase = kViewCount;
inline constexpr PageIndex kTestPage = kViewCount + 5;
inline constexpr PageIndex kBoardPage = kViewCount + 6;
inline constexpr PageIndex kPageCount = kViewCount + 7;

inline constexpr PageIndex pageOf(ViewId id) { return static_cast<PageIndex>(id); }
inline constexpr PageIndex pageOf(Group g) { return kGroupPageBase + static_cast<PageIndex>(g) - 1; }
std::string_view pageName(PageIndex p);
std::string_view plainCaption(PageIndex p);
// The caption a page shows at start ("W&LOTA" for the WLOTA page).
std::string_view startCaption(PageIndex p);
// The page control that holds page p.
PageControl parentControl(PageIndex p);
// PageIndex by component name; kPageCount when there is none.
PageIndex pageByName(std::string_view name);
// ViewId by component name; nullopt-like: returns false when unknown.
bool viewByName(std::string_view name, ViewId& out);

// Tab order of the main page control: the pages of PageControl2 on screen.
std::span<const PageIndex> mainPages();

std::string_view controlName(PageControl c);

}  // namespace korvane
