/*
 * Holds the text views, page captions, active pages and command line state, and records what
 * changed for whoever calls takeChanges. An append trims old lines, stores the new text and goes
 * through changed, which queues the view and puts markers on captions. pageSelected and entered
 * clear those markers again and switch the command line.
 */
#include "app/views.h"

#include <algorithm>

#include "app/text.h"

namespace korvane {

std::size_t SpotView::screenLines(std::string_view text)
{
    // CR LF, a lone CR and a lone LF each end a screen line. Counted in one
    // pass: every trimmed line goes through here.
    std::size_t n = 1;
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        // A CR before a LF is left for the LF to count, so "a\r\nb" gives 2, and so does "a\r".
        if (c == '\n' || (c == '\r' && (i + 1 == size || text[i + 1] != '\n')))
            ++n;
    }
    return n;
}

ViewModel::ViewModel()
{
    for (PageIndex p = 0; p < kPageCount; ++p) {
        captions_[p] = std::string(startCaption(p));
        visible_[p] = true;
    }
    selected_[static_cast<std::size_t>(PageControl::PageControl2)] = pageOf(ViewId::MemoDX);
    for (const auto& g : groupCatalogue()) {
        // The first sub-page of each page control is the active one at start.
        for (const auto& v : viewCatalogue())
            if (v.group == g.group) {
                selected_[static_cast<std::size_t>(g.control)] = pageOf(v.id);
                break;
            }
    }
}

// The dirty flag keeps a view from being queued twice between two takeChanges calls. A view
// without a marker of its own leaves its group's caption alone too.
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
void ensureUtf8(std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) {
            // A single byte of 0x80 or more sends the whole text through wireToUtf8; plain ASCII
            // is already UTF-8 and skips the copy.
            text = wireToUtf8(text);
            return;
        }
}

// The longest UTF-8 sequence: bytes of received text past a bound plus this
// cannot change how the bytes before the bound read.
constexpr std::size_t kMaxSequenceBytes = 4;

// Text as a view holds it: UTF-8, at most `room` bytes, cut at a character
// boundary. Received bytes far past the bound are let go before the
// conversion, which keeps a megabyte read cheap.
void fitEntry(std::string& text, std::size_t room)
{
    if (text.size() > room + kMaxSequenceBytes)
        text.resize(room + kMaxSequenceBytes);
    ensureUtf8(text);
    // The conversion can lengthen the text, so the bound is checked on the result.
    if (text.size() <= room)
        return;
    std::size_t end = room;
    // text[end] is the first byte to be cut off. If it is a continuation byte, the cut would split
    // a character, so it moves back: with room 3 and "ab" before a three-byte character, end goes
    // from 3 to 2 and "ab" remains.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
}

}  // namespace

void ViewModel::removeOldestWhileOver(SpotView& v, std::size_t lines)
{
    while (v.lines_.size() > lines) {
        // Counts screen lines, not entries, since one entry can contain line ends of its own. This
        // must happen before the entry is popped.
        v.removedScreenLines_ += SpotView::screenLines(v.lines_.front());
        v.lines_.pop_front();
    }
}

void ViewModel::append(ViewId id, std::string text)
{
    fitEntry(text, kMaxViewEntryBytes);
    SpotView& v = view(id);
    // Trimming comes before the push, so up to cap_ + 1 lines remain: at a cap of 500, 501 lines
    // shrink to 500 and grow to 501 again. The cast needs cap_ to be zero or more.
    removeOldestWhileOver(v, static_cast<std::size_t>(cap_));
    v.lines_.push_back(std::move(text));
    ++v.appendedTotal_;
    changed(id);
}

void ViewModel::appendUncapped(ViewId id, std::string text)
{
    fitEntry(text, kMaxViewEntryBytes);
    SpotView& v = view(id);
    // The larger of the two limits applies, so this path is bounded as well, and a cap above
    // kUncappedCeiling is still respected.
    removeOldestWhileOver(v, std::max(static_cast<std::size_t>(cap_), kUncappedCeiling));
    v.lines_.push_back(std::move(text));
    ++v.appendedTotal_;
    changed(id);
}

void ViewModel::appendToLast(ViewId id, std::string text)
{
    SpotView& v = view(id);
    // With no entry to extend, the text becomes a new one and counts in appendedTotal_, not in
    // extendedTotal_.
    if (v.lines_.empty()) {
        append(id, std::move(text));
        return;
    }
    std::string& last = v.lines_.back();
    // Noted before fitEntry can empty the text: text cut to nothing is ignored, while text passed
    // in empty still counts as an extension.
    const bool given = !text.empty();
    // The room is what the last entry leaves free; std::min keeps the unsigned subtraction from
    // wrapping around.
    fitEntry(text, kMaxViewEntryBytes - std::min(last.size(), kMaxViewEntryBytes));
    if (given && text.empty())
        return;  // the entry is full: nothing changes
    last += text;
    ++v.extendedTotal_;
    changed(id);
}

void ViewModel::addMemoProto(std::string text)
{
    // Text arriving while protoShown() is false is dropped, not kept for later.
    if (!protoShown())
        return;
    append(ViewId::MemoProto, std::move(text));
}

void ViewModel::addMemoRBNAll(std::string text) { append(ViewId::MemoRBNAll, std::move(text)); }

void ViewModel::setCaption(PageIndex p, std::string_view caption)
{
    // A marker that is already in place does not set pagesDirty_ again, so repeated appends cause
    // no needless page updates.
    if (captions_[p] == caption)
        return;
    captions_[p] = std::string(caption);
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
    // Page numbers below kViewCount double as ViewId values; the others belong to PageControl2.
    const PageControl parent = p < kViewCount ? parentControl(p) : PageControl::PageControl2;
    // Selecting the active page again changes nothing here, but the code below still runs and
    // clears markers set since.
    if (selected_[static_cast<std::size_t>(parent)] != p) {
        selected_[static_cast<std::size_t>(parent)] = p;
        pagesDirty_ = true;
    }
    // The test page has no caption marker to clear, and has to leave before its number is cast to
    // a Group or ViewId.
    if (p == kTestPage)
        return;

    if (p >= kGroupPageBase) {
        // kGroupPageBase itself gives the Group with value 1, the page after it value 2.
        const Group g = static_cast<Group>(p - kGroupPageBase + 1);
        switch (g) {
        case Group::Awards:
            // Selecting "Awards" itself leaves its marker.
            showCommandLine(false);
            return;
        case Group::RBN:
            clearCaption(p);
            // Selecting the group page also brings its active sub-page into view, so that sub-page
            // decides whether the command line shows.
            showCommandLine(selectedPage(PageControl::PageControl6) == pageOf(ViewId::MemoRBNAll));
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
        // Selecting MemoProto clears its own marker but leaves the one on the Awards page.
        if (id != ViewId::MemoProto)
            clearCaption(pageOf(Group::Awards));
        return;
    // Unlike the RBN sub-pages, these leave the command line as it was.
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

// The two TabSheet targets go through pageSelected and so can change the active page. The others
// leave the selection alone and clear markers, for a sub-page in a page control only if it is the
// active one, except MemoWWV, which is cleared unconditionally.
void ViewModel::entered(EnterTarget target)
{
    switch (target) {
    case EnterTarget::PageControl1:
        if (selectedPage(PageControl::PageControl1) == pageOf(ViewId::MemoIOTA))
            clearCaption(pageOf(ViewId::MemoIOTA));
        clearCaption(pageOf(Group::Awards));
        return;
    case EnterTarget::PageControl3:
        if (selectedPage(PageControl::PageControl3) == pageOf(ViewId::Memo2200m))
            clearCaption(pageOf(ViewId::Memo2200m));
        clearCaption(pageOf(Group::HF));
        return;
    case EnterTarget::PageControl5:
        if (selectedPage(PageControl::PageControl5) == pageOf(ViewId::Memo6m))
            clearCaption(pageOf(ViewId::Memo6m));
        clearCaption(pageOf(Group::VHF));
        return;
    case EnterTarget::PageControl4:
        clearCaption(pageOf(ViewId::MemoWWV));
        return;
    case EnterTarget::PageControl6: {
        clearCaption(pageOf(Group::RBN));
        const PageIndex sel = selectedPage(PageControl::PageControl6);
        // Relies on the pages after MemoRBNAll up to Memo6RBN having consecutive numbers;
        // MemoRBNAll itself is handled below.
        if (sel > pageOf(ViewId::MemoRBNAll) && sel <= pageOf(ViewId::Memo6RBN))
            clearCaption(sel);
        if (sel == pageOf(ViewId::MemoRBNAll)) {
            showCommandLine(true);
            commandToCluster_ = false;
            clearCaption(sel);
        } else {
            showCommandLine(false);
            commandToCluster_ = false;
            addMemoRBNAll("FALSE");
        }
        return;
    }
    case EnterTarget::MemoProto:
        clearCaption(pageOf(ViewId::MemoProto));
        return;
    case EnterTarget::TabSheet28:
        pageSelected(pageOf(ViewId::Memo15m));
        return;
    case EnterTarget::TabSheet30:
        pageSelected(pageOf(ViewId::Memo10m));
        return;
    }
}

ViewModel::Changes ViewModel::takeChanges()
{
    Changes c;
    // The swap hands over the ids in the order they first changed and leaves dirtyList_ empty. The
    // flags must be reset along with it, or changed would not queue those views again.
    c.views.swap(dirtyList_);
    for (ViewId id : c.views)
        dirty_[static_cast<std::size_t>(id)] = false;
    c.pages = pagesDirty_;
    pagesDirty_ = false;
    return c;
}

}  // namespace korvane
