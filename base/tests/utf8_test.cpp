/*
 * Checks UTF-8 decoding, writing and validation at the edges of each sequence length, then
 * unfinished tails, C1 controls and percent-encoding. Each decode row goes through decodeUtf8, and
 * an accepted character is written back with appendUtf8 and must give its own bytes. isValidUtf8
 * must reach the same verdict on the row. The decode and percent tables run as parameterised
 * tests, while the tail rows share one test and name themselves on failure.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "base/percent.h"

namespace korvane {
namespace {

struct DecodeCase {
    const char* name;
    std::string text;  // the character under test starts at byte 0
    std::size_t size;  // 0: no valid character starts there
    char32_t cp;
};

// GoogleTest prints a failing parameter through this operator; without it the struct would be
// shown as raw bytes.
std::ostream& operator<<(std::ostream& os, const DecodeCase& c) { return os << c.name; }

// The refused rows sit just past a limit. E0 9F BF would decode to 0x7FF, which fits in two bytes;
// F0 8F BF BF to 0xFFFF, which fits in three; F4 90 80 80 to 0x110000, one past the last code
// point.
const DecodeCase kDecodeCases[] = {
    {"Nul", std::string("\0", 1), 1, 0},
    {"LastAscii", "\x7F", 1, 0x7F},
    {"FirstTwoByte", "\xC2\x80", 2, 0x80},
    {"LastTwoByte", "\xDF\xBF", 2, 0x7FF},
    {"FirstThreeByte", "\xE0\xA0\x80", 3, 0x800},
    {"LastBeforeSurrogates", "\xED\x9F\xBF", 3, 0xD7FF},
    {"FirstAfterSurrogates", "\xEE\x80\x80", 3, 0xE000},
    {"LastThreeByte", "\xEF\xBF\xBF", 3, 0xFFFF},
    {"FirstFourByte", "\xF0\x90\x80\x80", 4, 0x10000},
    {"LastCodePoint", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
    {"FollowedByMore", "\xC3\xA9xyz", 2, 0xE9},
    {"LoneContinuation", "\x80", 0, 0},
    {"OverlongC0", "\xC0\xAF", 0, 0},
    {"OverlongC1", "\xC1\xBF", 0, 0},
    {"OverlongThreeByte", "\xE0\x9F\xBF", 0, 0},
    {"OverlongFourByte", "\xF0\x8F\xBF\xBF", 0, 0},
    {"FirstSurrogate", "\xED\xA0\x80", 0, 0},
    {"LastSurrogate", "\xED\xBF\xBF", 0, 0},
    {"PastLastCodePoint", "\xF4\x90\x80\x80", 0, 0},
    {"LeadF5", "\xF5\x80\x80\x80", 0, 0},
    {"LeadFF", "\xFF", 0, 0},
    {"CutAtTheEnd", "\xE2\x82", 0, 0},
    {"CutByAscii", "\xE2\x82x", 0, 0},
    {"CutByALead", "\xC3\xC3\xA9", 0, 0},
};

class DecodeUtf8 : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeUtf8, ReadsOneCharacterOrNone)
{
    const DecodeCase& c = GetParam();
    const Utf8Char got = decodeUtf8(c.text, 0);
    EXPECT_EQ(got.size, c.size);
    if (c.size > 0) {
        EXPECT_EQ(static_cast<std::uint32_t>(got.cp), static_cast<std::uint32_t>(c.cp));
        // Written back, the code point gives the same bytes.
        std::string back;
        appendUtf8(back, got.cp);
        EXPECT_EQ(back, c.text.substr(0, c.size));
    }
    // An accepted row is cut to its first character, so bytes after it, as in FollowedByMore, have
    // no say. A refused row goes in whole and must fail at byte 0.
    EXPECT_EQ(isValidUtf8(c.text.substr(0, c.size > 0 ? c.size : c.text.size())), c.size > 0);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, DecodeUtf8, testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// This plain test can share the name DecodeUtf8 with the fixture because the parameterised suite
// is registered as Boundaries/DecodeUtf8.
TEST(DecodeUtf8, ReadsAtAnyPosition)
{
    const std::string s = "a\xC3\xA9\xE2\x82\xAC";
    EXPECT_EQ(decodeUtf8(s, 1).size, 2u);
    EXPECT_EQ(decodeUtf8(s, 2).size, 0u);  // inside a character
    EXPECT_EQ(static_cast<std::uint32_t>(decodeUtf8(s, 3).cp), 0x20ACu);
    EXPECT_TRUE(isValidUtf8(s));
    EXPECT_TRUE(isValidUtf8(""));
    // Five bytes stop after E2 82, one short of the three-byte character that starts at 3.
    EXPECT_FALSE(isValidUtf8(s.substr(0, 5)));
}

struct TailCase {
    const char* name;
    std::string text;
    std::size_t tail;
};

TEST(IncompleteUtf8Tail, CountsTheStartOfACharacterStillToCome)
{
    // The tail is nonzero only when the last lead byte announces more bytes than are there. F0 9F
    // 93 has three of four, so 3; in "a" 80 80 the search back meets 'a', which needs nothing
    // more, so 0.
    const TailCase cases[] = {
        {"Empty", "", 0},
        {"Ascii", "abc", 0},
        {"WholeTwoByte", "a\xC3\xA9", 0},
        {"TwoByteLead", "a\xC3", 1},
        {"ThreeByteLead", "a\xE2", 1},
        {"ThreeByteLeadAndOne", "a\xE2\x82", 2},
        {"WholeThreeByte", "\xE2\x82\xAC", 0},
        {"FourByteLeadAndTwo", "\xF0\x9F\x93", 3},
        {"WholeFourByte", "\xF0\x9F\x93\xA1", 0},
        {"LoneContinuations", "a\x80\x80", 0},
        {"Windows1252Byte", "caf\xE9", 1},  // é in Windows-1252 is also a three-byte lead
        {"NoLeadByte", "a\xFF", 0},
        {"OverlongLead", "a\xC0", 0},
    };
    for (const TailCase& c : cases)
        EXPECT_EQ(incompleteUtf8Tail(c.text), c.tail) << c.name;
}

TEST(Utf8C1Control, IsTheTwoByteFormOfU0080ToU009F)
{
    EXPECT_TRUE(isUtf8C1ControlAt("\xC2\x80", 0));
    EXPECT_TRUE(isUtf8C1ControlAt("x\xC2\x9F", 1));
    // U+00A0 is the first code point past the C1 range, so this holds the upper limit.
    EXPECT_FALSE(isUtf8C1ControlAt("\xC2\xA0", 0));  // no-break space
    EXPECT_FALSE(isUtf8C1ControlAt("\xC2", 0));      // cut off
    EXPECT_FALSE(isUtf8C1ControlAt("\x85", 0));      // the bare byte
}

struct PercentCase {
    const char* name;
    std::string bytes;
    std::string encoded;
};

std::ostream& operator<<(std::ostream& os, const PercentCase& c) { return os << c.name; }

// Each row's bytes are the input and encoded is the exact text expected, so the case of the hex
// digits counts too.
class PercentEncodedValue : public testing::TestWithParam<PercentCase> {};

TEST_P(PercentEncodedValue, KeepsUnreservedBytesOnly)
{
    EXPECT_EQ(percentEncodedValue(GetParam().bytes), GetParam().encoded);
}

// The '%' of "%41" must itself be escaped, giving "%2541"; left alone, it would decode to "A".
// Bytes from 0x80 up are escaped one by one, valid UTF-8 or not, and the NUL row needs its length
// given to keep the "b".
INSTANTIATE_TEST_SUITE_P(
    Bytes, PercentEncodedValue,
    testing::Values(PercentCase{"Empty", "", ""}, PercentCase{"Unreserved", "AZaz09-._~", "AZaz09-._~"},
                    PercentCase{"Reserved", " !#$&'()*+,/:;=?@[]",
                                "%20%21%23%24%26%27%28%29%2A%2B%2C%2F%3A%3B%3D%3F%40%5B%5D"},
                    PercentCase{"Percent", "%41", "%2541"}, PercentCase{"Nul", std::string("a\0b", 3), "a%00b"},
                    PercentCase{"HighBytesAsGiven", "\xC3\xA9\xFF", "%C3%A9%FF"}, PercentCase{"Del", "\x7F", "%7F"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PercentEscape, WritesUpperCaseHexDigits)
{
    std::string out;
    // All five escapes go to the same string, so this also shows that earlier text is kept. 0x00
    // and 0x0A need their leading zero.
    for (unsigned char b : {0x00, 0x0A, 0x7F, 0xAB, 0xFF})
        appendPercentEscape(out, b);
    EXPECT_EQ(out, "%00%0A%7F%AB%FF");
}

}  // namespace
}  // namespace korvane
