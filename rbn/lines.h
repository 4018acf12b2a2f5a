#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// One piece of received text, in the order it was received.
struct RbnPiece {
    // A whole line without its line end. A line whose start was handed out
    // earlier as unterminated text comes back whole: `shown` counts the bytes
    // at its start that were handed out already.
    std::string_view text;
    std::size_t shown = 0;
    // Unterminated text at the end of a read that is handled at once (a
    // prompt): the assembler still keeps it, so that its line comes back
    // whole when its line end arrives.
    bool open = false;
};

// Cuts a byte stream into lines across reads. CR LF, CR or LF ends a line; a
// CR ending one read and an LF opening the next are one line end; bells are
// removed first. Unterminated text at the end of a read waits for the next
// read while it may still become a line worth waiting for (mayComplete) and
// is at most kMaxKept bytes; other unterminated text is handed out at once,
// and text beyond the bound is handed out as it is and not kept.
class RbnLineAssembler {
public:
    static constexpr std::size_t kMaxKept = 1024;

    explicit RbnLineAssembler(std::function<bool(std::string_view)> mayComplete) : mayComplete_(std::move(mayComplete))
    {
    }

    // The pieces of one read. They point into the assembler and stay valid
    // until the next feed or newStream.
    const std::vector<RbnPiece>& feed(std::string_view read);

    // A new connection: nothing of the last one is kept.
    void newStream();

    // The unterminated text kept for the next read, and how much of it was
    // handed out already.
    const std::string& pending() const { return pending_; }
    std::size_t pendingShown() const { return pendingShown_; }

private:
    std::function<bool(std::string_view)> mayComplete_;
    std::string pending_;
    std::size_t pendingShown_ = 0;
    bool endedWithCr_ = false;
    std::string work_;
    std::vector<RbnPiece> pieces_;
};

}  // namespace korvane
