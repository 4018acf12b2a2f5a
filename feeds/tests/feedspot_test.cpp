// The pieces both web feeds share: the line, the body's lines, the history and
// the alert test.
#include "feeds/feedspot.h"

#include <gtest/gtest.h>

#include "feed_support.h"

namespace korvane {
namespace {

// One spot with the line expected from each feed's formatter. The GMA line starts with the date
// and is trimmed at its end; the SOTA line leaves the date out.
struct LineCase {
    std::string name;
    FeedSpot spot;
    std::string sota;
    std::string gma;
};

std::ostream& operator<<(std::ostream& os, const LineCase& c) { return os << c.name; }

class WatchLineColumns : public ::testing::TestWithParam<LineCase> {};

TEST_P(WatchLineColumns, BuildsTheFixedColumns)
{
    EXPECT_EQ(WatchLine(GetParam().spot), GetParam().sota);
    EXPECT_EQ(gmaWatchLine(GetParam().spot), GetParam().gma);
}

// Leaves callKey and freqKey empty, since the expected lines do not depend on them. The date comes
// last with an empty default, because most rows do without it.
FeedSpot spot(std::string time, std::string spotter, std::string freq, std::string mode, std::string activator,
              std::string reference, std::string comment, std::string date = "")
{
    FeedSpot s;
    s.date = std::move(date);
    s.time = std::move(time);
    s.spotter = std::move(spotter);
    s.freq = std::move(freq);
    s.mode = std::move(mode);
    s.activator = std::move(activator);
    s.reference = std::move(reference);
    s.comment = std::move(comment);
    return s;
}

// The frequency is aligned at its right edge: it ends in column 26 of a SOTA line after "1234
// G0XYZ:" as well as after "0000  A:". An empty date leaves no blank at the start of the GMA line.
// In a comment the outer blanks, tabs and line ends go, while the blank inside "x y" stays.
const LineCase kLines[] = {
    {"Normal", spot("1234", "G0XYZ", "14.062", "cw", "G4ABC/P", "G/LD-001", "QRV now", "16.12.2026"),
     "1234  G0XYZ:        14.062 CW     G4ABC/P      G/LD-001   QRV now",
     "16.12.2026 1234  G0XYZ:        14.062 CW     G4ABC/P      G/LD-001   QRV now"},
    // The SOTA line keeps the blanks of the reference column; the GMA line is trimmed.
    {"EmptyComment", spot("0905", "DL2BBB", "7.118", "ssb", "HB9/DL1AAA/P", "HB/BE-123", "", ""),
     "0905  DL2BBB:        7.118 SSB    HB9/DL1AAA/P HB/BE-123  ",
     "0905  DL2BBB:        7.118 SSB    HB9/DL1AAA/P HB/BE-123"},
    {"CommentTrimmed", spot("0000", "A", "1", "", "B", "C", " \t x y \r"),
     "0000  A:                 1        B            C          x y",
     "0000  A:                 1        B            C          x y"},
    // Longer values push the later columns right; nothing is cut.
    {"LongValues",
     spot("2359", "VERYLONGSPOTTER/P", "1296.200000", "SSTV-X", "ACTIVATOR/LONG/P", "REFERENCE-LONG", "c"),
     "2359  VERYLONGSPOTTER/P:1296.200000 SSTV-X  ACTIVATOR/LONG/PREFERENCE-LONGc",
     "2359  VERYLONGSPOTTER/P:1296.200000 SSTV-X  ACTIVATOR/LONG/PREFERENCE-LONGc"},
    // Only the ASCII letters of the mode change case.
    {"ModeUpperCasedOnlyAscii", spot("1", "s", "2", "ft\xe9", "a", "r", "k"),
     "1  s:                    2 FT\xe9    a            r          k",
     "1  s:                    2 FT\xe9    a            r          k"},
};

INSTANTIATE_TEST_SUITE_P(Feeds, WatchLineColumns, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return info.param.name; });

// A whole number is taken as megahertz when that falls in a band, and otherwise as kilohertz. So
// "1296" is 1296 MHz, "7032" is 7.032 MHz and "136" is 136 kHz. "3400" could be read both ways,
// and megahertz wins. An empty text, a word or a second point gives no value.
TEST(FeedFrequency, MegahertzOrAWholeNumberOfKilohertzInABand)
{
    struct Case {
        std::string_view text;
        std::optional<std::int64_t> hz;
    };
    const Case cases[] = {
        {"14.062", 14'062'000}, {" 7.118 ", 7'118'000},  {"144.300", 144'300'000}, {"144", 144'000'000},
        {"7032", 7'032'000},    {"14285", 14'285'000},   {"1296", 1'296'000'000},  {"10368", 10'368'000'000},
        {"432", 432'000'000},   {"435000", 435'000'000}, {"3400", 3'400'000'000},  {"136", 136'000},
        {"7,032", 7'032'000},   {"", std::nullopt},      {"QRT", std::nullopt},    {"7.0.3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(feedFrequencyHz(c.text), c.hz);
    }
}

TEST(FeedLines, CutsAtCrLfAndCrLf)
{
    using V = std::vector<std::string_view>;
    EXPECT_EQ(feedLines(""), V{""});  // an empty body is one line
    EXPECT_EQ(feedLines("a"), V{"a"});
    // A break at the very end closes the last line and does not open another, empty one.
    EXPECT_EQ(feedLines("a\n"), V{"a"});
    // The outer parentheses are needed: the preprocessor does not see braces as grouping and would
    // split the macro's arguments at the commas.
    EXPECT_EQ(feedLines("a\r\nb\rc\nd"), (V{"a", "b", "c", "d"}));
    // CR followed by LF is one break, but LF before CR is not. The text after "a" therefore holds
    // an empty line, and the two CRs after "b" give one more.
    EXPECT_EQ(feedLines("a\n\r\nb\r\r"), (V{"a", "", "b", ""}));
    EXPECT_EQ(feedLines("\n"), V{""});
}

TEST(FeedHistoryPlaces, NewLinesEnterAtTheLastPlaceAndPushTheOthersDown)
{
    // Runs with both feeds' sizes, since the dropping starts at a different line for each. Place 1
    // holds the oldest line once the history is full.
    for (std::size_t places : {kSotaPlaces, kGmaPlaces}) {
        SCOPED_TRACE(places);
        FeedHistory h(places);
        EXPECT_EQ(h.size(), places);
        EXPECT_FALSE(h.contains("x"));
        for (std::size_t i = 1; i <= places; ++i)
            h.remember("line " + std::to_string(i));
        EXPECT_EQ(h.place(1), "line 1");
        EXPECT_EQ(h.place(places), "line " + std::to_string(places));
        EXPECT_TRUE(h.contains("line 1"));
        // One more: place 1 is dropped.
        h.remember("line new");
        EXPECT_EQ(h.place(places), "line new");
        // Each remaining line has moved down by one place, so the former last line now stands just
        // before the new one.
        EXPECT_EQ(h.place(places - 1), "line " + std::to_string(places));
        EXPECT_EQ(h.place(1), "line 2");
        EXPECT_FALSE(h.contains("line 1"));
        EXPECT_TRUE(h.contains("line 2"));
        h.clear();
        EXPECT_TRUE(h.place(places).empty());
        EXPECT_FALSE(h.contains("line new"));
    }
}

TEST(FeedHistoryPlaces, ComparesTheFirst180Characters)
{
    FeedHistory h(kGmaPlaces);
    const std::string longLine = std::string(180, 'a') + "tail one";
    h.remember(longLine);
    EXPECT_EQ(h.place(kGmaPlaces), std::string(180, 'a'));
    EXPECT_TRUE(h.contains(longLine));
    EXPECT_TRUE(h.contains(std::string(180, 'a') + "another tail"));
    // A line shorter than the limit has to match as a whole: 179 characters do not match the
    // remembered 180 that begin with them.
    EXPECT_FALSE(h.contains(std::string(179, 'a')));
    EXPECT_FALSE(h.contains(std::string(180, 'A')));  // exact case
}

// Three lines exactly fill three places, so nothing has been dropped and the look-up has to reach
// from one end to the other.
TEST(FeedHistoryPlaces, LookUpStopsAtTheFirstEmptyPlace)
{
    FeedHistory h(3);
    h.remember("old");
    h.remember("mid");
    h.remember("new");
    EXPECT_TRUE(h.contains("old"));
    EXPECT_TRUE(h.contains("new"));
    EXPECT_EQ(h.place(1), "old");
}

// freqKey is the key as the readers make it: the digits before the point, such as "14" for 14.062,
// or "0" where there is none.
struct AlertCase {
    std::string name;
    std::string mode;
    std::string freqKey;
    std::vector<std::string> rules;
    bool alerts;
};

std::ostream& operator<<(std::ostream& os, const AlertCase& c) { return os << c.name; }

class FeedAlert : public ::testing::TestWithParam<AlertCase> {};

TEST_P(FeedAlert, NeedsModeAndBandSwitchedOn)
{
    const AlertCase& c = GetParam();
    EXPECT_EQ(checkFeedAlert(c.mode, c.freqKey, c.rules), c.alerts);
}

// Mode and band may come from different rules, but "ON" counts only for the rule it stands in.
// "CW,20M,40M,80M,160M," is exactly 20 characters long, so an "ON" behind it is lost, and the
// "X,ON" of another rule does not replace it. In "20M,40M,80M,160M,ON,FT8" the "ON" still fits and
// the mode does not, so the bands are on but FT8 is not.
const AlertCase kAlerts[] = {
    {"OneRuleBoth", "CW", "14", {"CW,20M,ON"}, true},
    {"ModeAndBandFromDifferentRules", "CW", "14", {"CW,ON", "20M,ON"}, true},
    {"BandRuleFirst", "CW", "14", {"20M,ON", "SSB,ON", "CW,ON"}, true},
    {"NoRules", "CW", "14", {}, false},
    {"ModeOnly", "CW", "14", {"CW,ON"}, false},
    {"BandOnly", "CW", "14", {"20M,ON"}, false},
    {"ModeWithoutOn", "CW", "14", {"CW,OFF", "20M,ON"}, false},
    {"OtherBand", "CW", "7", {"CW,20M,ON"}, false},
    {"EmptyModeNeverAlerts", "", "14", {"CW,20M,ON", ",ON"}, false},
    {"NoDecimalPointKeyZero", "CW", "0", {"CW,20M,160M,2M,ON"}, false},
    {"KiloHertzKey", "CW", "7032", {"CW,40M,ON"}, true},
    // A rule counts by its first 20 characters only.
    {"ModePast20Characters", "FT8", "14", {"20M,40M,80M,160M,ON,FT8", "20M,ON"}, false},
    {"OnPast20Characters", "CW", "14", {"CW,20M,40M,80M,160M,ON"}, false},
    {"OnWithinTheFirst20", "CW", "14", {"CW,20M,40M,80M,160M,", "X,ON"}, false},
};

INSTANTIATE_TEST_SUITE_P(Feeds, FeedAlert, ::testing::ValuesIn(kAlerts),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace korvane
