#include "rbn/lines.h"

namespace korvane {

namespace {

constexpr char kBell = '\a';

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

const std::vector<RbnPiece>& RbnLineAssembler::feed(std::string_view read)
{
    pieces_.clear();
    // The kept text and the new read, without bells, in one buffer: every
    // piece is a view into it.
    work_.assign(pending_);
    std::size_t shown = pendingShown_;
    pending_.clear();
    pendingShown_ = 0;
    for (char c : read) {
        if (c == kBell)
            continue;
        // A CR that ended the previous read and an LF that opens this one
        // are one line end.
        if (endedWithCr_) {
            endedWithCr_ = false;
            if (c == '\n')
                continue;
        }
        work_ += c;
    }
    if (work_.empty())
        return pieces_;
    const std::string_view text = work_;

    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t e = i;
        while (e < text.size() && !isLineEnd(text[e]))
            ++e;
        if (e == text.size())
            break;
        pieces_.push_back({text.substr(i, e - i), shown, false});
        shown = 0;
        i = e + (text[e] == '\r' && e + 1 < text.size() && text[e + 1] == '\n' ? 2 : 1);
    }
    endedWithCr_ = i == text.size() && text.back() == '\r';

    const std::string_view tail = text.substr(i);
    if (tail.empty())
        return pieces_;
    if (tail.size() > kMaxKept) {
        // Beyond the bound the text is handled as it is and nothing is kept.
        pieces_.push_back({tail, shown, false});
        return pieces_;
    }
    // Text that was handed out once can never become a line worth waiting
    // for, so only new unterminated text is asked about.
    if (shown == 0 && mayComplete_ && mayComplete_(tail)) {
        pending_.assign(tail);
        return pieces_;
    }
    pending_.assign(tail);
    pendingShown_ = tail.size();
    pieces_.push_back({tail, shown, true});
    return pieces_;
}

void RbnLineAssembler::newStream()
{
    pending_.clear();
    pendingShown_ = 0;
    endedWithCr_ = false;
    pieces_.clear();
}

}  // namespace korvane
