#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The answers of the radio-control daemon to the extended commands ("+\"
// in front): a block that begins with the command's name and a colon
// ("set_freq: 14025000"), holds "Key: value" lines and ends with "RPRT n"
// (0 success, a negative number the daemon's error code). The answer to
// chk_vfo is one line, "ChkVFO: 1", with no RPRT after it.
//
// The reader is lenient and bounded: it looks only for the block of the
// command it waits for and ignores every other line, unknown keys, text
// between answers and the rest of a line too long to be an answer; it keeps
// at most one part line and the few values it knows. Whatever it cannot
// read ends in no answer, which the caller's watchdog then sees.
namespace korvane {

struct RigAnswer {
    int code = 0;                           // RPRT n
    std::optional<std::int64_t> frequency;  // "Frequency:", in Hz
    std::optional<std::string> mode;        // "Mode:"
    std::optional<int> vfoCheck;            // "ChkVFO:" (also "CHKVFO n" or a lone digit)
    bool operator==(const RigAnswer&) const = default;
};

class AnswerReader {
public:
    // Bytes of a line kept; the rest of a longer line is skipped to its end.
    static constexpr std::size_t kMaxLineBytes = 256;
    // Lines of a block read for values; the rest are skipped up to its RPRT.
    static constexpr std::size_t kMaxBlockLines = 32;

    // Waits for the answer to the command of this name ("set_freq"); what
    // was waited for before is forgotten.
    void expect(std::string_view command);
    // Waits for nothing: every line is ignored. Also a new connection.
    void reset();
    bool waiting() const { return state_ != State::Idle; }

    // Received bytes, in any pieces. Returns the answer when these bytes
    // complete it; what follows it in the same piece is ignored (one
    // command is in flight at a time).
    std::optional<RigAnswer> receive(std::string_view bytes);

    // Lines ignored since the last expect() (garbage, stray answers, too
    // long), for the trace.
    std::size_t ignoredLines() const { return ignored_; }

private:
    enum class State { Idle, Header, Block };
    std::optional<RigAnswer> line(std::string_view text);

    State state_ = State::Idle;
    std::string command_;
    RigAnswer answer_;
    std::size_t blockLines_ = 0;
    std::string part_;
    bool skipping_ = false;  // inside a line too long to keep
    std::size_t ignored_ = 0;
};

// Hamlib's short name of an error code of RPRT ("rejected" for -9); empty
// for a code it does not name.
std::string_view rigErrorName(int code);

}  // namespace korvane
