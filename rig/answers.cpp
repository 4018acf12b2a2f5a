/*
 * Turns the bytes a radio daemon sends, cut at any point, into one RigAnswer for a command.
 * expect() names the command and must come before its answer, since lines that arrive while idle
 * are dropped. receive() joins the pieces into lines and hands each to line(), which waits for the
 * echoed command, collects the values of the block and finishes at "RPRT n". Lines that do not fit
 * are counted in ignored_ and do not end the answer. rigErrorName() puts the final code into
 * words.
 */
#include "rig/answers.h"

#include <array>
#include <limits>

#include "base/text.h"

namespace korvane {

namespace {

// "Key: value" with the key as written and the value trimmed; nullopt for a
// line without ": ".
struct KeyValue {
    // Both are views into the line that was read, so a value to be kept has to be copied before
    // that line goes away.
    std::string_view key;
    std::string_view value;
};
std::optional<KeyValue> keyValue(std::string_view line)
{
    // The first colon divides the line and no blank is needed after it: "Mode:CW" reads like
    // "Mode: CW". A colon at the very start leaves no key and is refused.
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    return KeyValue{line.substr(0, colon), trimmedView(line.substr(colon + 1))};
}

// Whole hertz from "14025000" or "14025000.000000" (the daemon writes
// either, by version); nullopt for anything else or beyond 1 THz.
std::optional<std::int64_t> hertz(std::string_view text)
{
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    // The fraction must be digits, but it is dropped, not rounded: "14025000.9" gives 14025000.
    if (point != std::string_view::npos) {
        const std::string_view fraction = text.substr(point + 1);
        for (char c : fraction)
            if (c < '0' || c > '9')
                return std::nullopt;
    }
    // 1 THz is 1000000000000, which has 13 digits, so anything longer is too large. Signs are
    // refused here, whatever parseInt64() makes of them.
    if (whole.empty() || whole.size() > 13 || whole.front() == '+' || whole.front() == '-')
        return std::nullopt;
    const std::optional<std::int64_t> hz = parseInt64(whole);
    // Still needed after the length check, as 13 digits reach up to 9999999999999.
    if (!hz || *hz > 1'000'000'000'000)
        return std::nullopt;
    return hz;
}

// A mode as the daemon names it: letters and digits, a few of them.
std::optional<std::string> modeName(std::string_view text)
{
    if (text.empty() || text.size() > 16)
        return std::nullopt;
    // A hyphen is allowed as well. One other character, such as a blank, refuses the whole name
    // instead of shortening it.
    for (char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
            return std::nullopt;
    return std::string(text);
}

// "RPRT n": the code, clamped to an int.
std::optional<int> reportCode(std::string_view line)
{
    if (!startsWith(line, "RPRT "))
        return std::nullopt;
    const std::optional<std::int64_t> n = parseInt64(trimmedView(line.substr(5)));
    if (!n)
        return std::nullopt;
    // Clamped at both ends before the cast, which would otherwise turn a code out of range into an
    // unrelated number.
    if (*n < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (*n > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(*n);
}

// The answer of chk_vfo in the forms the daemon's versions give it:
// "ChkVFO: 1", "CHKVFO 1", or the digit alone.
std::optional<int> vfoCheckOf(std::string_view line)
{
    std::string_view value = line;
    // Both prefixes are seven bytes long, the first with its colon, the second with its blank.
    if (startsWith(line, "ChkVFO:"))
        value = trimmedView(line.substr(7));
    else if (startsWith(line, "CHKVFO "))
        value = trimmedView(line.substr(7));
    if (value == "0" || value == "1")
        return value == "1";
    return std::nullopt;
}

}  // namespace

// Leaves part_ and skipping_ alone, unlike reset(): a line half received belongs to the stream,
// not to the command, and the next bytes complete it.
void AnswerReader::expect(std::string_view command)
{
    state_ = State::Header;
    command_ = command;
    answer_ = {};
    blockLines_ = 0;
    ignored_ = 0;
}

// Also drops a half-received line, so the next byte starts a new one. blockLines_ can stay as it
// is because expect() clears it before a block is read.
void AnswerReader::reset()
{
    state_ = State::Idle;
    command_.clear();
    answer_ = {};
    part_.clear();
    skipping_ = false;
    ignored_ = 0;
}

// An answer may be spread over calls: "RPR" returns nothing, and "T 0\n" in the next call
// completes the line and the answer.
std::optional<RigAnswer> AnswerReader::receive(std::string_view bytes)
{
    std::optional<RigAnswer> done;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        if (!skipping_) {
            // Tested before appending, so part_ does not grow beyond kMaxLineBytes. A line that is
            // too long counts once in ignored_, however many pieces it comes in.
            if (part_.size() + piece.size() > kMaxLineBytes) {
                skipping_ = true;
                part_.clear();
                ++ignored_;
            } else {
                part_.append(piece);
            }
        }
        // No line end yet: the piece waits in part_ for the next call.
        if (end == std::string_view::npos)
            break;
        // A whole line (or the end of one skipped).
        if (skipping_) {
            // The end of the line that was too long: nothing is handed on, and reading resumes
            // with the next line.
            skipping_ = false;
            continue;
        }
        std::string text = std::move(part_);
        // A string that was moved from has no specified content, so it is emptied before the next
        // line is gathered.
        part_.clear();
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        // line() is called even when an answer is already done, so lines after it are still
        // counted as ignored.
        if (std::optional<RigAnswer> a = line(text); a && !done)
            done = std::move(a);
    }
    return done;
}

std::optional<RigAnswer> AnswerReader::line(std::string_view text)
{
    switch (state_) {
    case State::Idle:
        ++ignored_;
        return std::nullopt;
    case State::Header:
        // The echo is the command alone or followed by a colon; a longer word that merely begins
        // with the command does not open the block. The length is compared first, so the index
        // stays inside the text.
        if (startsWith(text, command_) && (text.size() == command_.size() || text[command_.size()] == ':')) {
            state_ = State::Block;
            return std::nullopt;
        }
        // This command may be answered by a single line, without echo or "RPRT", so that line ends
        // the answer at once. With an echo, the value is read in the block below instead.
        if (command_ == "chk_vfo")
            if (const std::optional<int> v = vfoCheckOf(text)) {
                answer_.vfoCheck = v;
                state_ = State::Idle;
                return answer_;
            }
        // Remains of an earlier answer end up here: a late "RPRT 0" before the echo does not
        // finish the new command.
        ++ignored_;
        return std::nullopt;
    case State::Block:
        break;
    }
    // Looked for before the limit on lines, so a block that is too long still ends at its report.
    if (const std::optional<int> code = reportCode(text)) {
        answer_.code = *code;
        state_ = State::Idle;
        return answer_;
    }
    if (++blockLines_ > kMaxBlockLines) {
        ++ignored_;
        return std::nullopt;
    }
    const std::optional<KeyValue> kv = keyValue(text);
    if (!kv) {
        ++ignored_;
        return std::nullopt;
    }
    // A value that cannot be read leaves the field as it was, and a key that comes twice keeps the
    // last readable value. Other keys are passed over without being counted.
    if (kv->key == "Frequency") {
        if (auto hz = hertz(kv->value))
            answer_.frequency = hz;
    } else if (kv->key == "Mode") {
        if (auto m = modeName(kv->value))
            answer_.mode = std::move(m);
    } else if (kv->key == "ChkVFO") {
        // Gets the whole line, as vfoCheckOf() removes the key itself.
        if (auto v = vfoCheckOf(text))
            answer_.vfoCheck = v;
    }
    return std::nullopt;
}

std::string_view rigErrorName(int code)
{
    // Hamlib's error codes, as its rigerror() describes them, shortened.
    static constexpr std::array<std::string_view, 21> kNames{
        "",
        "invalid parameter",
        "invalid configuration",
        "out of memory",
        "not implemented",
        "timed out",
        "I/O error",
        "internal error",
        "protocol error",
        "rejected",
        "argument truncated",
        "not available",
        "VFO not targetable",
        "bus error",
        "bus collision",
        "invalid argument",
        "invalid VFO",
        "argument out of range",
        "deprecated",
        "security error",
        "power off",
    };
    // The 21 names cover 0 to -20, so -5 gives "timed out", while 0, positive codes and those
    // below -20 give an empty text. size() is unsigned and is cast before the minus. The check
    // also keeps the smallest int, which reportCode() can return, from being negated below, where
    // it would overflow.
    if (code >= 0 || code < -static_cast<int>(kNames.size() - 1))
        return {};
    return kNames[static_cast<std::size_t>(-code)];
}

}  // namespace korvane
