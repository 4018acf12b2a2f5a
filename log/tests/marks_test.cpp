// The mark of every kind of spot over a small log, and over two logs.
#include "log/worked.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "country/lookup.h"
#include "log/logfiles.h"
#include "log_rig.h"
#include "spots/bandplan.h"

namespace korvane {
namespace {

using test::adifRecord;

// Germany (230): 20 m CW confirmed, 40 m phone unconfirmed (its entity from
// the country file); the USA (291): 20 m FT8 confirmed in LoTW; Japan (339):
// only on 630 m, a band without a label; a maritime mobile of no entity.
const std::string kLog =
    "Test log\n<ADIF_VER:5>3.1.4\n<EOH>\n" +
    adifRecord({{"CALL", "DL1ABC"}, {"BAND", "20m"}, {"MODE", "CW"}, {"DXCC", "230"}, {"QSL_RCVD", "Y"}}) +
    adifRecord({{"CALL", "DL2XYZ"}, {"FREQ", "7.085"}, {"MODE", "SSB"}, {"SUBMODE", "LSB"}}) +
    adifRecord({{"CALL", "K1AB"}, {"BAND", "20m"}, {"MODE", "FT8"}, {"DXCC", "291"}, {"LOTW_QSL_RCVD", "Y"}}) +
    adifRecord({{"CALL", "JA1XX"}, {"BAND", "630m"}, {"MODE", "CW"}, {"DXCC", "339"}}) +
    adifRecord({{"CALL", "W1AW/MM"}, {"BAND", "20m"}, {"MODE", "CW"}, {"DXCC", "0"}});

struct MarkCase {
    std::string name;
    std::string call;
    std::string band;
    ModeGroup group;
    std::string mark;
};

std::ostream& operator<<(std::ostream& out, const MarkCase& c) { return out << c.name; }

std::optional<std::size_t> labelIndex(std::string_view label)
{
    for (std::size_t i = 0; i < kBandLabels.size(); ++i)
        if (kBandLabels[i] == label)
            return i;
    return std::nullopt;
}

// The logs read from files, with the spot's entity from the test country
// file, as the client looks it up.
struct Marks {
    explicit Marks(std::vector<std::string> logs) : country(test::numberedTestCountry()), lookup(country)
    {
        for (std::size_t i = 0; i < logs.size(); ++i) {
            paths.push_back("log" + std::to_string(i) + ".adi");
            files.put(paths.back(), logs[i]);
        }
        notices = book.refresh(country, [] { return 0; });
    }
    std::string of(std::string_view call, std::string_view band, ModeGroup group)
    {
        std::optional<std::uint16_t> dxcc;
        if (const auto place = lookup.find(call); place && lookup.entity(*place).dxcc)
            dxcc = lookup.entity(*place).dxcc;
        return book.mark(call, dxcc, labelIndex(band), group).text();
    }
    test::StampedFiles files;
    std::vector<std::string> paths;
    LogFiles book{files, paths};
    std::shared_ptr<const CountryTable> country;
    CountryLookup lookup;
    std::vector<std::string> notices;
};

class SpotMarks : public testing::TestWithParam<MarkCase> {};

TEST_P(SpotMarks, FirstThatAppliesInItsOrder)
{
    Marks marks({kLog});
    const MarkCase& c = GetParam();
    EXPECT_EQ(marks.of(c.call, c.band, c.group), c.mark);
}

const MarkCase kMarkCases[] = {
    {"NewEntity", "PA3ABC", "20", ModeGroup::Cw, "NEW"},
    {"NewEntityOutsideTheBands", "PA3ABC", "", ModeGroup::Cw, "NEW"},
    {"NewBand", "DL9ZZ", "15", ModeGroup::Cw, "NEW BAND"},
    {"NewMode", "DL9ZZ", "20", ModeGroup::Digital, "NEW MODE"},
    {"NewBandBeforeNewMode", "DL9ZZ", "15", ModeGroup::Digital, "NEW BAND"},
    {"WorkedAndConfirmed", "DL1ABC", "20", ModeGroup::Cw, "WORKED"},
    {"WorkedInSmallLetters", "dl1abc", "20", ModeGroup::Cw, "WORKED"},
    {"WorkedUnconfirmed", "DL2XYZ", "40", ModeGroup::Phone, "WORKED UNCONFIRMED"},
    {"UnconfirmedAlone", "DL9ZZ", "40", ModeGroup::Phone, "UNCONFIRMED"},
    {"ConfirmedEntityOtherCall", "DL9ZZ", "20", ModeGroup::Cw, ""},
    // Both the band and the group were worked, not together: no mark.
    {"BandAndModeWorkedApart", "DL2XYZ", "20", ModeGroup::Phone, ""},
    {"WorkedCallOnAnotherBand", "DL1ABC", "40", ModeGroup::Cw, ""},
    {"ConfirmedInLotw", "K1AB", "20", ModeGroup::Digital, "WORKED"},
    // Japan was worked on 630 m only: no band of the program is worked.
    {"EntityWorkedOnABandWithoutLabel", "JA1ABC", "20", ModeGroup::Cw, "NEW BAND"},
    {"EntityWorkedSpotOutsideTheBands", "JA1ABC", "", ModeGroup::Cw, ""},
    {"NoEntityButTheCallWorked", "W1AW/MM", "20", ModeGroup::Cw, "WORKED"},
    {"NoEntityNothingWorked", "XX9ABC", "20", ModeGroup::Cw, ""},
    // Sicily counts as Italy, which was never worked.
    {"WaeEntityByItsDxccEntity", "IT9ABC", "20", ModeGroup::Cw, "NEW"},
};

INSTANTIATE_TEST_SUITE_P(Log, SpotMarks, testing::ValuesIn(kMarkCases),
                         [](const auto& info) { return info.param.name; });

TEST(SpotMarksOfTwoLogs, WhatEitherHoldsCounts)
{
    const std::string second =
        adifRecord({{"CALL", "PA3ABC"}, {"BAND", "20m"}, {"MODE", "CW"}, {"QSL_RCVD", "Y"}}) +
        adifRecord({{"CALL", "DL9ZZ"}, {"BAND", "40m"}, {"MODE", "SSB"}, {"DXCC", "230"}, {"QSL_RCVD", "Y"}});
    Marks marks({kLog, second});
    EXPECT_EQ(marks.of("PA3ABC", "20", ModeGroup::Cw), "WORKED");
    EXPECT_EQ(marks.of("PA9ZZ", "20", ModeGroup::Cw), "");
    EXPECT_EQ(marks.of("DL1ABC", "20", ModeGroup::Cw), "WORKED");
    // The second log confirms 40 m phone for Germany.
    EXPECT_EQ(marks.of("DL2XYZ", "40", ModeGroup::Phone), "WORKED");
}

TEST(SpotMarksWithoutALog, NothingIsMarked)
{
    Marks marks({});
    EXPECT_FALSE(marks.book.anyRead());
    EXPECT_EQ(marks.of("PA3ABC", "20", ModeGroup::Cw), "");
}

TEST(SpotMarkText, EveryMarkAsTheBoardShowsIt)
{
    EXPECT_EQ((SpotMark{LogMark::None, false}).text(), "");
    EXPECT_EQ((SpotMark{LogMark::New, false}).text(), "NEW");
    EXPECT_EQ((SpotMark{LogMark::NewBand, false}).text(), "NEW BAND");
    EXPECT_EQ((SpotMark{LogMark::NewMode, false}).text(), "NEW MODE");
    EXPECT_EQ((SpotMark{LogMark::Worked, false}).text(), "WORKED");
    EXPECT_EQ((SpotMark{LogMark::Worked, true}).text(), "WORKED UNCONFIRMED");
    EXPECT_EQ((SpotMark{LogMark::None, true}).text(), "UNCONFIRMED");
}

}  // namespace
}  // namespace korvane
