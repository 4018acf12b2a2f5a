#include "app/lineassembler.h"

#include "app/text.h"

namespace korvane {

namespace {

constexpr char kBell = '\a';

}  // namespace

std::string_view LineAssembler::take(std::string_view read)
{
    shownBefore_ = pendingShown_ ? pending_.size() : 0;
    pendingShown_ = false;
    std::string_view text = read;
    if (!pending_.empty() || read.find(kBell) != std::string_view::npos) {
        work_.assign(pending_);
        for (char c : read)
            if (c != kBell)
                work_ += c;
        pending_.clear();
        text = work_;
    }

    // A CR that ended the previous read and a LF that opens this one are one
    // line end.
    if (endedWithCr_ && !text.empty()) {
        if (text.front() == '\n')
            text.remove_prefix(1);
        endedWithCr_ = false;
    }
    if (text.empty())
        return {};

    const std::size_t lastEnd = findLastLineEnd(text);
    const bool hasLineEnd = lastEnd != std::string_view::npos;
    const std::size_t tailStart = hasLineEnd ? lastEnd + 1 : 0;
    const std::string_view tail = text.substr(tailStart);
    const bool fits = !tail.empty() && tail.size() <= kMaxKept;
    // A tail that begins with text handed out before was not worth waiting
    // for then, so it is not now.
    const bool tailShown = shownBefore_ > tailStart;
    const bool keep = fits && !tailShown && keepTail_ && keepTail_(tail);
    if (keep) {
        pending_.assign(tail);
    } else if (fits && rememberShown_) {
        pending_.assign(tail);
        pendingShown_ = true;
    }
    endedWithCr_ = hasLineEnd && lastEnd + 1 == text.size() && text.back() == '\r';
    return keep ? text.substr(0, tailStart) : text;
}

void LineAssembler::newStream()
{
    pending_.clear();
    pendingShown_ = false;
    shownBefore_ = 0;
    endedWithCr_ = false;
}

std::string LineAssembler::withoutBells(std::string_view text)
{
    std::string r(text);
    std::erase(r, kBell);
    return r;
}

}  // namespace korvane
