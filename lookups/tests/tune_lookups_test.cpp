// With the radio set, a double click on a spot's frequency tunes it; every
// other double click stays what it was.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "lookups/lookups.h"

namespace korvane::lookups {
namespace {

// The spacing inside these lines matters: the tests compute click columns from it and expect
// comments cut out with their inner spaces kept. In this one the frequency starts at index 18,
// which is column 19.
constexpr const char* kSpotLine = "DX de DL2XYZ:     14025.0  EA8/DL1ABC   CW up 2 tnx qso           1234Z";
constexpr const char* kRbnLine = "DX de EA5WU-#:    7018.3  RW1M           CW    19 dB  18 WPM  CQ      2259Z";
// Here the spotted call stands behind the frequency with the mode in between, unlike the "DX de"
// lines, where the call follows the frequency directly.
constexpr const char* kWatchLine = "12:34  DL2XYZ:      7.032 CW     dl1abc/p     G/LD-001   qrv now";
// The frequency comes first, without a "DX de" prefix or a spotter.
constexpr const char* kShowDxAnswer = "  3525.0  OH2BH        5-Jan-2025 1203Z  cw                <DL1ABC>";

// Sets only what these tests need; the other settings keep their defaults, so two results that
// differ can differ only through on.
LookupSettings tuning(bool on)
{
    LookupSettings s;
    s.ctyinfo = "cty.example.org/cty.php";
    s.tuning = on;
    return s;
}

// Columns count from 1. The first occurrence of word counts, and a word that is not in the line
// gives 0, so a mistyped word shows up as a click before the text.
int columnOf(std::string_view line, std::string_view word) { return static_cast<int>(line.find(word)) + 1; }

// Each word is read in the unit of its view and must come out as exact hertz, or as nothing when
// it is no frequency.
TEST(TuneLookups, SpotFrequencies)
{
    struct Case {
        std::string_view word;
        FrequencyUnit unit;
        // Needs 64 bits: 10368.100 MHz is 10'368'100'000 Hz, beyond even an unsigned 32-bit
        // number.
        std::optional<std::int64_t> hz;
    };
    // A decimal part with digits on both sides of the mark is required, so 14025 is refused
    // although 14025.0 is accepted. The value must also lie in a band. A word from a MHz view that
    // fits no band as MHz is tried as kHz: 7032.0 becomes 7'032'000 Hz, while 599.0 fits neither
    // way. The reverse is not tried, so 14.062 in a kHz view gives nothing.
    const Case cases[] = {
        {"14025.0", FrequencyUnit::KHz, 14'025'000},
        {"7018.3", FrequencyUnit::KHz, 7'018'300},
        {"144350.0", FrequencyUnit::KHz, 144'350'000},
        {"1296200.0", FrequencyUnit::KHz, 1'296'200'000},
        {"14.062", FrequencyUnit::MHz, 14'062'000},
        {"145,500", FrequencyUnit::MHz, 145'500'000},
        {"10368.100", FrequencyUnit::MHz, 10'368'100'000},
        // The feeds write some in kHz.
        {"7032.0", FrequencyUnit::MHz, 7'032'000},
        // Whole numbers, words, no band.
        {"14025", FrequencyUnit::KHz, std::nullopt},
        {"1250", FrequencyUnit::MHz, std::nullopt},
        {"599", FrequencyUnit::MHz, std::nullopt},
        {"12000.0", FrequencyUnit::KHz, std::nullopt},
        {"599.0", FrequencyUnit::MHz, std::nullopt},
        {"14.062", FrequencyUnit::KHz, std::nullopt},
        {"14025.0.1", FrequencyUnit::KHz, std::nullopt},
        {".5", FrequencyUnit::KHz, std::nullopt},
        {"7.", FrequencyUnit::MHz, std::nullopt},
        {"EU-156", FrequencyUnit::KHz, std::nullopt},
        {"", FrequencyUnit::KHz, std::nullopt},
    };
    for (const Case& c : cases) {
        // Names the failing word, as all rows share one expectation.
        SCOPED_TRACE(c.word);
        EXPECT_EQ(spotFrequencyOf(c.word, c.unit), c.hz);
    }
}

// A view without a unit offers nothing to tune, even where its lines hold a frequency.
TEST(TuneLookups, UnitsOfTheViews)
{
    EXPECT_EQ(frequencyUnitOf(ViewId::MemoDX), FrequencyUnit::KHz);
    EXPECT_EQ(frequencyUnitOf(ViewId::Memo20m), FrequencyUnit::KHz);
    EXPECT_EQ(frequencyUnitOf(ViewId::MemoIOTA), FrequencyUnit::KHz);
    EXPECT_EQ(frequencyUnitOf(ViewId::MemoAlerts), FrequencyUnit::KHz);
    EXPECT_EQ(frequencyUnitOf(ViewId::Memo40RBN), FrequencyUnit::KHz);
    EXPECT_EQ(frequencyUnitOf(ViewId::MemoInfo), FrequencyUnit::KHz);
    EXPECT_EQ(frequencyUnitOf(ViewId::MemoSOTAwatch), FrequencyUnit::MHz);
    EXPECT_EQ(frequencyUnitOf(ViewId::MemoGMAwatch), FrequencyUnit::MHz);
    EXPECT_EQ(frequencyUnitOf(ViewId::MemoProto), std::nullopt);
    EXPECT_EQ(frequencyUnitOf(ViewId::MemoWWV), std::nullopt);
    EXPECT_EQ(frequencyUnitOf(ViewId::MemoWCY), std::nullopt);
    EXPECT_EQ(frequencyUnitOf(ViewId::MemoALL), std::nullopt);
}

// The comment handed over with the frequency starts after the spotted call in "DX de" lines and
// the cluster's answer. In the SOTAwatch line no call follows the frequency, so the text directly
// behind it is kept whole, beginning with the mode.
TEST(TuneLookups, ADoubleClickOnAFrequencyTunesWithTheSpotsComment)
{
    struct Case {
        ViewId view;
        const char* line;
        const char* word;
        TuneAsk ask;
    };
    const Case cases[] = {
        {ViewId::MemoDX, kSpotLine, "14025.0", {14'025'000, "CW up 2 tnx qso           1234Z"}},
        {ViewId::Memo20m, kSpotLine, "14025.0", {14'025'000, "CW up 2 tnx qso           1234Z"}},
        {ViewId::Memo40RBN, kRbnLine, "7018.3", {7'018'300, "CW    19 dB  18 WPM  CQ      2259Z"}},
        {ViewId::MemoSOTAwatch, kWatchLine, "7.032", {7'032'000, "CW     dl1abc/p     G/LD-001   qrv now"}},
        {ViewId::MemoInfo, kShowDxAnswer, "3525.0", {3'525'000, "5-Jan-2025 1203Z  cw                <DL1ABC>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(viewSpec(c.view).name);
        // Two columns past the start puts the click inside the word, so its beginning has to be
        // found from there. For 14025.0 in the spot line that is column 21.
        const int column = columnOf(c.line, c.word) + 2;
        const auto a = doubleClick(c.view, {c.line, 4, column}, tuning(true), {});
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(a->tune, c.ask);
        // The selection covers the frequency alone, on the clicked line: column 19 and length 7
        // for 14025.0.
        EXPECT_EQ(a->selection,
                  (Selection{4, columnOf(c.line, c.word), static_cast<int>(std::string_view(c.word).size())}));
        // Tuning replaces the lookup, so one click must not also open a page, send a command or
        // write a notice.
        EXPECT_TRUE(a->open.empty());
        EXPECT_TRUE(a->toCluster.empty());
        EXPECT_TRUE(a->notices.empty());
    }
}

TEST(TuneLookups, EveryOtherDoubleClickIsWhatItWas)
{
    // A call, a reference, a time: with the radio set as without it.
    const struct {
        ViewId view;
        const char* line;
        const char* word;
    } clicks[] = {
        {ViewId::MemoDX, kSpotLine, "EA8/DL1ABC"},       {ViewId::MemoDX, kSpotLine, "1234Z"},
        {ViewId::MemoSOTAwatch, kWatchLine, "dl1abc/p"}, {ViewId::MemoSOTAwatch, kWatchLine, "G/LD-001"},
        {ViewId::MemoSOTAwatch, kWatchLine, "12:34"},    {ViewId::Memo40RBN, kRbnLine, "RW1M"},
        {ViewId::MemoProto, kSpotLine, "14025.0"},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.word);
        const ClickedLine click{c.line, 2, columnOf(c.line, c.word)};
        // Whole results are compared, selection included, and two empty ones count as equal. Only
        // the tuning flag differs between the calls.
        EXPECT_EQ(doubleClick(c.view, click, tuning(true), {true, false}),
                  doubleClick(c.view, click, tuning(false), {true, false}));
    }
    // Without the radio a frequency is looked up as before, and a view
    // without a double-click action still has none.
    const ClickedLine onFrequency{kSpotLine, 1, columnOf(kSpotLine, "14025.0")};
    const auto a = doubleClick(ViewId::MemoDX, onFrequency, tuning(false), {});
    ASSERT_TRUE(a.has_value());
    EXPECT_FALSE(a->tune.has_value());
    // The word goes into the address unchecked as a call, and loc stays empty because the settings
    // here name no location.
    EXPECT_EQ(a->open, std::vector<std::string>{"http://cty.example.org/cty.php?call=14025.0&loc="});
    // The same click tunes when the setting is on.
    EXPECT_EQ(doubleClick(ViewId::Memo40RBN, {kRbnLine, 1, columnOf(kRbnLine, "7018.3")}, tuning(false), {}),
              std::nullopt);
}

TEST(TuneLookups, TheLineFrequencyOfAContextMenu)
{
    // Anywhere on the line: its first frequency; on a frequency: that one.
    EXPECT_EQ(lineFrequency(ViewId::MemoDX, {kSpotLine, 1, columnOf(kSpotLine, "tnx")}),
              (TuneAsk{14'025'000, "CW up 2 tnx qso           1234Z"}));
    // Column 0 lies before the first character and still finds the line's frequency.
    EXPECT_EQ(lineFrequency(ViewId::MemoDX, {kSpotLine, 1, 0}),
              (TuneAsk{14'025'000, "CW up 2 tnx qso           1234Z"}));
    const char* qsx = "DX de DL2XYZ:     14195.0  EA8/DL1ABC   QSX 14225.0                1234Z";
    // The click picks the second frequency, not 14195.0. Only the time follows it, which does not
    // count as a comment.
    EXPECT_EQ(lineFrequency(ViewId::MemoDX, {qsx, 1, columnOf(qsx, "14225.0")}), (TuneAsk{14'225'000, ""}));
    // Column 1 is on the time 12:34, which is no frequency, so the search goes on to 7.032.
    EXPECT_EQ(lineFrequency(ViewId::MemoSOTAwatch, {kWatchLine, 1, 1}),
              (TuneAsk{7'032'000, "CW     dl1abc/p     G/LD-001   qrv now"}));
    EXPECT_EQ(lineFrequency(ViewId::MemoDX, {"Connected!", 1, 1}), std::nullopt);
    // The spotted call is no part of the comment: an aeronautical mobile's
    // "/AM" is no mode, a frequency at the end of a line has none.
    EXPECT_EQ(lineFrequency(ViewId::MemoDX, {"DX de X:   14280.0  N1ABC/AM  59", 1, 1}), (TuneAsk{14'280'000, "59"}));
    EXPECT_EQ(lineFrequency(ViewId::MemoDX, {"spot 14280.0", 1, 1}), (TuneAsk{14'280'000, ""}));
    // The line holds a good frequency, but the view has no unit to read it in.
    EXPECT_EQ(lineFrequency(ViewId::MemoWWV, {kSpotLine, 1, 1}), std::nullopt);
}

}  // namespace
}  // namespace korvane::lookups
