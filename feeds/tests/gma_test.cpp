// Cutting the GMA spot file.
#include "feeds/gma.h"

#include <gtest/gtest.h>

#include "feed_support.h"

namespace korvane {
namespace {

FeedSpot gmaSpot(std::string date, std::string time, std::string spotter, std::string activator, std::string callKey,
                 std::string comment, std::string reference, std::string freq, std::string freqKey, std::string mode)
{
    FeedSpot s;
    s.date = std::move(date);
    s.time = std::move(time);
    s.spotter = std::move(spotter);
    s.activator = std::move(activator);
    s.callKey = std::move(callKey);
    s.comment = std::move(comment);
    s.reference = std::move(reference);
    s.freq = std::move(freq);
    s.freqKey = std::move(freqKey);
    s.mode = std::move(mode);
    return s;
}

TEST(GmaFile, SpotsFromTheLastLineUpToTheThird)
{
    const std::vector<FeedSpot> expected = {
        // The mode is taken only when a comma follows it.
        gmaSpot("15.12.2026", "2200", "DF0ABC", "DF1XYZ/P", "DF1XYZ/P", "no mode comma", "DM/NW-100", "10.118", "10",
                ""),
        // The line without a spotter left its fields to this short line above it.
        gmaSpot("15.12.2026", "2330", "HB9XYZ", "DL9ZZZ", "DL9ZZZ", "no spotter", "DM/BW-009", "7.040", "7", "CW"),
        gmaSpot("15.12.2026", "2359", "HB9XYZ", "HB9/DL1AAA/P", "HB9/DL1AAA/P", "", "HB/BE-123", "  7.118 ", "7",
                "SSB"),
        gmaSpot("16.12.2026", "1040", "OE5DDD", "OE5CCC/P", "OE5CCC/P", "QRV, \"soon\" or later", "OE/OO-042",
                "144.300", "144", "FM"),
        gmaSpot("16.12.2026", "1045", "DL1AAA", "DL2BBB/P", "DL2BBB/P", "Top spot", "DM/BW-001", "7032", "7032", "CW"),
    };
    EXPECT_EQ(readGmaFile(test::feedFixture("gma_spots.csv")), expected);
}

struct LineCase {
    std::string name;
    std::string line;
    FeedSpot before;
    FeedSpot after;
};

std::ostream& operator<<(std::ostream& os, const LineCase& c) { return os << c.name; }

class GmaLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(GmaLine, CutsTheFieldsItsSeparatorsAllow)
{
    FeedSpot s = GetParam().before;
    cutGmaLine(GetParam().line, s);
    EXPECT_EQ(s, GetParam().after);
}

const FeedSpot kOld = gmaSpot("d", "t", "s", "a", "k", "c", "r", "f", "fk", "m");

const LineCase kLineCases[] = {
    {"Full", "20261216,1045,DL1AAA, DL2BBB/P ,\"Hi\",DM/BW-001,7.032,CW,more", kOld,
     gmaSpot("16.12.2026", "1045", "DL1AAA", " DL2BBB/P ", "DL2BBB/P", "Hi", "DM/BW-001", "7.032", "7", "CW")},
    // A frequency without "." reaches the key whole and untrimmed (kHz).
    {"KiloHertzKeyUntrimmed", "20261216,1045,A,B,\"\",R, 7032 ,CW,", kOld,
     gmaSpot("16.12.2026", "1045", "A", "B", "B", "", "R", " 7032 ", " 7032 ", "CW")},
    // A quote followed by a comma inside the comment ends it there.
    {"QuoteCommaInComment", "20261216,1045,A,B,\"Say \"hi\",then\",R,14.062,CW,", kOld,
     gmaSpot("16.12.2026", "1045", "A", "B", "B", "Say \"hi", "then\"", "R", "R", "14.062")},
    // Without a closing quote and comma the comment stays and the fields read on from the comment.
    {"NoClosingQuote", "20261216,1045,A,B,open comment,R,7.0,CW,", kOld,
     gmaSpot("16.12.2026", "1045", "A", "B", "B", "c", "open comment", "R", "R", "7.0")},
    {"FewerThanThreeCommas", "20261216,1045,A", kOld,
     gmaSpot("16.12.2026", "1045", "s", "a", "k", "c", "r", "f", "fk", "m")},
    {"NoComma", "20261216 1045 A B", kOld, kOld},
    // Date characters are read from the start of the line, whatever the field holds.
    {"ShortDate", "2026,1045,A,", kOld, gmaSpot("04.,1.2026", "1045", "A", "a", "k", "c", "r", "f", "fk", "m")},
    // The time is the first four characters of the rest, a comma included.
    {"ShortTime", "20261216,930,A,", kOld, gmaSpot("16.12.2026", "930,", "A", "a", "k", "c", "r", "f", "fk", "m")},
    {"FieldsCutTo20", "20261216,1045,ABCDEFGHIJKLMNOPQRSTUVWXYZ,B,\"" + std::string(30, 'c') + "\",R,7.0,CW,", kOld,
     gmaSpot("16.12.2026", "1045", "ABCDEFGHIJKLMNOPQRST", "B", "B", std::string(30, 'c'), "R", "7.0", "7", "CW")},
};

INSTANTIATE_TEST_SUITE_P(Feeds, GmaLine, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return info.param.name; });

TEST(GmaFile, TwoLinesOrFewerGiveNoSpot)
{
    const std::string spotLine = "20261216,1045,DL1AAA,DL2BBB/P,\"x\",DM/BW-001,7.032,CW,\n";
    EXPECT_TRUE(readGmaFile("").empty());
    EXPECT_TRUE(readGmaFile(spotLine).empty());
    EXPECT_TRUE(readGmaFile(spotLine + spotLine).empty());
    EXPECT_EQ(readGmaFile(spotLine + spotLine + spotLine).size(), 1u);
}

TEST(GmaFile, AnHtmlErrorPageGivesNoSpot) { EXPECT_TRUE(readGmaFile(test::feedFixture("sota_error.html")).empty()); }

TEST(GmaFile, EmptySpotterIsNeverShown)
{
    EXPECT_TRUE(readGmaFile("h\nh\n20261216,1045,,DL2BBB/P,\"x\",DM/BW-001,7.032,CW,\n").empty());
}

TEST(GmaAddress, AppendsTheFileName)
{
    EXPECT_EQ(gmaPollAddress("https://www.cqgma.example"), "https://www.cqgma.example/gma_spots.csv");
}

TEST(GmaFreqKey, WholeMHzOrTheWholeText)
{
    EXPECT_EQ(gmaFreqKey("14.062"), "14");
    EXPECT_EQ(gmaFreqKey(" 7 .1"), "7");
    EXPECT_EQ(gmaFreqKey("7032"), "7032");
    EXPECT_EQ(gmaFreqKey(" 7032 "), " 7032 ");
}

}  // namespace
}  // namespace korvane
