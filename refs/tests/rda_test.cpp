/*
 * Checks how addRDAinfo cuts an RDA reference from a spot comment and shows the first data line
 * that holds it, together with its section heading. Each test puts text in the in-memory
 * files/rda_eng.txt or leaves it out, sends a spot line and reads MemoRDA. The match is a plain
 * substring search, so the order of the data lines decides the result when several fit.
 */
#include <gtest/gtest.h>

#include "refs/refs.h"
#include "refs/tests/refstest.h"

namespace korvane {
namespace {

using test::spotLine;

// AB-12 and XY-12 share their number, so a reference without its letters depends on the text that
// follows. The CD-01 line has a "(" of its own and so also counts as a heading.
constexpr const char* kRdaData = "Region One (AB)\r\n"
                                 "AB-12 Some District\r\n"
                                 "AB-13 Other District   \r\n"
                                 "\r\n"
                                 "Region Two (XY)\r\n"
                                 "XY-12 Alpha District\r\n"
                                 "CD-01 (Capital) City\r\n"
                                 "CD-02 Town\r\n";

struct RdaCase {
    const char* name;
    const char* comment;
    const char* info;  // the line under the spot; empty: nothing added
};

std::ostream& operator<<(std::ostream& os, const RdaCase& c) { return os << c.name; }

class RdaTest : public ::testing::TestWithParam<RdaCase> {};

TEST_P(RdaTest, FindsTheReferenceAndShowsItsLineWithItsHeading)
{
    const auto& c = GetParam();
    // A new harness for each case, so no view lines or kept file carry over.
    test::RefsHarness h;
    h.file("files/rda_eng.txt", kRdaData);
    h.references.addRDAinfo(spotLine(c.comment));

    auto rda = h.linesOf(ViewId::MemoRDA);
    if (std::string(c.info).empty()) {
        EXPECT_TRUE(rda.empty());
    } else {
        EXPECT_EQ(rda, std::vector<std::string>{c.info});
    }
    EXPECT_TRUE(h.linesOf(ViewId::MemoProto).empty()) << "nothing is logged";
    EXPECT_TRUE(h.errors.messages.empty());
}

// "-12 ABC" has nothing before the hyphen, so the cut starts at the first character and gives "-12
// A"; that is in "XY-12 Alpha" but not in "AB-12 Some". "AB-1 QRV" gives "AB-1" after trimming,
// which AB-12 holds. In "UA1-ABC RDA AB-12" the search for the hyphen starts at the word RDA, so
// the call's hyphen is passed over.
INSTANTIATE_TEST_SUITE_P(
    Comments, RdaTest,
    ::testing::Values(
        RdaCase{"AfterTheWord", "RDA AB-12", "[Region One (AB) | AB-12 Some District ]"},
        RdaCase{"WithoutTheWord", "AB-12", "[Region One (AB) | AB-12 Some District ]"},
        RdaCase{"LowerCase", "rda ab-13 tnx", "[Region One (AB) | AB-13 Other District ]"},
        RdaCase{"HyphenBeforeTheWordIgnored", "UA1-ABC RDA AB-12", "[Region One (AB) | AB-12 Some District ]"},
        RdaCase{"NoHyphen", "RDA AB12", ""}, RdaCase{"NoHyphenAfterTheWord", "UA1-ABC RDA AB12", ""},
        RdaCase{"EndsInTheLastColumn", "QRV NOW                  AB-13", "[Region One (AB) | AB-13 Other District ]"},
        RdaCase{"HyphenFirst", "-12 ABC", "[Region Two (XY) | XY-12 Alpha District ]"},
        RdaCase{"OneDigitTakesFirstLineHoldingIt", "AB-1 QRV", "[Region One (AB) | AB-12 Some District ]"},
        RdaCase{"SecondSection", "RDA XY-12", "[Region Two (XY) | XY-12 Alpha District ]"},
        RdaCase{"MatchingLineIsItsOwnHeading", "CD-01", "[CD-01 (Capital) City | CD-01 (Capital) City ]"},
        RdaCase{"HeadingOfALineAfterAnotherHeading", "CD-02", "[CD-01 (Capital) City | CD-02 Town ]"},
        RdaCase{"UnknownReference", "RDA ZZ-99", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Rda, MatchBeforeTheFirstHeadingHasAnEmptyHeading)
{
    test::RefsHarness h;
    // The loose line wins over the later AB-12 under a heading, because the search stops at its
    // first match.
    h.file("files/rda_eng.txt", "  AB-12 Loose line  \nRegion One (AB)\nAB-12 Some District\n");
    h.references.addRDAinfo(spotLine("RDA AB-12"));
    EXPECT_EQ(h.linesOf(ViewId::MemoRDA), std::vector<std::string>{"[ | AB-12 Loose line ]"});
}

TEST(Rda, NamesInWindows1252AreShownAsUtf8)
{
    test::RefsHarness h;
    // The literal is split after \xc9 because the "a" of "ast" is a hex digit and would be taken
    // into the escape.
    h.file("files/rda_eng.txt", "Oblast \xc9"
                                "ast (OE)\nOE-07 K\xf6nigsdorf District\n");
    h.references.addRDAinfo(spotLine("RDA OE-07"));
    EXPECT_EQ(h.linesOf(ViewId::MemoRDA),
              std::vector<std::string>{"[Oblast \u00c9ast (OE) | OE-07 K\u00f6nigsdorf District ]"});
}

// A missing data file must not end the handling of the received text: it is
// reported, and the call returns as if no line had matched.
TEST(Rda, MissingFileIsReportedOncePerCallAndTheCallReturns)
{
    test::RefsHarness h;
    h.references.addRDAinfo(spotLine("RDA AB-12"));
    EXPECT_EQ(h.errors.messages, std::vector<std::string>{"File not found"});
    EXPECT_TRUE(h.linesOf(ViewId::MemoRDA).empty());
    h.references.addRDAinfo(spotLine("RDA AB-13"));
    // The second call reports again: a failed read is not remembered.
    EXPECT_EQ(h.errors.messages.size(), 2u);
}

TEST(Rda, NoReferenceOpensNoFile)
{
    test::RefsHarness h;
    // The harness has no data file, so trying to open one would leave an error message.
    h.references.addRDAinfo(spotLine("RDA AB12"));
    EXPECT_TRUE(h.errors.messages.empty());
}

}  // namespace
}  // namespace korvane
