/*
 * Checks the shared text rules: strict integer parsing, comma fields, line ends and the decoding
 * of received bytes. One table of integer cases drives the 32-bit test as a parameterised suite
 * and is walked again by the 64-bit test, so a new row with a value reaches both. The line tests
 * run the free functions, splitLines and LineSplitter over mixed line ends, and the last test
 * holds the in-place decoder to the result of the copying one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "base/textfile.h"

namespace korvane {
namespace {

// One input and what parseInt32 must give for it; nullopt in value means the text is refused.
struct IntCase {
    const char* name;
    std::string text;
    std::optional<std::int32_t> value;
};

// The range rows sit on both sides of each limit, so 2147483647 parses and 2147483648 does not.
// "+-5" matters because std::from_chars itself reads a '-': skipping the '+' without looking at
// the next character would yield -5.
const IntCase kIntCases[] = {
    {"Digits", "500", 500},
    {"LeadingZeros", "007", 7},
    {"Plus", "+42", 42},
    {"Minus", "-42", -42},
    {"MinusZero", "-0", 0},
    {"Max", "2147483647", 2147483647},
    {"Min", "-2147483648", std::numeric_limits<std::int32_t>::min()},
    {"AboveMax", "2147483648", std::nullopt},
    {"BelowMin", "-2147483649", std::nullopt},
    {"PlusAboveMax", "+2147483648", std::nullopt},
    {"Huge", "99999999999999999999", std::nullopt},
    {"Empty", "", std::nullopt},
    {"SignOnlyPlus", "+", std::nullopt},
    {"SignOnlyMinus", "-", std::nullopt},
    {"PlusMinus", "+-5", std::nullopt},
    {"MinusPlus", "-+5", std::nullopt},
    {"TwoPlus", "++5", std::nullopt},
    {"TwoMinus", "--5", std::nullopt},
    {"LeadingBlank", " 5", std::nullopt},
    {"TrailingBlank", "5 ", std::nullopt},
    {"Letters", "abc", std::nullopt},
    {"DigitsThenLetter", "12a", std::nullopt},
    {"Decimal", "1.5", std::nullopt},
    {"Hex", "0x10", std::nullopt},
};

class ParseInt32 : public testing::TestWithParam<IntCase> {};

TEST_P(ParseInt32, AcceptsASignAndDigitsInRangeOnly) { EXPECT_EQ(parseInt32(GetParam().text), GetParam().value); }

// Each row's name becomes part of its test's name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Text, ParseInt32, testing::ValuesIn(kIntCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The 64-bit form takes what the 32-bit one takes, and further.
TEST(ParseInt64, ReadsThe32BitCasesAndBeyondTheirRange)
{
    // Rows without a value are skipped, since some, such as 2147483648, are out of range only for
    // 32 bits.
    for (const IntCase& c : kIntCases) {
        SCOPED_TRACE(c.name);
        if (c.value) {
            EXPECT_EQ(parseInt64(c.text), std::optional<std::int64_t>(*c.value));
        }
    }
    EXPECT_EQ(parseInt64("2147483648"), 2147483648);
    EXPECT_EQ(parseInt64("-10368000000"), -10368000000);
    EXPECT_EQ(parseInt64("+9223372036854775807"), INT64_MAX);
    EXPECT_EQ(parseInt64("9223372036854775808"), std::nullopt);
    EXPECT_EQ(parseInt64("12a"), std::nullopt);
    EXPECT_EQ(parseInt64("-"), std::nullopt);
}

TEST(TakeCommaField, TakesTheTextBeforeTheNextCommaAndItsComma)
{
    std::string_view rest = "a,,b c,d";
    EXPECT_EQ(takeCommaField(rest), "a");
    EXPECT_EQ(takeCommaField(rest), "");
    EXPECT_EQ(takeCommaField(rest), "b c");
    EXPECT_EQ(rest, "d");
    // Without a comma the field is empty and the text stays whole.
    EXPECT_EQ(takeCommaField(rest), "");
    EXPECT_EQ(rest, "d");
}

TEST(LineEnds, CrLfCrAndLfAreOneLineEndEach)
{
    const std::string_view s = "a\r\nb\rc\nd";
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t e = findLineEnd(s); e != std::string_view::npos; e = findLineEnd(s, from)) {
        lines.emplace_back(s.substr(from, e - from));
        // Stepping over the whole line end matters for CR LF: a step of 1 would land on the LF at
        // 2 and add an empty line between a and b.
        from = e + lineEndLength(s, e);
    }
    lines.emplace_back(s.substr(from));
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(findLastLineEnd(s), 6u);
    EXPECT_EQ(findLastLineEnd("abc"), std::string_view::npos);
    // The same rule splits files.
    std::vector<std::string> split;
    for (std::string_view l : splitLines(s))
        split.emplace_back(l);
    EXPECT_EQ(split, lines);
}

TEST(LineSplitter, GivesEachLineWithItsPlaceAndWhetherItEnded)
{
    struct Seen {
        std::string text;
        std::size_t at;
        std::size_t next;
        bool ended;
        bool operator==(const Seen&) const = default;
    };
    const auto split = [](std::string_view s) {
        std::vector<Seen> seen;
        LineSplitter lines(s);
        while (const auto line = lines.next())
            seen.push_back({std::string(line->text), line->at, line->next, line->ended()});
        return seen;
    };
    // The CR LF counts into next, so bc starts at 3; the two CRs are two ends, giving an empty
    // line at 6. d stops at 8, the end of the text, with no line end, so ended() is false.
    EXPECT_EQ(split("a\r\nbc\r\rd"),
              (std::vector<Seen>{{"a", 0, 3, true}, {"bc", 3, 6, true}, {"", 6, 7, true}, {"d", 7, 8, false}}));
    EXPECT_EQ(split("a\n"), (std::vector<Seen>{{"a", 0, 2, true}}));
    EXPECT_EQ(split("\r\n"), (std::vector<Seen>{{"", 0, 2, true}}));
    EXPECT_TRUE(split("").empty());
}

TEST(WireText, InPlaceGivesWhatTheCopyGives)
{
    // The last row passes its length, 9, because construction from the bare literal would stop at
    // the NUL.
    const std::string cases[] = {
        "",
        "plain ASCII spot line",
        "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xA1",  // valid UTF-8 of 2, 3 and 4 bytes
        "caf\xE9 na\xEFve",                           // Windows-1252
        "\xC3\xA9 then \xE9 mixed",
        "cut \xE2\x82",  // a sequence cut at the end
        "\xC0\xAF overlong, \xED\xA0\x80 surrogate",
        std::string("nul\0byte\x80", 9),
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c);
        std::string inPlace = c;
        makeWireUtf8(inPlace);
        EXPECT_EQ(inPlace, wireToUtf8(c));
        EXPECT_EQ(isAscii(c),
                  std::all_of(c.begin(), c.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }));
    }
}

}  // namespace
}  // namespace korvane
