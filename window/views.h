#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window/catalogue.h"
#include "window/linestore.h"

namespace korvane {

// The most bytes one view entry holds: longer text is cut to it at a UTF-8
// character boundary and its rest dropped, whoever writes it. A server that
// sends megabytes without a line end cannot make one entry of them.
inline constexpr std::size_t kMaxViewEntryBytes = 64 * 1024;
static_assert(kMaxViewEntryBytes <= LineStore::kMaxTextBytes);

// The most lines a view keeps under uncapped appends (reference lines,
// status lines) when the line cap is lower: an uncapped append removes the
// oldest line while the view holds more than max(cap, this). No real session
// comes near it; a server that sends endless reference spots cannot make a
// view grow without end.
inline constexpr std::size_t kUncappedCeiling = 100000;

// One read-only text view: its lines, oldest first, as UTF-8. A line is one
// appended text; a text holding line feeds shows as several lines on screen
// but counts as one here. The lines are views into the view's store, valid
// until the view next changes: whoever writes to a view while reading one of
// its lines copies the line first.
class SpotView {
public:
    const LineStore& lines() const { return lines_; }
    std::size_t size() const { return lines_.size(); }

    // Change counters for the shell, which mirrors the view in batches: how
    // many texts were ever appended, and how many screen lines (texts split at
    // line feeds) were ever removed from the top.
    std::uint64_t appendedTotal() const { return appendedTotal_; }
    std::uint64_t removedScreenLines() const { return removedScreenLines_; }
    // How many times the last text was extended in place (appendToLast): a
    // mirror that shows the view's last text must then show it anew.
    std::uint64_t extendedTotal() const { return extendedTotal_; }

    // Screen lines a text shows as: one more than its line breaks.
    static std::size_t screenLines(std::string_view text);
    // The screen line `part` (from 0) of a text, without its line end; empty
    // when the text has no such line.
    static std::string_view screenLinePart(std::string_view text, std::size_t part);

    // Screen lines are numbered among all ever appended: the first one held
    // is removedScreenLines(), and screenLineCount() of them are held.
    std::uint64_t screenLineCount() const { return appendedTotal_ + extraTotal_ - removedScreenLines_; }
    // Where a screen line is: its text (an index into lines()) and which of
    // that text's screen lines it is. Found in O(log tall texts held), so
    // a pane can draw any line of a long view without a copy of it.
    struct ScreenLinePlace {
        std::size_t text = 0;
        std::size_t part = 0;
    };
    std::optional<ScreenLinePlace> screenLine(std::uint64_t line) const;

private:
    friend class ViewModel;
    // Adds a text that is UTF-8 already; trims the first text.
    void push(std::string_view text);
    void popFront();

    // The texts of more than one screen line, by their number among all texts
    // ever appended, so that trimming needs no look at a text's bytes. Each
    // keeps the screen lines that all taller texts before it added beyond
    // one line each, which places any screen line by a binary search.
    struct Tall {
        std::uint64_t number;
        std::size_t screenLines;
        std::uint64_t extraBefore;
    };
    LineStore lines_;
    std::deque<Tall> tall_;
    std::uint64_t appendedTotal_ = 0;
    std::uint64_t removedScreenLines_ = 0;
    std::uint64_t extendedTotal_ = 0;
    // Screen lines beyond one per text, of every tall text ever appended.
    std::uint64_t extraTotal_ = 0;
};

// The state of the window that the core owns: the 49 views, the page
// captions and tab visibility, the selected page of each page control, the
// command line and its target. The shell mirrors it; toolkit events come in
// through pageSelected and entered.
class ViewModel {
public:
    ViewModel();

    SpotView& view(ViewId id) { return views_[static_cast<std::size_t>(id)]; }
    const SpotView& view(ViewId id) const { return views_[static_cast<std::size_t>(id)]; }

    // The line cap; a negative value counts as 0.
    void setCap(std::int32_t cap) { cap_ = cap < 0 ? 0 : cap; }
    std::int32_t cap() const { return cap_; }

    // Capped append: while the view holds more lines than the cap, its first
    // line goes; then text is added. Text that is not valid UTF-8 is read as
    // Windows-1252, so writers may pass received bytes as they are. Every
    // append keeps an entry within kMaxViewEntryBytes.
    void append(ViewId id, std::string text);
    // Capped append of the pieces joined into one text, built in storage the
    // model keeps, so writers of many lines (the Proto trace) allocate nothing
    // once the view is full. The pieces may be lines of any view.
    void appendJoined(ViewId id, std::initializer_list<std::string_view> pieces);
    // Adds text without the cap; only the ceiling (max(cap, kUncappedCeiling)
    // lines before the add) removes old lines.
    void appendUncapped(ViewId id, std::string text);
    // Extends the view's last text by text (the rest of a line shown before
    // its end arrived); no line is added, so nothing is trimmed. An empty view
    // gets text as a capped append. Text that is not valid UTF-8 is read as
    // Windows-1252, as in append. What would take the entry past
    // kMaxViewEntryBytes is dropped.
    void appendToLast(ViewId id, std::string text);
    // Capped append to MemoProto, only while the "Proto" tab is not hidden.
    void addMemoProto(std::string text);
    void addMemoProtoJoined(std::initializer_list<std::string_view> pieces);
    bool protoShown() const { return visible_[pageOf(ViewId::MemoProto)]; }
    void addMemoRBNAll(std::string text);

    // Captions and tabs.
    const std::string& caption(PageIndex p) const { return captions_[p]; }
    void setCaption(PageIndex p, std::string_view caption);
    bool pageVisible(PageIndex p) const { return visible_[p]; }
    void hidePage(PageIndex p);
    // The tab's tool tip, empty for none: what the page's source last did.
    const std::string& toolTip(PageIndex p) const { return toolTips_[p]; }
    void setToolTip(PageIndex p, std::string_view text);

    // Selection and focus, as the toolkit reports them.
    PageIndex selectedPage(PageControl c) const { return selected_[static_cast<std::size_t>(c)]; }
    void pageSelected(PageIndex p);
    // What the keyboard focus can enter with an effect on the captions: a
    // group's page control, the Proto view, and the "15" and "10" HF pages.
    enum class EnterTarget { Awards, Hf, Wwv, Vhf, Rbn, ProtoView, Page15, Page10 };
    void entered(EnterTarget target);

    // The command line EditSend and where it sends.
    bool commandLineVisible() const { return commandLineVisible_; }
    bool commandLineEnabled() const { return commandLineEnabled_; }
    bool commandToCluster() const { return commandToCluster_; }
    void setCommandToCluster(bool toCluster) { commandToCluster_ = toCluster; }

    // Changes since the last call, for the shell: views whose lines changed,
    // and whether any caption, tab, tool tip, selection or command-line state
    // changed.
    struct Changes {
        std::vector<ViewId> views;
        bool pages = false;
    };
    Changes takeChanges();

private:
    void changed(ViewId id);
    // Trims the view for one capped append.
    void trimForAppend(SpotView& v);
    void showCommandLine(bool shown);
    void clearCaption(PageIndex p) { setCaption(p, plainCaption(p)); }

    std::array<SpotView, kViewCount> views_;
    std::array<std::string, kPageCount> captions_;
    std::array<std::string, kPageCount> toolTips_;
    std::array<bool, kPageCount> visible_{};
    std::array<PageIndex, kPageControlCount> selected_{};
    std::int32_t cap_ = 0;
    bool commandLineVisible_ = true;
    bool commandLineEnabled_ = true;
    bool commandToCluster_ = true;

    // Where appendJoined builds its text.
    std::string joined_;
    std::array<bool, kViewCount> dirty_{};
    std::vector<ViewId> dirtyList_;
    bool pagesDirty_ = true;
};

}  // namespace korvane
