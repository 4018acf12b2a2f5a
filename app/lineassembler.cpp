/*
 * Prepares a stream of reads for display, handing text on at once or holding an unfinished last
 * line until more arrives. take first lets boundRuns drop bells and cut overlong runs, then joins
 * the kept tail and decides about the new one. The state carries over from read to read, so reads
 * must come in order, with newStream between two streams.
 */
#include "base/lineassembler.h"

#include "base/text.h"

namespace korvane {

namespace {

constexpr char kBell = '\a';

bool isLineEndByte(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::string_view LineAssembler::boundRuns(std::string_view read)
{
    // Most reads lose nothing: look first, copy only when something goes.
    std::size_t run = run_;
    // This pass counts on copies; the members change only if nothing is removed, so the second
    // pass can start again from the same state.
    bool dropping = dropping_;
    bool removes = false;
    for (char c : read) {
        if (isLineEndByte(c)) {
            run = 0;
            dropping = false;
        } else if (c == kBell || dropping || ++run > kMaxRun) {
            removes = true;
            break;
        }
    }
    if (!removes) {
        run_ = run;
        dropping_ = dropping;
        return read;
    }

    bounded_.clear();
    for (char c : read) {
        if (isLineEndByte(c)) {
            run_ = 0;
            dropping_ = false;
        } else if (c == kBell || dropping_) {
            continue;
        } else if (run_ == kMaxRun) {
            // Exactly kMaxRun bytes of a run are kept. The rest is dropped up to the next CR or
            // LF, even when that comes in a later read.
            dropping_ = true;
            runCut_ = true;
            continue;
        } else {
            ++run_;
        }
        bounded_ += c;
    }
    return bounded_;
}

std::string_view LineAssembler::take(std::string_view read)
{
    // Tells how many leading bytes of the joined text were already handed out.
    shownBefore_ = pendingShown_ ? pending_.size() : 0;
    pendingShown_ = false;
    runCut_ = false;
    std::string_view text = boundRuns(read);
    if (!pending_.empty()) {
        // Joined in work_ because pending_ is cleared and may be refilled below while text is
        // still in use.
        work_.assign(pending_);
        work_ += text;
        pending_.clear();
        text = work_;
    }

    // A CR that ended the previous read and a LF that opens this one are one
    // line end.
    if (endedWithCr_ && !text.empty()) {
        // "abc\r" followed by "\ndef" gives "def" here. An empty read leaves the flag set for the
        // next one.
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
        // This tail is handed out now and again with the next read: "ab" then "cd\r" returns
        // "abcd\r" with shownBefore_ at 2.
        pending_.assign(tail);
        pendingShown_ = true;
    }
    endedWithCr_ = hasLineEnd && lastEnd + 1 == text.size() && text.back() == '\r';
    // The view points into read or a member buffer, so use it before the next take.
    return keep ? text.substr(0, tailStart) : text;
}

void LineAssembler::newStream()
{
    pending_.clear();
    pendingShown_ = false;
    shownBefore_ = 0;
    endedWithCr_ = false;
    run_ = 0;
    dropping_ = false;
    runCut_ = false;
}

std::string LineAssembler::withoutBells(std::string_view text)
{
    std::string r(text);
    std::erase(r, kBell);
    return r;
}

}  // namespace korvane
