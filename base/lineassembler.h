#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace korvane {

// Puts the lines of a telnet byte stream back together across reads. Bells
// are removed; CR LF, a lone CR and a lone LF each end a line, and a CR that
// ends one read with a LF opening the next is one line end. Text after the
// last line end of a read is kept for the next read when the caller's
// predicate says it may still grow into a line worth waiting for (and it is
// at most kMaxKept bytes); otherwise it is handed out at once.
//
// A stream whose unterminated text is shown as it comes (a prompt) but whose
// lines are also read whole can ask for shown tails to be remembered: such a
// tail is handed out at once and handed out again, in front of what follows
// it, until its line ends; shownBefore() tells how much of it was handed out
// already.
//
// A run of text without a line end is handed on for its first kMaxRun bytes
// (across reads); the rest of the run up to the next line end is dropped, and
// runCut() tells the caller when dropping started.
//
//   LineAssembler lines([](std::string_view tail) { return startsWith(tail, "DX de"); });
//   std::string_view ready = lines.take(read);   // whole lines, and any tail not kept
//   for (std::size_t i = 0; i < ready.size();) { ... findLineEnd / lineEndLength ... }
class LineAssembler {
public:
    using KeepTail = std::function<bool(std::string_view tail)>;

    static constexpr std::size_t kMaxKept = 1024;
    // The most bytes of one run of text without a line end that are handed on.
    static constexpr std::size_t kMaxRun = 64 * 1024;
    // The trace line of a run cut at kMaxRun.
    static constexpr std::string_view kRunCutTrace =
        "*** text without a line end over 65536 bytes: the rest up to the next line end is dropped";

    enum class ShownTail { Forget, Remember };

    explicit LineAssembler(KeepTail keepTail, ShownTail shownTail = ShownTail::Forget)
        : keepTail_(std::move(keepTail)), rememberShown_(shownTail == ShownTail::Remember)
    {
    }

    // One read of the stream. Returns the text to handle now: the kept text of
    // earlier reads and this read, bells removed, up to the last line end (the
    // line ends included), followed by the unterminated tail when it is not
    // kept. The view is valid until the next call. The kept text is settled
    // before this returns, so a failure while handling the text leaves the
    // next read in step.
    std::string_view take(std::string_view read);

    // A new connection starts a new stream: what was kept of the last one
    // (part of a line, a CR awaiting its LF, a run being dropped) is dropped.
    void newStream();

    // Whether the last take() began to drop a run past kMaxRun.
    bool runCut() const { return runCut_; }

    // The text kept for the next read.
    const std::string& pending() const { return pending_; }

    // With ShownTail::Remember: how many bytes at the start of the text the
    // last take() returned were handed out by earlier calls (the start of an
    // unterminated line), and whether the kept text is such a shown tail. A
    // shown tail longer than kMaxKept is handed out and forgotten.
    std::size_t shownBefore() const { return shownBefore_; }
    bool pendingShown() const { return pendingShown_; }

    // Text that is a whole read of its own (a test line, a local echo) with
    // its bells removed; it takes no part in the stream.
    static std::string withoutBells(std::string_view text);

private:
    // The read without bells and without what runs past kMaxRun; a view of
    // read itself when nothing is removed.
    std::string_view boundRuns(std::string_view read);

    KeepTail keepTail_;
    bool rememberShown_ = false;
    std::string pending_;          // text after the last line end of earlier reads
    bool pendingShown_ = false;    // pending_ was handed out already
    std::size_t shownBefore_ = 0;  // bytes of the last returned text handed out before
    std::string work_;             // kept text and the new read without bells; reused between reads
    bool endedWithCr_ = false;     // the last read ended in CR: a LF opening the next read ends the same line
    std::string bounded_;          // the read as boundRuns leaves it, when it removes anything
    std::size_t run_ = 0;          // bytes handed on or kept since the last line end
    bool dropping_ = false;        // the run passed kMaxRun: bytes are dropped up to the next line end
    bool runCut_ = false;          // dropping began in the last take()
};

}  // namespace korvane
