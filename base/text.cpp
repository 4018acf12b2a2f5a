/*
 * Implements the byte-wise text rules: trimming, ASCII case, 1-based ranges and search, comma
 * fields, strict integers, message pieces and the decoding of received bytes. The functions keep
 * no state; those that return a std::string_view point into the caller's text, which must outlive
 * the result. Received bytes are tested with isAscii first and then read as UTF-8 sequences, with
 * appendCp1252 taking the bytes that fit neither.
 */
#include "base/text.h"

#include <charconv>
#include <limits>

#include "base/utf8.h"

namespace korvane {

std::string_view trimmedView(std::string_view s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    // The cast matters where char is signed: a byte from 0x80 up would be negative, compare below
    // 33 and be trimmed as a blank.
    while (b < e && static_cast<unsigned char>(s[b]) < 33)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) < 33)
        --e;
    return s.substr(b, e - b);
}

std::string_view trimmedRightView(std::string_view s)
{
    std::size_t e = s.size();
    while (e > 0 && static_cast<unsigned char>(s[e - 1]) < 33)
        --e;
    return s.substr(0, e);
}

void upperCaseInPlace(std::string& s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
}

std::string upperCased(std::string_view s)
{
    std::string r(s);
    upperCaseInPlace(r);
    return r;
}

std::string lowerCased(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return r;
}

std::string_view copyRange(std::string_view s, long from, long count)
{
    if (count <= 0)
        return {};
    if (from < 1)
        from = 1;
    // Position 3 of "abcdef" becomes index 2, so a count of 2 gives "cd"; a from of 0 was raised
    // to 1 and still takes the full count.
    auto start = static_cast<std::size_t>(from - 1);
    if (start >= s.size())
        return {};
    return s.substr(start, static_cast<std::size_t>(count));
}

std::size_t pos(std::string_view needle, std::string_view s)
{
    // A plain search: haystacks are spot comments of some thirty bytes and
    // many needles begin with a blank, where find's library calls per
    // candidate cost more than the comparison itself. Every pattern rule
    // searches each spot this way.
    const std::size_t n = needle.size();
    if (n == 0 || n > s.size())
        return 0;
    const char first = needle[0];
    // n <= s.size() holds here, so this cannot wrap; stopping at last keeps s[i + k] inside s.
    const std::size_t last = s.size() - n;
    for (std::size_t i = 0; i <= last; ++i) {
        if (s[i] != first)
            continue;
        std::size_t k = 1;
        while (k < n && s[i + k] == needle[k])
            ++k;
        if (k == n)
            return i + 1;
    }
    return 0;
}

std::string removechars(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c == ',' || c == '+' || c == ':')
            c = ' ';
    return r;
}

std::string_view takeCommaField(std::string_view& rest)
{
    const auto comma = rest.find(',');
    if (comma == std::string_view::npos)
        return {};
    const std::string_view field = rest.substr(0, comma);
    rest.remove_prefix(comma + 1);
    return field;
}

namespace {

template <class Int> std::optional<Int> parseDecimal(std::string_view s)
{
    // from_chars takes a '-' but no '+': a leading '+' is skipped here. Either
    // sign must be followed by a digit.
    const bool plus = !s.empty() && s[0] == '+';
    if (plus)
        s.remove_prefix(1);
    // After a '+' the digit must come first, so "+-5" is refused below; for "-5" the check looks
    // at index 1.
    const std::size_t firstDigit = !plus && !s.empty() && s[0] == '-' ? 1 : 0;
    if (s.size() <= firstDigit || s[firstDigit] < '0' || s[firstDigit] > '9')
        return std::nullopt;
    Int value = 0;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, value);
    // An out-of-range number sets ec, while "12a" stops ptr at the 'a', short of end.
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::int32_t> parseInt32(std::string_view s) { return parseDecimal<std::int32_t>(s); }

std::optional<std::int64_t> parseInt64(std::string_view s) { return parseDecimal<std::int64_t>(s); }

std::string quoted(std::string_view text)
{
    std::string q = "\"";
    q += text;
    q += '"';
    return q;
}

std::string joinedWords(std::span<const std::string_view> words)
{
    std::string list;
    for (std::string_view w : words) {
        if (!list.empty())
            list += ' ';
        list += w;
    }
    return list;
}

std::string invalidIntegerMessage(std::string_view s)
{
    std::string m = quoted(s);
    m += " is an invalid integer";
    return m;
}

namespace {

// Code points of 0x80..0x9F in Windows-1252; 0 where the code page has no
// character (those bytes are shown as U+FFFD).
// clang-format off
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};
// clang-format on

void appendCp1252(std::string& out, unsigned char b)
{
    // From 0xA0 up the code page and Unicode agree, so 0xE9 is U+00E9; only 0x80 to 0x9F needs the
    // table, where 0x80 gives U+20AC and 0x81, an empty slot, U+FFFD.
    if (b < 0x80)
        out += static_cast<char>(b);
    else if (b < 0xA0)
        appendUtf8(out, kCp1252High[b - 0x80] ? kCp1252High[b - 0x80] : 0xFFFD);
    else
        appendUtf8(out, b);
}

}  // namespace

bool isAscii(std::string_view s)
{
    // No early exit: the whole text is or-ed together, which the compiler
    // does many bytes at a time.
    unsigned char all = 0;
    // One byte with its top bit set leaves that bit set in all; an empty text gives 0 and counts
    // as ASCII.
    for (char c : s)
        all |= static_cast<unsigned char>(c);
    return all < 0x80;
}

std::string cp1252ToUtf8(std::string_view s)
{
    if (isAscii(s))
        return std::string(s);
    std::string out;
    out.reserve(s.size() + s.size() / 2);
    for (char c : s)
        appendCp1252(out, static_cast<unsigned char>(c));
    return out;
}

std::string wireToUtf8(std::string_view s)
{
    if (isAscii(s))
        return std::string(s);
    std::string out;
    out.reserve(s.size() + s.size() / 2);
    for (std::size_t i = 0; i < s.size();) {
        // A size of 0 hands over just this one byte, and decoding is tried again at the next. In a
        // text cut after E2 82, E2 becomes U+00E2 and 82 becomes U+201A.
        if (const std::size_t n = decodeUtf8(s, i).size) {
            out.append(s.substr(i, n));
            i += n;
        } else {
            appendCp1252(out, static_cast<unsigned char>(s[i]));
            ++i;
        }
    }
    return out;
}

void makeWireUtf8(std::string& text)
{
    // Valid UTF-8 would come out of wireToUtf8 unchanged, so skipping it saves only the copy.
    // Otherwise the new string is complete before it replaces the text it was read from.
    if (!isAscii(text) && !isValidUtf8(text))
        text = wireToUtf8(text);
}

}  // namespace korvane
