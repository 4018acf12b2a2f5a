/*
 * Checks how addWFFinfo turns a spot comment into a WFF reference and lays out the record found
 * for it. A lookup writes three numbered log lines to MemoProto, one for each stage of the
 * comment, and the record goes to MemoWFF. The table test follows both for many spellings; the
 * single tests cover the log text, the record layout, the matching rule, the character set and a
 * missing file. RefsHarness holds files, views and errors in memory, and each case starts with a
 * new one.
 */
#include <gtest/gtest.h>

#include "refs/refs.h"
#include "refs/tests/refstest.h"

namespace korvane {
namespace {

using test::spotLine;

// One record per reference the cases expect, whose first field is exactly
// that reference, so the record shown names the reference that was cut.
// "DLFF-0001" stands before "DLFF-0001/" so that only the longer reference
// finds the second one.
constexpr const char* kWffData = "DLFF-0001,Park One,DL,EU,JO31,\r\n"
                                 "DLFF-0001/,slash,DL,EU,JO31,\r\n"
                                 "IFF-0001,Isola,I,EU,JN45,\r\n"
                                 "XFF-0001,X park,4X,AS,KM72,\r\n"
                                 "ABCFF-000,nine,x,y,z,\r\n"
                                 "ADLFF-000,cut,x,y,z,\r\n"
                                 "OFF-AIR,word,x,y,z,\r\n";

struct WffCase {
    const char* name;
    const char* comment;
    const char* afterCut;  // how the "3)" log line begins
    const char* info;      // the line under the spot; empty: nothing added
};

std::ostream& operator<<(std::ostream& os, const WffCase& c) { return os << c.name; }

class WffTest : public ::testing::TestWithParam<WffCase> {};

TEST_P(WffTest, NormalisesTheCommentAndShowsTheRecordOfTheReference)
{
    const auto& c = GetParam();
    test::RefsHarness h;
    h.file("files/wff.csv", kWffData);
    h.references.addWFFinfo(spotLine(c.comment));

    auto proto = h.linesOf(ViewId::MemoProto);
    // Three log lines are expected for each comment, even one without a reference; the ASSERT
    // guards the indexing below.
    ASSERT_EQ(proto.size(), 3u);
    EXPECT_EQ(proto[0].substr(0, 2), "1)");
    EXPECT_EQ(proto[0].size(), 33u) << "1) and a blank before the 30 comment columns";
    EXPECT_EQ(proto[1].substr(0, 2), "2)");
    // Compares only as many characters as afterCut has, so a case need not spell out the padding.
    EXPECT_EQ(proto[2].substr(0, 2 + std::string(c.afterCut).size()), std::string("3)") + c.afterCut);

    auto wff = h.linesOf(ViewId::MemoWFF);
    if (std::string(c.info).empty()) {
        EXPECT_TRUE(wff.empty());
    } else {
        EXPECT_EQ(wff, std::vector<std::string>{c.info});
    }
    EXPECT_TRUE(h.errors.messages.empty());
}

// The record shown tells which reference was cut. "4XFF-0001" loses its digit and is looked up as
// XFF-0001, and "ABCFF-0001" ends after nine characters as ABCFF-000. "DLFF-0001/P QRV" keeps the
// slash and finds the second record, but when the text runs on to the last column with no blank,
// the slash is left out and the first record is shown. "OFF AIR" shows that an FF inside a plain
// word is taken as a reference too.
INSTANTIATE_TEST_SUITE_P(
    Comments, WffTest,
    ::testing::Values(
        WffCase{"AwardWordBefore", "WFF DLFF-0001 QRV", "DLFF-0001 QRV", "[ DLFF-0001 | Park One, DL | EU | JO31 ]"},
        WffCase{"AwardWordWithHyphen", "WFF-DLFF-0001", "DLFF-0001 ", "[ DLFF-0001 | Park One, DL | EU | JO31 ]"},
        WffCase{"AwardWordWithColon", "WFF: DLFF-0001", "DLFF-0001 ", "[ DLFF-0001 | Park One, DL | EU | JO31 ]"},
        WffCase{"BlankForHyphen", "DLFF 0001", "DLFF-0001 ", "[ DLFF-0001 | Park One, DL | EU | JO31 ]"},
        WffCase{"HyphenInserted", "DLFF0001", "DLFF-0001 ", "[ DLFF-0001 | Park One, DL | EU | JO31 ]"},
        WffCase{"LowerCase", "qrv dlff-0001 tnx", "DLFF-0001 TNX", "[ DLFF-0001 | Park One, DL | EU | JO31 ]"},
        WffCase{"OneLetterPrefix", "IFF-0001", "IFF-0001 ", "[ IFF-0001 | Isola, I | EU | JN45 ]"},
        WffCase{"PrefixBeginningWithDigit", "4XFF-0001", "XFF-0001 ", "[ XFF-0001 | X park, 4X | AS | KM72 ]"},
        WffCase{"ThreeLettersBeforeFF", "ABCFF-0001", " ABCFF-0001", "[ ABCFF-000 | nine, x | y | z ]"},
        WffCase{"LettersRightBeforeTheReference", "AAAAAAAAAAAAAAAAAAAAADLFF-0001", " AAAA",
                "[ ADLFF-000 | cut, x | y | z ]"},
        WffCase{"TextRightAfterTheReference", "DLFF-0001/P QRV", "DLFF-0001/P QRV",
                "[ DLFF-0001/ | slash, DL | EU | JO31 ]"},
        WffCase{"NoBlankAfterTheCut", "DLFF-0001/ABCDEFGHIJKLMNOPQRST", "DLFF-0001/ABC",
                "[ DLFF-0001 | Park One, DL | EU | JO31 ]"},
        WffCase{"FFInsideAWord", "OFF AIR", "OFF-AIR ", "[ OFF-AIR | word, x | y | z ]"},
        WffCase{"NoFF", "CQ TEST", " CQ TEST ", ""}, WffCase{"UnknownReference", "DLFF-9999", "DLFF-9999 ", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Wff, LogLinesShowEachStage)
{
    test::RefsHarness h;
    h.file("files/wff.csv", kWffData);
    h.references.addWFFinfo(spotLine("wff,dlff 0001"));
    // The comment has 13 characters, so 17 blanks fill it up to the 30 columns.
    std::string pad(17, ' ');
    // Stage 1 is in upper case with the comma as a blank. Stage 2 has lost the word WFF, leaving
    // the blanks from either side of it, and has a hyphen in the number. Stage 3 starts at the
    // reference itself.
    EXPECT_EQ(h.linesOf(ViewId::MemoProto), (std::vector<std::string>{
                                                "1) WFF DLFF 0001" + pad,
                                                "2)  DLFF-0001" + pad,
                                                "3)DLFF-0001" + pad,
                                            }));
}

struct RecordCase {
    const char* name;
    const char* record;
    const char* info;
};

// The first five fields have fixed places, the second and third joined by a comma and a blank;
// later fields are added if they have something to show.
TEST(Wff, RecordLayout)
{
    // A field counts only when a comma follows it: "DLFF-0001,a,b" loses its b, while the d in
    // "a,b,c,d," is shown. From the sixth field on, empty and blank fields and those with a
    // control character are passed over, so of " ", "\x01x", "\tq" and "y" only y appears. Bytes
    // above 127 are not taken for control characters.
    const RecordCase cases[] = {
        {"empty field skipped, last field not shown", "DLFF-0001,a,b,c,d,e,,f,g",
         "[ DLFF-0001 | a, b | c | d | e | f ]"},
        {"three fields only", "DLFF-0001,a,b", "[ DLFF-0001 | a,  |  |  ]"},
        {"five fields and a comma", "DLFF-0001,a,b,c,d,", "[ DLFF-0001 | a, b | c | d ]"},
        {"fields are not trimmed", "DLFF-0001, a ,b ,c, d,  x,y", "[ DLFF-0001 |  a , b  | c |  d |   x ]"},
        {"blank and control fields skipped", "DLFF-0001,a,b,c,d, ,\x01x,\tq,y,z", "[ DLFF-0001 | a, b | c | d | y ]"},
        {"8-bit field shown", "DLFF-0001,a,b,c,d,\xe9t\xe9,z", "[ DLFF-0001 | a, b | c | d | \u00e9t\u00e9 ]"},
        {"no comma at all", "DLFF-0001 park", "[  | ,  |  |  ]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::RefsHarness h;
        // The XXFF-0001 line comes first so that the record must be found by searching and not by
        // being the first line.
        h.file("files/wff.csv", std::string("XXFF-0001,other\n") + c.record + "\n");
        h.references.addWFFinfo(spotLine("DLFF-0001"));
        EXPECT_EQ(h.linesOf(ViewId::MemoWFF), std::vector<std::string>{c.info});
    }
}

TEST(Wff, FirstLineBeginningWithTheReferenceWins)
{
    test::RefsHarness h;
    // The reference is matched as the beginning of the line and not as a whole field, so DLFF-0001
    // also fits DLFF-00010. The order of the file decides.
    h.file("files/wff.csv", "DLFF-00010,first,a,b,c,\nDLFF-0001,second,a,b,c,\n");
    h.references.addWFFinfo(spotLine("DLFF-0001"));
    EXPECT_EQ(h.linesOf(ViewId::MemoWFF), std::vector<std::string>{"[ DLFF-00010 | first, a | b | c ]"});
}

TEST(Wff, ReferenceMustBeginTheLine)
{
    test::RefsHarness h;
    // One line has a blank before the reference and the other has it as second field; neither
    // begins with it.
    h.file("files/wff.csv", " DLFF-0001,indented,a,b,c,\nX,DLFF-0001,a,b,c,\n");
    h.references.addWFFinfo(spotLine("DLFF-0001"));
    EXPECT_TRUE(h.linesOf(ViewId::MemoWFF).empty());
}

TEST(Wff, NamesInWindows1252AreShownAsUtf8)
{
    test::RefsHarness h;
    // The comma inside the park name splits it into two fields, which are joined again by a comma
    // and a blank; as the second part keeps its own blank, two are shown. Bytes 0x93 and 0x94 are
    // curly quotes in Windows-1252 and must not be taken for control characters.
    h.file("files/wff.csv", "OZFF-0042,Nationalpark Th\xf8, Sk\xe6rb\xe6k,OZ,EU,\x93Lake\x94,\n");
    h.references.addWFFinfo(spotLine("OZFF-0042"));
    EXPECT_EQ(h.linesOf(ViewId::MemoWFF),
              std::vector<std::string>{
                  "[ OZFF-0042 | Nationalpark Th\u00f8,  Sk\u00e6rb\u00e6k | OZ | EU | \u201cLake\u201d ]"});
}

// A missing data file must not end the handling of the received text: it is
// reported, and the call returns as if no record had matched.
TEST(Wff, MissingFileIsReportedOncePerCallAndTheCallReturns)
{
    test::RefsHarness h;
    h.references.addWFFinfo(spotLine("DLFF-0001"));
    EXPECT_EQ(h.errors.messages, std::vector<std::string>{"File not found"});
    // The three log lines are there although the file is missing, so they do not depend on the
    // read.
    EXPECT_EQ(h.linesOf(ViewId::MemoProto).size(), 3u);
    EXPECT_TRUE(h.linesOf(ViewId::MemoWFF).empty());

    h.references.addWFFinfo(spotLine("IFF-0001"));
    // A second failed lookup adds its own message, even for another reference.
    EXPECT_EQ(h.errors.messages, (std::vector<std::string>{"File not found", "File not found"}));
}

TEST(Wff, NoReferenceOpensNoFile)
{
    test::RefsHarness h;
    h.references.addWFFinfo(spotLine("CQ TEST"));
    // With no file in the harness, an attempt to read would have been reported; the search must
    // end once no reference is found.
    EXPECT_TRUE(h.errors.messages.empty());
    // The stages are logged all the same.
    EXPECT_EQ(h.linesOf(ViewId::MemoProto).size(), 3u);
}

}  // namespace
}  // namespace korvane
