// The mode and the split a spot asks the radio for.
#include "rig/tuning.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace korvane {
namespace {

struct ModeCase {
    std::int64_t hz;
    std::string_view comment;
    std::string_view mode;
};
std::ostream& operator<<(std::ostream& os, const ModeCase& c) { return os << c.hz << " Hz \"" << c.comment << "\""; }

class TuneMode : public testing::TestWithParam<ModeCase> {};

TEST_P(TuneMode, ModeWordElseBandPlan)
{
    const RigModes modes{"CWR", "USB"};  // rigcw=CWR, rigdigital=USB
    const ModeCase& c = GetParam();
    std::string expected(c.mode);
    if (expected == "<cw>")
        expected = "CWR";
    else if (expected == "<digital>")
        expected = "USB";
    EXPECT_EQ(tuneMode(c.hz, c.comment, modes), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Spots, TuneMode,
    testing::Values(
        // The comment's mode word.
        ModeCase{14'025'000, "CW 599", "<cw>"}, ModeCase{7'150'000, "cw", "<cw>"},
        ModeCase{14'074'000, "FT8 -12 dB", "<digital>"}, ModeCase{7'047'500, "FT4", "<digital>"},
        ModeCase{14'078'000, "JS8 call", "<digital>"}, ModeCase{14'070'000, "psk31", "<digital>"},
        ModeCase{14'080'000, "RTTY contest", "<digital>"}, ModeCase{50'260'000, "MSK144 JO22<ES>JO62", "<digital>"},
        ModeCase{10'136'000, "Q65A", "<digital>"},
        // SSB and PHONE: the sideband of the frequency, 60 m always USB.
        ModeCase{7'150'000, "SSB pota", "LSB"}, ModeCase{3'750'000, "phone", "LSB"}, ModeCase{1'850'000, "FONE", "LSB"},
        ModeCase{14'250'000, "ssb", "USB"}, ModeCase{21'300'000, "PHONE", "USB"}, ModeCase{5'357'000, "SSB", "USB"},
        ModeCase{5'060'000, "SSB", "USB"}, ModeCase{5'450'000, "SSB", "USB"}, ModeCase{5'451'000, "SSB", "LSB"},
        ModeCase{9'999'900, "SSB", "LSB"}, ModeCase{10'000'000, "SSB", "USB"}, ModeCase{144'300'000, "ssb", "USB"},
        // The digital voice words are telephony too.
        ModeCase{7'177'000, "FreeDV", "LSB"}, ModeCase{14'236'000, "FREEDV", "USB"},
        // USB, LSB, AM and FM as written, against the band's usual sideband.
        ModeCase{7'150'000, "USB", "USB"}, ModeCase{14'250'000, "lsb", "LSB"}, ModeCase{3'885'000, "AM", "AM"},
        ModeCase{145'500'000, "FM simplex", "FM"}, ModeCase{29'600'000, "fm", "FM"},
        // No mode word: the band plan's segment.
        ModeCase{14'025'000, "tnx qso", "<cw>"}, ModeCase{7'010'000, "", "<cw>"}, ModeCase{14'200'000, "pota", "USB"},
        ModeCase{3'700'000, "", "LSB"}, ModeCase{14'074'000, "", "<digital>"}, ModeCase{3'600'000, "", "<digital>"},
        ModeCase{144'050'000, "", "<cw>"}, ModeCase{432'200'000, "", "USB"},
        // The first mode word counts.
        ModeCase{14'025'000, "FT8 or CW", "<digital>"}));

TEST(TuneMode, TheDefaultModesOfTheSettings)
{
    EXPECT_EQ(tuneMode(14'025'000, "CW", RigModes{}), "CW");
    EXPECT_EQ(tuneMode(14'074'000, "FT8", RigModes{}), "PKTUSB");
}

struct SplitCase {
    std::int64_t hz;
    std::string_view comment;
    std::optional<std::int64_t> split;
};
std::ostream& operator<<(std::ostream& os, const SplitCase& c) { return os << c.hz << " Hz \"" << c.comment << "\""; }

class SplitWords : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitWords, TransmitFrequencyOfTheComment)
{
    const SplitCase& c = GetParam();
    EXPECT_EQ(splitFrequency(c.hz, c.comment), c.split);
}

INSTANTIATE_TEST_SUITE_P(
    Comments, SplitWords,
    testing::Values(
        // Every word, in any letter case, with or without a blank.
        SplitCase{14'025'000, "UP 2", 14'027'000}, SplitCase{14'025'000, "up2", 14'027'000},
        SplitCase{14'025'000, "Up 1.5", 14'026'500}, SplitCase{14'025'000, "CW U 3", 14'028'000},
        SplitCase{14'025'000, "u5 tnx", 14'030'000}, SplitCase{7'180'000, "DOWN 5", 7'175'000},
        SplitCase{7'180'000, "down5", 7'175'000}, SplitCase{7'180'000, "DN 10", 7'170'000},
        SplitCase{7'180'000, "dn10", 7'170'000}, SplitCase{7'180'000, "D 5", 7'175'000},
        SplitCase{7'180'000, "d5", 7'175'000}, SplitCase{14'025'000, "QRX UP 2,5 pse", 14'027'500},
        // QSX in kHz or in MHz, whichever lies in the band.
        SplitCase{14'195'000, "QSX 14225", 14'225'000}, SplitCase{14'195'000, "qsx 14.225", 14'225'000},
        SplitCase{14'195'000, "QSX14.225", 14'225'000}, SplitCase{3'795'000, "QSX 7.180", 7'180'000},
        // A range and a unit after the number.
        SplitCase{14'025'000, "UP 5-10", 14'030'000}, SplitCase{14'025'000, "UP 2K", 14'027'000},
        SplitCase{14'025'000, "up 2khz", 14'027'000}, SplitCase{14'025'000, "UP 1, QRZ", 14'026'000},
        // The first split word counts.
        SplitCase{14'025'000, "UP 2 or DOWN 3", 14'027'000},
        // Words that are none, or no number after them.
        SplitCase{14'025'000, "UP", std::nullopt}, SplitCase{14'025'000, "up the hill 2", std::nullopt},
        SplitCase{14'025'000, "UPPER 2", std::nullopt}, SplitCase{14'025'000, "UP0L", std::nullopt},
        SplitCase{14'025'000, "D44TD qrv", std::nullopt}, SplitCase{14'025'000, "19 dB 22 WPM", std::nullopt},
        SplitCase{14'025'000, "DL1ABC", std::nullopt}, SplitCase{14'025'000, "1234Z", std::nullopt},
        SplitCase{14'025'000, "UP 2a", std::nullopt}, SplitCase{14'025'000, "", std::nullopt},
        // Out of bounds: no band, a shift of 1000 kHz or more, no spot band.
        SplitCase{14'025'000, "UP 1000", std::nullopt}, SplitCase{14'025'000, "UP 999", std::nullopt},
        SplitCase{14'025'000, "QSX 599", std::nullopt}, SplitCase{14'025'000, "QSX 0", std::nullopt},
        SplitCase{12'000'000, "UP 2", std::nullopt}, SplitCase{7'000'500, "DOWN 1", std::nullopt},
        SplitCase{7'010'000, "DOWN 1", 7'009'000}));

}  // namespace
}  // namespace korvane
