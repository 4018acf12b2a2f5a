/*
 * Reads, checks and writes UTF-8 one character at a time. utf8SequenceLength judges the lead byte
 * alone; decodeUtf8 adds the checks on the bytes after it and on the code point, and validation
 * and the C1 test rest on its answer.
 */
#include "base/utf8.h"

namespace korvane {

std::size_t utf8SequenceLength(unsigned char b)
{
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    return 0;
}

Utf8Char decodeUtf8(std::string_view s, std::size_t i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    const std::size_t n = utf8SequenceLength(b0);
    if (n == 1)
        return {1, b0};
    if (n == 0 || i + n > s.size())
        return {};
    // Indexed by sequence length: a smaller code point would have fitted a shorter form, so it is
    // overlong.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Drops the length bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
    // 0x07 for four.
    char32_t cp = b0 & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (!isUtf8Continuation(b))
            return {};
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < kSmallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return {};
    return {n, cp};
}

bool isValidUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = decodeUtf8(s, i).size;
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

std::size_t incompleteUtf8Tail(std::string_view s)
{
    for (std::size_t n = 1; n <= kMaxUtf8Bytes - 1 && n <= s.size(); ++n) {
        const auto b = static_cast<unsigned char>(s[s.size() - n]);
        // The first byte from the end that is no continuation decides. For E2 82 that is E2 at n =
        // 2; it announces 3, so 2 bytes are waiting.
        if (!isUtf8Continuation(b))
            return utf8SequenceLength(b) > n ? n : 0;
    }
    return 0;
}

bool isUtf8C1ControlAt(std::string_view s, std::size_t i)
{
    const Utf8Char c = decodeUtf8(s, i);
    // A valid two-byte character is at least 0x80, so only the upper limit needs testing.
    return c.size == 2 && c.cp <= 0x9F;
}

// The range of cp picks the length: 0x20AC gives E2 82 AC. Surrogates and values past 0x10FFFF are
// not refused here.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace korvane
