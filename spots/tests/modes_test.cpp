/*
 * Checks how a mode group is found and how frequencies are read and written. The cases go from the
 * parts to the whole: a mode word in a comment, the band-plan segment that stands in for a missing
 * word, the modes of a log, and then a complete spot event, where the web feed's field, the
 * comment and the frequency are tried in turn. Most tests are tables of cases run in a loop with a
 * trace naming the case, so a failed EXPECT shows its input and the remaining cases still run.
 */
#include "spots/modes.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "spots/frequency.h"
#include "spots/spotevent.h"

namespace korvane {

// Stands in the enum's own namespace, outside the unnamed one, so that GoogleTest finds it by
// argument-dependent lookup and prints the group's name in a failure.
std::ostream& operator<<(std::ostream& out, ModeGroup g) { return out << modeGroupName(g); }

namespace {

struct WordCase {
    std::string_view comment;
    std::string_view word;  // empty: no mode word
    // Not looked at when word is empty, so cases without a mode word leave it out.
    ModeGroup group = ModeGroup::Cw;
};

// Lets GoogleTest show a parameter as its quoted comment instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const WordCase& c) { return out << '"' << c.comment << '"'; }

class ModeWords : public testing::TestWithParam<WordCase> {};

TEST_P(ModeWords, FirstModeWordOfTheComment)
{
    const WordCase& c = GetParam();
    const std::optional<ModeWord> w = modeWordIn(c.comment);
    if (c.word.empty()) {
        // The streamed w->word is evaluated only when the expectation fails, which is just when w
        // holds a value.
        EXPECT_FALSE(w.has_value()) << w->word;
        return;
    }
    // Stops before the two dereferences below when no word was found.
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(w->word, c.word);
    EXPECT_EQ(w->group, c.group);
}

// The expected word is the table's spelling, not the comment's: "PSK31" gives "PSK" and "Q65A"
// gives "Q65". A digit or a known suffix may follow, but "SSBTV" and "JTDX" must not count as SSB
// and JT.
INSTANTIATE_TEST_SUITE_P(
    Comments, ModeWords,
    testing::Values(
        // Real comments of cluster and RBN lines.
        WordCase{"CW    19 dB  18 WPM  CQ", "CW", ModeGroup::Cw}, WordCase{"FT8 -16", "FT8", ModeGroup::Digital},
        WordCase{"WWFF KFF-2989", ""}, WordCase{"ft4 tnx qso", "FT4", ModeGroup::Digital},
        WordCase{"up 2 ssb", "SSB", ModeGroup::Phone}, WordCase{"EU-156 Tombelaine Isl.", ""},
        WordCase{"PSK31 cq dx", "PSK", ModeGroup::Digital}, WordCase{"bpsk63", "BPSK", ModeGroup::Digital},
        WordCase{"JT65 EME", "JT", ModeGroup::Digital}, WordCase{"Q65A", "Q65", ModeGroup::Digital},
        WordCase{"FST4W", "FST4", ModeGroup::Digital}, WordCase{"JO22<ES>JO62QM MSK144", "MSK144", ModeGroup::Digital},
        WordCase{"(USB) pota", "USB", ModeGroup::Phone}, WordCase{"lsb,59", "LSB", ModeGroup::Phone},
        WordCase{"rtty contest", "RTTY", ModeGroup::Digital}, WordCase{"FM/repeater", "FM", ModeGroup::Phone},
        // Words that only begin like a mode name none.
        WordCase{"CWOPS member", ""}, WordCase{"JTDX user", ""}, WordCase{"PSKREPORTER", ""}, WordCase{"SSBTV", ""},
        WordCase{"", ""}, WordCase{"   ", ""}));

TEST(ModeGroups, BandPlanGivesTheGroupOfASpotWithoutAModeWord)
{
    struct Case {
        std::int32_t kHz;
        ModeGroup group;
    };
    // 7050 is still CW and 7051 already phone, which pins the edge to the kHz. 5357 and 0 lie in
    // neither segment and below 30 MHz, so they are digital.
    const Case cases[] = {
        {14025, ModeGroup::Cw},   {14074, ModeGroup::Digital}, {14200, ModeGroup::Phone},  {7050, ModeGroup::Cw},
        {7051, ModeGroup::Phone}, {5357, ModeGroup::Digital},  {144300, ModeGroup::Phone}, {432200, ModeGroup::Phone},
        {144050, ModeGroup::Cw},  {0, ModeGroup::Digital},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kHz);
        EXPECT_EQ(bandPlanGroup(c.kHz), c.group);
        // "tnx" names no mode, so the result must equal the segment's group.
        EXPECT_EQ(spotModeGroup("tnx", c.kHz), c.group);
    }
    // A mode word wins over the segment.
    EXPECT_EQ(spotModeGroup("FT8 -12 dB", 14025), ModeGroup::Digital);
    // 14200 alone is phone, as the table above has it; the small-letter word still decides.
    EXPECT_EQ(spotModeGroup("cw", 14200), ModeGroup::Cw);
}

TEST(ModeGroups, ModesAsALogWritesThem)
{
    struct Case {
        std::string_view mode;
        std::optional<ModeGroup> group;
    };
    // Blanks around a mode are ignored: " cw " is CW, and a text of blanks counts as empty and
    // gives no group, not digital.
    const Case cases[] = {
        {"CW", ModeGroup::Cw},
        {"SSB", ModeGroup::Phone},
        {"USB", ModeGroup::Phone},
        {"AM", ModeGroup::Phone},
        {"FM", ModeGroup::Phone},
        {"DIGITALVOICE", ModeGroup::Phone},
        {"FT8", ModeGroup::Digital},
        {"MFSK", ModeGroup::Digital},
        {"OLIVIA", ModeGroup::Digital},
        {"C4FM", ModeGroup::Phone},
        {"ft4", ModeGroup::Digital},
        {"T10", ModeGroup::Digital},
        {"CONTESTI", ModeGroup::Digital},
        {" cw ", ModeGroup::Cw},
        {"", std::nullopt},
        {"  ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode));
        EXPECT_EQ(logModeGroup(c.mode), c.group);
    }
}

// A QSO's MODE decides when it is a mode word; its SUBMODE serves a MODE
// left empty or written as a word of the program that logged it.
TEST(Modes, LogModeWithSubmode)
{
    struct Case {
        std::string_view mode;
        std::string_view submode;
        std::optional<ModeGroup> group;
    };
    // "XYZ" in SUBMODE is digital merely because something is written; only when both are empty is
    // there no group. With "CW" and "PCW" the MODE settles it.
    const Case cases[] = {
        {"SSB", "USB", ModeGroup::Phone},  {"MFSK", "FT4", ModeGroup::Digital},
        {"CW", "PCW", ModeGroup::Cw},      {"DIGITALVOICE", "DMR", ModeGroup::Phone},
        {"", "LSB", ModeGroup::Phone},     {"", "FT8", ModeGroup::Digital},
        {"VOICE", "FM", ModeGroup::Phone}, {"ATV", "", ModeGroup::Digital},
        {"", "XYZ", ModeGroup::Digital},   {"", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + "/" + std::string(c.submode));
        EXPECT_EQ(logModeGroup(c.mode, c.submode), c.group);
    }
}

// The band and mode group of a spot as the alerts and the board take them.
TEST(Modes, BandAndGroupOfASpotEvent)
{
    struct Case {
        std::int64_t hz;
        std::string_view comment;
        std::string_view mode;
        std::string_view band;
        ModeGroup group;
    };
    // Band and group are independent: 475 kHz has no band, yet its mode field makes it CW. With 0
    // Hz and no texts the band is empty and the group falls to the plan's digital default.
    const Case cases[] = {
        {14'025'000, "", "", "20", ModeGroup::Cw},
        {14'074'000, "FT8 -12 dB", "", "20", ModeGroup::Digital},
        {14'250'000, "", "", "20", ModeGroup::Phone},
        {7'032'000, "", "ssb", "40", ModeGroup::Phone},  // a web feed's own mode field wins
        {50'313'000, "FT8", "", "6M", ModeGroup::Digital},
        {1'296'200'000, "", "CW", "UHF", ModeGroup::Cw},
        {475'000, "", "CW", "", ModeGroup::Cw},
        {0, "", "", "", ModeGroup::Digital},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        // A fresh event for each case, so no field carries over. Its views point into the case
        // table, which outlives it.
        SpotEvent e;
        e.hz = c.hz;
        e.comment = c.comment;
        e.mode = c.mode;
        EXPECT_EQ(bandLabelOf(e), c.band);
        EXPECT_EQ(modeGroupOf(e), c.group);
    }
}

TEST(Frequency, TextToHertz)
{
    struct Case {
        std::string_view text;
        FrequencyUnit unit;
        std::optional<std::int64_t> hz;
    };
    // Digits below 1 Hz are cut, not rounded: 7018.3456 kHz is 7,018,345.6 Hz and gives 7018345. A
    // comma serves as the decimal mark, so "7,032" MHz is 7.032 MHz. The largest value accepted
    // here is 1000000 MHz, and one more is refused, as are zero, signs, exponents and trailing
    // letters. The row of twenty nines exceeds 64 bits and must give nullopt, not a wrapped
    // number.
    const Case cases[] = {
        {"14025.3", FrequencyUnit::KHz, 14'025'300},
        {"14025", FrequencyUnit::KHz, 14'025'000},
        {"1840.05", FrequencyUnit::KHz, 1'840'050},
        {"144350.0", FrequencyUnit::KHz, 144'350'000},
        {"7018.3456", FrequencyUnit::KHz, 7'018'345},
        {"14.0625", FrequencyUnit::MHz, 14'062'500},
        {"7,032", FrequencyUnit::MHz, 7'032'000},
        {"10368.1", FrequencyUnit::MHz, 10'368'100'000},
        {".5", FrequencyUnit::MHz, 500'000},
        {"0", FrequencyUnit::KHz, std::nullopt},
        {"", FrequencyUnit::KHz, std::nullopt},
        {".", FrequencyUnit::KHz, std::nullopt},
        {"14.025.3", FrequencyUnit::KHz, std::nullopt},
        {"-14025", FrequencyUnit::KHz, std::nullopt},
        {"14025.3k", FrequencyUnit::KHz, std::nullopt},
        {"1e5", FrequencyUnit::KHz, std::nullopt},
        {"99999999999999999999", FrequencyUnit::KHz, std::nullopt},
        {"1000001", FrequencyUnit::MHz, std::nullopt},
        {"1000000", FrequencyUnit::MHz, 1'000'000'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(parseFrequencyHz(c.text, c.unit), c.hz);
    }
}

TEST(Frequency, KilohertzWithOneDecimal)
{
    EXPECT_EQ(kHzText(14'025'000), "14025.0");
    // The decimal is rounded to the nearest 100 Hz, halves upward: 349 Hz over 14025 kHz shows .3,
    // and 350 Hz shows .4.
    EXPECT_EQ(kHzText(14'025'349), "14025.3");
    EXPECT_EQ(kHzText(14'025'350), "14025.4");
    EXPECT_EQ(kHzText(1'840'000), "1840.0");
}

}  // namespace
}  // namespace korvane
