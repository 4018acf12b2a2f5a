#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Text rules shared by every subsystem. Positions count from 1; a range that
// reaches past the end takes what is there. All of it works on bytes: the
// columns of received lines count single bytes.
namespace korvane {

// Removes every character below code 33 at both ends.
std::string_view trimmedView(std::string_view s);
inline std::string trimmed(std::string_view s) { return std::string(trimmedView(s)); }

// Removes characters below code 33 at the end only.
std::string_view trimmedRightView(std::string_view s);

// Changes the ASCII letters a to z only.
std::string upperCased(std::string_view s);
std::string lowerCased(std::string_view s);
void upperCaseInPlace(std::string& s);

// The first n characters of s (all of s when it is shorter).
inline std::string_view cut(std::string_view s, std::size_t n) { return s.substr(0, n < s.size() ? n : s.size()); }

// count characters from position `from` (counted from 1); empty when count <= 0
// or when from lies past the end; a `from` below 1 counts from 1.
std::string_view copyRange(std::string_view s, long from, long count);

// 1-based position of needle in s, 0 when it does not occur (an empty needle
// occurs nowhere).
std::size_t pos(std::string_view needle, std::string_view s);

inline bool startsWith(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }
inline bool contains(std::string_view s, std::string_view part)
{
    return !part.empty() && s.find(part) != std::string_view::npos;
}

// Every ",", "+" and ":" made a blank.
std::string removechars(std::string_view s);

// The text before the next comma, which is then removed with its comma; empty
// (and nothing removed) when no comma is left.
std::string_view takeCommaField(std::string_view& rest);

// Line ends: CR LF, a lone CR and a lone LF each end one line.
// The length of the line end at s[i] (2 for CR LF), given s[i] is CR or LF.
inline std::size_t lineEndLength(std::string_view s, std::size_t i)
{
    return s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n' ? 2 : 1;
}
// Where the first line end at or after `from` starts; npos when there is none.
// (A plain loop: find_first_of looks every byte up in the set, which costs a
// library call per byte on the receive path.)
inline std::size_t findLineEnd(std::string_view s, std::size_t from = 0)
{
    for (std::size_t i = from; i < s.size(); ++i)
        if (s[i] == '\r' || s[i] == '\n')
            return i;
    return std::string_view::npos;
}
// Where the last line end character of s is; npos when there is none.
inline std::size_t findLastLineEnd(std::string_view s)
{
    for (std::size_t i = s.size(); i > 0; --i)
        if (s[i - 1] == '\r' || s[i - 1] == '\n')
            return i - 1;
    return std::string_view::npos;
}

// The lines of a text, one at a time, by the line ends above. Text after the
// last line end is a line of its own, not ended; an empty text has no line,
// and a line end at the very end adds no empty line.
class LineSplitter {
public:
    struct Line {
        std::string_view text;  // without its line end
        std::size_t at = 0;     // where it starts
        std::size_t next = 0;   // where the text after it and its line end starts
        bool ended() const { return next > at + text.size(); }
    };

    explicit LineSplitter(std::string_view text) : text_(text) {}

    // The next line; nullopt when none is left.
    std::optional<Line> next()
    {
        if (at_ >= text_.size())
            return std::nullopt;
        Line line;
        line.at = at_;
        const std::size_t e = findLineEnd(text_, at_);
        if (e == std::string_view::npos) {
            line.text = text_.substr(at_);
            at_ = text_.size();
        } else {
            line.text = text_.substr(at_, e - at_);
            at_ = e + lineEndLength(text_, e);
        }
        line.next = at_;
        return line;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// Strict decimal conversion to a 32-bit signed integer: an optional sign and
// digits only, within range. nullopt otherwise.
std::optional<std::int32_t> parseInt32(std::string_view s);
// The same to a 64-bit signed integer.
std::optional<std::int64_t> parseInt64(std::string_view s);

// The run time's message for a failed conversion: "abc" is an invalid integer.
std::string invalidIntegerMessage(std::string_view s);

// Text in double quotes, as messages name what a file or a server wrote.
std::string quoted(std::string_view text);

// The words one after another with a blank between them, as messages list
// what would have been allowed.
std::string joinedWords(std::span<const std::string_view> words);

// 8-bit text of the Windows code page 1252 as UTF-8.
std::string cp1252ToUtf8(std::string_view s);

// Received bytes as UTF-8: valid UTF-8 sequences are kept, any other byte is
// read as Windows-1252. ASCII passes unchanged.
std::string wireToUtf8(std::string_view s);
// The same in place: text that is ASCII or valid UTF-8 already, as nearly all
// is, is left as it is without a copy.
void makeWireUtf8(std::string& text);
// Whether every byte is below 0x80.
bool isAscii(std::string_view s);

}  // namespace korvane
