// Reading the SOTA spot source: the spot page's mark-up and the API's JSON.
#include "feeds/sota.h"

#include <gtest/gtest.h>

#include "feed_support.h"

namespace korvane {
namespace {

using test::feedFixture;

FeedSpot sotaSpot(std::string time, std::string activator, std::string reference, std::string freq, std::string mode,
                  std::string freqKey, std::string comment, std::string spotter)
{
    FeedSpot s;
    s.time = std::move(time);
    s.activator = activator;
    s.callKey = std::move(activator);
    s.reference = std::move(reference);
    s.freq = std::move(freq);
    s.mode = std::move(mode);
    s.freqKey = std::move(freqKey);
    s.comment = std::move(comment);
    s.spotter = std::move(spotter);
    return s;
}

struct ReadCase {
    std::string name;
    std::string body;
    std::vector<FeedSpot> spots;
};

std::ostream& operator<<(std::ostream& os, const ReadCase& c) { return os << c.name; }

class SotaAnswer : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SotaAnswer, YieldsTheCompletedSpotsInPageOrder) { EXPECT_EQ(readSotaAnswer(GetParam().body), GetParam().spots); }

// A header line, one spot over five lines, and `trailing` more lines.
std::string pageWithTrailer(int trailing)
{
    std::string page = "<html>\n<tr><td width = \"70px\">            Mon 12:34</td>\n  <strong>G4ABC/P</strong> on\n"
                       "<strong>G/LD-001</strong></a>\n<td><strong>14.062 CW</strong></td>\n(Posted by G0XYZ)<\n";
    for (int i = 0; i < trailing; ++i)
        page += "</div>\n";
    return page;
}

std::vector<ReadCase> readCases()
{
    const FeedSpot first = sotaSpot("1234", "G4ABC/P", "G/LD-001", "14.062", "CW", "14", "\"QRV now, \"Tnx\"", "G0XYZ");
    const FeedSpot current =
        sotaSpot("0905", "HB9/DL1AAA/P", "HB/BE-123", "7.118", "ssb", "7", "\"Calling CQ", "DL2BBB");
    const FeedSpot wholeMHz = sotaSpot("2359", "OE5CCC", "OE/OO-042", "144", "FM", "0", "", "OE5DDD");
    return {
        // The first line and the last nine lines hold markers too and are never read.
        {"Page", feedFixture("sota_page.html"), {first, current, wholeMHz}},
        {"BrokenPage",
         feedFixture("sota_broken.html"),
         {// A frequency without a blank left the first spot waiting: its reference joins the next spot.
          sotaSpot("1111", "BB2BBB", "W1/AA-001", "7.030", "CW", "7", "\"mixed", "Y2"),
          // The spotter came before the frequency; a later "Posted by" completes it with the later time.
          sotaSpot("1313", "CC3CCC", "VE/CC-003", "3.560", "CW", "3", "\"late", "W4")}},
        {"ErrorPage", feedFixture("sota_error.html"), {}},
        {"EmptyBody", "", {}},
        // The spot's last line is the tenth from the end: it is read.
        {"NineLinesAfterTheSpot",
         pageWithTrailer(9),
         {sotaSpot("1234", "G4ABC/P", "G/LD-001", "14.062", "CW", "14", "", "G0XYZ")}},
        // Eight lines after it: its last line is among the last nine, so the spot never completes.
        {"EightLinesAfterTheSpot", pageWithTrailer(8), {}},
        {"TenLinesNeverScanned", "<x>\n(Posted by G0XYZ)<\n3\n4\n5\n6\n7\n8\n9\n10\n", {}},
        {"JsonArray",
         feedFixture("sota.json"),
         {sotaSpot("1045", "HB9/DL1AAA/P", "HB/BE-123", "7.118", "ssb", "7", "", "DL2BBB"),
          sotaSpot("1030", "OE5CCC", "OE/OO-042", "144", "FM", "0", "", "OE5DDD"),
          sotaSpot("1002", "G4ABC/P", "G/LD-001", "14.062", "cw", "14", "QRV now, \"Tnx\"", "G0XYZ")}},
        // Hours and minutes follow the "T", whatever comes after them; the text orders the spots.
        {"JsonTimeStampForms",
         "[{\"timeStamp\": \"2026-12-16T07:08:09.123Z\", \"callsign\": \"S1\", \"associationCode\": \"G\", "
         "\"summitCode\": \"LD-1\", \"activatorCallsign\": \" a1 \", \"frequency\": \" 7.032 \", \"mode\": \"CW\", "
         "\"comments\": \" c \"},"
         " {\"timeStamp\": \"2026-12-16T23:59:00Z\", \"callsign\": \"S2\", \"associationCode\": \"G\", "
         "\"summitCode\": \"LD-2\", \"activatorCallsign\": \"A2/VERY/LONG/CALLSIGN/P\", \"frequency\": \"14.062\", "
         "\"mode\": \"CW\"}]",
         {sotaSpot("2359", "A2/VERY/LONG/CALLSIG", "G/LD-2", "14.062", "CW", "14", "", "S2"),
          sotaSpot("0708", "a1", "G/LD-1", "7.032", "CW", "7", " c ", "S1")}},
        {"JsonTruncated", feedFixture("sota_truncated.json"), {}},
        {"JsonObject", feedFixture("sota_object.json"), {}},
        {"JsonAfterBlanks", " \r\n\t[]", {}},
        {"JsonBrokenArray", "[{\"callsign\": \"G0XYZ\",", {}},
        {"JsonNotObjects", "[1, \"two\", null, [3]]", {}},
    };
}

INSTANTIATE_TEST_SUITE_P(Feeds, SotaAnswer, ::testing::ValuesIn(readCases()),
                         [](const auto& info) { return info.param.name; });

// The time, activator and reference steps of one line, each looking at the whole line.
struct LineCase {
    std::string name;
    std::string examined;
    std::vector<FeedSpot> spots;
};

std::ostream& operator<<(std::ostream& os, const LineCase& c) { return os << c.name; }

class SotaPageLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(SotaPageLine, IsCutAtTheSpecifiedPositions)
{
    // The spot is completed on a line of its own so the collected values show.
    const std::string page = "<html>\n" + GetParam().examined + "\n(Posted by SP1)<\n1\n2\n3\n4\n5\n6\n7\n8\n9\n";
    EXPECT_EQ(scanSotaPage(page), GetParam().spots) << page;
}

std::vector<FeedSpot> withSpotter(FeedSpot s)
{
    s.spotter = "SP1";
    return {s};
}

const std::string kTail = "\n  <strong>A1</strong> on \n<strong>R/R-1</strong></a>\n<strong>7.0 CW</strong></td>";

const LineCase kLineCases[] = {
    // Column 36, or 43 on the current row: "Mon 12:34" gives 1234.
    {"TimeAt36", std::string(16, 'x') + "<td width = \"70px\">Mon 12:34" + kTail,
     withSpotter(sotaSpot("1234", "A1", "R/R-1", "7.0", "CW", "7", "", ""))},
    {"TimeAt43WhenCurrent", "\"current\"" + std::string(14, 'x') + "<td width = \"70px\">Tue 09:05" + kTail,
     withSpotter(sotaSpot("0905", "A1", "R/R-1", "7.0", "CW", "7", "", ""))},
    {"TimeShortLine", "<td width = \"70px\">" + kTail,
     withSpotter(sotaSpot("", "A1", "R/R-1", "7.0", "CW", "7", "", ""))},
    // The activator is the 20 characters from column 11 up to the first "<", trimmed.
    {"ActivatorWithoutLessThanIsEmpty",
     "0123456789VERYLONGCALLSIGN/P/QRP</strong> on\n<strong>R/R-1</strong></a>\n<strong>7.0 CW</strong></td>",
     {}},
    {"ActivatorTrimmed", "0123456789  \tK1ABC</strong> on\n<strong>R/R-1</strong></a>\n<strong>7.0 CW</strong></td>",
     withSpotter(sotaSpot("", "K1ABC", "R/R-1", "7.0", "CW", "7", "", ""))},
    // Reference trimmed and cut to 20; frequency and mode cut to 20 before the blank is sought.
    {"ReferenceTrimmedAndCut",
     "  <strong>A1</strong> on \n<strong> ABCDEFGHIJKLMNOPQRSTUVWXYZ </strong></a>\n<strong>7.0 CW</strong></td>",
     withSpotter(sotaSpot("", "A1", "ABCDEFGHIJKLMNOPQRST", "7.0", "CW", "7", "", ""))},
    {"ModeTenCharacters",
     "  <strong>A1</strong> on \n<strong>R</strong></a>\n<strong>14.062 OLIVIA-8-500-XYZ</strong></td>",
     withSpotter(sotaSpot("", "A1", "R", "14.062", "OLIVIA-8-5", "14", "", ""))},
    // A blank first: the frequency stays empty and the spot waits for a later line.
    {"LeadingBlankLeavesTheFrequencyEmpty",
     "  <strong>A1</strong> on \n<strong>R</strong></a>\n<strong> 14.062 CW</strong></td>",
     {}},
    {"FreqKeyTrimmed", "  <strong>A1</strong> on \n<strong>R</strong></a>\n<strong>\t3.5\tX CW</strong></td>",
     withSpotter(sotaSpot("", "A1", "R", "\t3.5\tX", "CW", "3", "", ""))},
    // The comment skips the marker and the one character after it; the spotter skips "Posted by ".
    {"CommentWithQuotesAndCommas",
     "  <strong>A1</strong> on \n<strong>R</strong></a>\n<strong>7.0 CW</strong></td>\n"
     "<span class=\"comment\">\"a, \"b\", c</span>",
     withSpotter(sotaSpot("", "A1", "R", "7.0", "CW", "7", "\"a, \"b\", c", ""))},
};

INSTANTIATE_TEST_SUITE_P(Feeds, SotaPageLine, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return info.param.name; });

TEST(SotaFreqKey, IsTheWholeMHzOrZero)
{
    EXPECT_EQ(sotaFreqKey("14.062"), "14");
    EXPECT_EQ(sotaFreqKey(" 7.0.1"), "7");
    EXPECT_EQ(sotaFreqKey("144"), "0");
    EXPECT_EQ(sotaFreqKey(""), "0");
    EXPECT_EQ(sotaFreqKey(".5"), "");
}

TEST(SotaAddress, TheApiAddressWinsWhenSet)
{
    EXPECT_EQ(sotaPollAddress("https://sotawatch.example", ""), "https://sotawatch.example/spots.php");
    EXPECT_EQ(sotaPollAddress("https://sotawatch.example", "  "), "https://sotawatch.example/spots.php");
    EXPECT_EQ(sotaPollAddress("https://sotawatch.example", "https://api.example/api/spots/50/all"),
              "https://api.example/api/spots/50/all");
}

TEST(SotaAnswerForm, JsonWhenTheFirstNonBlankIsABracket)
{
    EXPECT_TRUE(isJsonAnswer("[]"));
    EXPECT_TRUE(isJsonAnswer("\r\n  {\"a\":1}"));
    EXPECT_FALSE(isJsonAnswer(""));
    EXPECT_FALSE(isJsonAnswer("<html>[]"));
    EXPECT_FALSE(isJsonAnswer("x["));
}

}  // namespace
}  // namespace korvane
