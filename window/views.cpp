#include "window/views.h"

#include <algorithm>
#include <cstring>

#include "base/text.h"
#include "base/utf8.h"

namespace korvane {

std::size_t SpotView::screenLines(std::string_view text)
{
    // CR LF, a lone CR and a lone LF each end a screen line. Every trimmed
    // line goes through here, and nearly all hold no line end: the library's
    // byte search finds that fastest.
    const std::size_t size = text.size();
    if (std::memchr(text.data(), '\n', size) == nullptr && std::memchr(text.data(), '\r', size) == nullptr)
        return 1;
    std::size_t n = 1;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (c == '\n' || (c == '\r' && (i + 1 == size || text[i + 1] != '\n')))
            ++n;
    }
    return n;
}

std::string_view SpotView::screenLinePart(std::string_view text, std::size_t part)
{
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r')
            continue;
        if (part == 0)
            return text.substr(begin, i - begin);
        --part;
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        begin = i + 1;
    }
    return part == 0 ? text.substr(begin) : std::string_view();
}

std::optional<SpotView::ScreenLinePlace> SpotView::screenLine(std::uint64_t line) const
{
    if (line < removedScreenLines_ || line >= removedScreenLines_ + screenLineCount())
        return std::nullopt;
    // The first screen line of a tall text is its number plus the lines the
    // taller texts before it added; the last tall text starting at or before
    // the line either holds it or tells how many lines to skip.
    const auto after = std::upper_bound(tall_.begin(), tall_.end(), line,
                                        [](std::uint64_t l, const Tall& t) { return l < t.number + t.extraBefore; });
    std::uint64_t number = 0;
    std::size_t part = 0;
    if (after == tall_.begin()) {
        number = line - (tall_.empty() ? extraTotal_ : tall_.front().extraBefore);
    } else {
        const Tall& t = *(after - 1);
        const std::uint64_t first = t.number + t.extraBefore;
        if (line < first + t.screenLines) {
            number = t.number;
            part = static_cast<std::size_t>(line - first);
        } else {
            number = line - (t.extraBefore + t.screenLines - 1);
        }
    }
    const std::uint64_t firstHeld = appendedTotal_ - lines_.size();
    return ScreenLinePlace{static_cast<std::size_t>(number - firstHeld), part};
}

ViewModel::ViewModel()
{
    for (PageIndex p = 0; p < kPageCount; ++p) {
        captions_[p] = std::string(startCaption(p));
        visible_[p] = true;
    }
    selected_[static_cast<std::size_t>(PageControl::Main)] = pageOf(ViewId::MemoDX);
    for (const auto& g : groupCatalogue()) {
        // The first sub-page of each page control is the active one at start.
        for (const auto& v : viewCatalogue())
            if (v.group == g.group) {
                selected_[static_cast<std::size_t>(g.control)] = pageOf(v.id);
                break;
            }
    }
}

void ViewModel::changed(ViewId id)
{
    auto i = static_cast<std::size_t>(id);
    if (!dirty_[i]) {
        dirty_[i] = true;
        dirtyList_.push_back(id);
    }
    const ViewSpec& spec = viewSpec(id);
    if (spec.marker.empty())
        return;
    setCaption(pageOf(id), spec.marker);
    if (spec.marksGroup)
        setCaption(pageOf(spec.group), groupSpec(spec.group).marker);
}

namespace {

// Views hold UTF-8: received bytes that are not valid UTF-8 are read as
// Windows-1252 on their way in.
void ensureUtf8(std::string& text) { makeWireUtf8(text); }

// Whether a text holds a CR or LF, in one pass without early exit, which the
// compiler does many bytes at a time.
bool holdsLineEnd(std::string_view text)
{
    unsigned char found = 0;
    for (char c : text)
        found |= static_cast<unsigned char>(c == '\n') | static_cast<unsigned char>(c == '\r');
    return found != 0;
}

// Text as a view holds it: UTF-8, at most `room` bytes, cut at a character
// boundary. Received bytes far past the bound are let go before the
// conversion, which keeps a megabyte read cheap.
void fitEntry(std::string& text, std::size_t room)
{
    // Bytes past the bound plus the longest sequence cannot change how the
    // bytes before the bound read.
    if (text.size() > room + kMaxUtf8Bytes)
        text.resize(room + kMaxUtf8Bytes);
    ensureUtf8(text);
    if (text.size() <= room)
        return;
    std::size_t end = room;
    while (end > 0 && isUtf8Continuation(static_cast<unsigned char>(text[end])))
        --end;
    text.resize(end);
}

std::size_t screenLinesOf(std::string_view text) { return holdsLineEnd(text) ? SpotView::screenLines(text) : 1; }

// Spot and trace lines are at most a few hundred bytes: the storage of a
// longer joined text is not kept.
constexpr std::size_t kJoinedCapacityMax = 512;

}  // namespace

void SpotView::push(std::string_view text)
{
    const std::size_t n = screenLinesOf(text);
    if (n > 1) {
        tall_.push_back({appendedTotal_, n, extraTotal_});
        extraTotal_ += n - 1;
    }
    lines_.pushBack(text);
    ++appendedTotal_;
}

void SpotView::popFront()
{
    const std::uint64_t number = appendedTotal_ - lines_.size();
    if (!tall_.empty() && tall_.front().number == number) {
        removedScreenLines_ += tall_.front().screenLines;
        tall_.pop_front();
    } else {
        ++removedScreenLines_;
    }
    lines_.popFront();
}

void ViewModel::trimForAppend(SpotView& v)
{
    const auto cap = static_cast<std::size_t>(cap_);
    while (v.lines_.size() > cap)
        v.popFront();
}

void ViewModel::append(ViewId id, std::string text)
{
    fitEntry(text, kMaxViewEntryBytes);
    SpotView& v = view(id);
    trimForAppend(v);
    v.push(text);
    changed(id);
}

void ViewModel::appendJoined(ViewId id, std::initializer_list<std::string_view> pieces)
{
    // Joined before the trim, which may let go of the bytes a piece views.
    joined_.clear();
    for (std::string_view piece : pieces)
        joined_ += piece;
    fitEntry(joined_, kMaxViewEntryBytes);
    SpotView& v = view(id);
    trimForAppend(v);
    v.push(joined_);
    if (joined_.capacity() > kJoinedCapacityMax)
        std::string().swap(joined_);
    changed(id);
}

void ViewModel::appendUncapped(ViewId id, std::string text)
{
    fitEntry(text, kMaxViewEntryBytes);
    SpotView& v = view(id);
    const std::size_t ceiling = std::max(static_cast<std::size_t>(cap_), kUncappedCeiling);
    while (v.lines_.size() > ceiling)
        v.popFront();
    v.push(text);
    changed(id);
}

void ViewModel::appendToLast(ViewId id, std::string text)
{
    SpotView& v = view(id);
    if (v.lines_.empty()) {
        append(id, std::move(text));
        return;
    }
    const std::size_t held = v.lines_.back().size();
    const bool given = !text.empty();
    fitEntry(text, kMaxViewEntryBytes - std::min(held, kMaxViewEntryBytes));
    if (given && text.empty())
        return;  // the entry is full: nothing changes
    v.lines_.extendBack(text);
    // The last text may have become taller.
    if (holdsLineEnd(text)) {
        const std::uint64_t number = v.appendedTotal_ - 1;
        const std::size_t n = SpotView::screenLines(v.lines_.back());
        if (!v.tall_.empty() && v.tall_.back().number == number) {
            v.extraTotal_ += n - v.tall_.back().screenLines;
            v.tall_.back().screenLines = n;
        } else {
            v.tall_.push_back({number, n, v.extraTotal_});
            v.extraTotal_ += n - 1;
        }
    }
    ++v.extendedTotal_;
    changed(id);
}

void ViewModel::addMemoProto(std::string text)
{
    if (!protoShown())
        return;
    append(ViewId::MemoProto, std::move(text));
}

void ViewModel::addMemoProtoJoined(std::initializer_list<std::string_view> pieces)
{
    if (!protoShown())
        return;
    appendJoined(ViewId::MemoProto, pieces);
}

void ViewModel::addMemoRBNAll(std::string text) { append(ViewId::MemoRBNAll, std::move(text)); }

void ViewModel::setCaption(PageIndex p, std::string_view caption)
{
    if (captions_[p] == caption)
        return;
    captions_[p] = std::string(caption);
    pagesDirty_ = true;
}

void ViewModel::setToolTip(PageIndex p, std::string_view text)
{
    if (toolTips_[p] == text)
        return;
    toolTips_[p] = std::string(text);
    pagesDirty_ = true;
}

void ViewModel::hidePage(PageIndex p)
{
    if (!visible_[p])
        return;
    visible_[p] = false;
    pagesDirty_ = true;
}

void ViewModel::showCommandLine(bool shown)
{
    if (commandLineEnabled_ != shown || commandLineVisible_ != shown)
        pagesDirty_ = true;
    commandLineEnabled_ = shown;
    commandLineVisible_ = shown;
}

void ViewModel::pageSelected(PageIndex p)
{
    if (p >= kPageCount)
        return;
    const PageControl parent = p < kViewCount ? parentControl(p) : PageControl::Main;
    if (selected_[static_cast<std::size_t>(parent)] != p) {
        selected_[static_cast<std::size_t>(parent)] = p;
        pagesDirty_ = true;
    }
    if (p == kTestPage)
        return;
    if (p == kBoardPage) {
        // A top-level page without a view: no marker to clear.
        showCommandLine(false);
        return;
    }

    if (p >= kGroupPageBase) {
        const Group g = static_cast<Group>(p - kGroupPageBase + 1);
        switch (g) {
        case Group::Awards:
            // Selecting "Awards" itself leaves its marker.
            showCommandLine(false);
            return;
        case Group::RBN:
            clearCaption(p);
            showCommandLine(selectedPage(PageControl::Rbn) == pageOf(ViewId::MemoRBNAll));
            commandToCluster_ = false;
            return;
        default:
            clearCaption(p);
            showCommandLine(false);
            return;
        }
    }

    const ViewId id = static_cast<ViewId>(p);
    const ViewSpec& spec = viewSpec(id);
    if (id == ViewId::MemoDX) {
        showCommandLine(true);
        commandToCluster_ = true;
        return;
    }
    switch (spec.group) {
    case Group::None:
        clearCaption(p);
        showCommandLine(false);
        return;
    case Group::Awards:
        clearCaption(p);
        if (id != ViewId::MemoProto)
            clearCaption(pageOf(Group::Awards));
        return;
    case Group::HF:
    case Group::VHF:
        clearCaption(p);
        clearCaption(pageOf(spec.group));
        return;
    case Group::WWV:
        clearCaption(p);
        return;
    case Group::RBN:
        clearCaption(pageOf(Group::RBN));
        clearCaption(p);
        if (id == ViewId::MemoRBNAll) {
            showCommandLine(true);
            commandToCluster_ = false;
        } else {
            showCommandLine(false);
        }
        return;
    }
}

void ViewModel::entered(EnterTarget target)
{
    switch (target) {
    case EnterTarget::Awards:
        if (selectedPage(PageControl::Awards) == pageOf(ViewId::MemoIOTA))
            clearCaption(pageOf(ViewId::MemoIOTA));
        clearCaption(pageOf(Group::Awards));
        return;
    case EnterTarget::Hf:
        if (selectedPage(PageControl::Hf) == pageOf(ViewId::Memo2200m))
            clearCaption(pageOf(ViewId::Memo2200m));
        clearCaption(pageOf(Group::HF));
        return;
    case EnterTarget::Vhf:
        if (selectedPage(PageControl::Vhf) == pageOf(ViewId::Memo6m))
            clearCaption(pageOf(ViewId::Memo6m));
        clearCaption(pageOf(Group::VHF));
        return;
    case EnterTarget::Wwv:
        clearCaption(pageOf(ViewId::MemoWWV));
        return;
    case EnterTarget::Rbn: {
        clearCaption(pageOf(Group::RBN));
        const PageIndex sel = selectedPage(PageControl::Rbn);
        if (sel > pageOf(ViewId::MemoRBNAll) && sel <= pageOf(ViewId::Memo6RBN))
            clearCaption(sel);
        if (sel == pageOf(ViewId::MemoRBNAll)) {
            showCommandLine(true);
            commandToCluster_ = false;
            clearCaption(sel);
        } else {
            showCommandLine(false);
            commandToCluster_ = false;
            // The literal line "FALSE" in the RBN view on entering a band
            // page is deliberate: users' saved views and the files they keep
            // of them hold it, and tools reading those rely on it.
            addMemoRBNAll("FALSE");
        }
        return;
    }
    case EnterTarget::ProtoView:
        clearCaption(pageOf(ViewId::MemoProto));
        return;
    case EnterTarget::Page15:
        pageSelected(pageOf(ViewId::Memo15m));
        return;
    case EnterTarget::Page10:
        pageSelected(pageOf(ViewId::Memo10m));
        return;
    }
}

ViewModel::Changes ViewModel::takeChanges()
{
    Changes c;
    c.views.swap(dirtyList_);
    for (ViewId id : c.views)
        dirty_[static_cast<std::size_t>(id)] = false;
    c.pages = pagesDirty_;
    pagesDirty_ = false;
    return c;
}

}  // namespace korvane
