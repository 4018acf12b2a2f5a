#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The one reading of UTF-8 every subsystem shares: views hold UTF-8, and
// received bytes that do not form valid UTF-8 are read as Windows-1252 (see
// wireToUtf8 in base/text.h).
namespace korvane {

// The longest UTF-8 sequence.
inline constexpr std::size_t kMaxUtf8Bytes = 4;

// Whether b continues a sequence (10xxxxxx).
inline bool isUtf8Continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// How many bytes a sequence starting with b has: 1 for ASCII, 2 to 4 for a
// byte a valid sequence can start with (C2..DF, E0..EF, F0..F4), 0 for any
// other byte (a continuation byte, C0, C1, F5..FF).
std::size_t utf8SequenceLength(unsigned char b);

// One character of UTF-8 text: its length in bytes and its code point. The
// length is 0 when no valid character starts there.
struct Utf8Char {
    std::size_t size = 0;
    char32_t cp = 0;
};

// The character at s[i] (i < s.size()). Not valid: a sequence cut short by
// the end of s or by a byte that does not continue it, an overlong form, a
// surrogate, a code point past U+10FFFF.
Utf8Char decodeUtf8(std::string_view s, std::size_t i);

// Whether all of s is valid UTF-8.
bool isValidUtf8(std::string_view s);

// How many bytes at the end of s begin a character whose rest has not come
// yet: a lead byte followed by fewer continuation bytes than it announces.
std::size_t incompleteUtf8Tail(std::string_view s);

// Whether a C1 control (U+0080..U+009F, the bytes C2 80..C2 9F) starts at
// s[i].
bool isUtf8C1ControlAt(std::string_view s, std::size_t i);

// Appends one code point as UTF-8.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace korvane
