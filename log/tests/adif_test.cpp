// The ADIF reader: header or none, letter case, types, bytes against
// characters, text between fields, a last record without <EOR>, and what a
// broken or hostile file comes to.
#include "log/adif.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

using namespace std::string_literals;

// The records as "NAME=value NAME=value", one text per record.
struct Read {
    std::vector<std::string> records;
    std::optional<std::string> problem;
};

Read read(std::string_view bytes)
{
    Read r;
    const AdifReadResult result = readAdif(bytes, [&](const AdifRecord& record) {
        std::string text;
        for (const AdifField& f : record.fields())
            text += (text.empty() ? "" : " ") + std::string(f.name) + "=" + std::string(f.value);
        r.records.push_back(text);
    });
    EXPECT_EQ(result.records, r.records.size());
    r.problem = result.problem;
    return r;
}

struct ReaderCase {
    std::string name;
    std::string bytes;
    std::vector<std::string> records;
};

std::ostream& operator<<(std::ostream& out, const ReaderCase& c) { return out << c.name; }

class AdifReader : public testing::TestWithParam<ReaderCase> {};

TEST_P(AdifReader, GivesTheRecords)
{
    const ReaderCase& c = GetParam();
    const Read r = read(c.bytes);
    EXPECT_EQ(r.records, c.records);
    EXPECT_FALSE(r.problem);
}

const ReaderCase kReaderCases[] = {
    {"Header",
     "Log of N0CALL <ADIF_VER:5>3.1.4 <PROGRAMID:4>Test\n<EOH>\n<CALL:5>DL1AB<BAND:3>20m<EOR>\n",
     {"CALL=DL1AB BAND=20m"}},
    {"NoHeader", "<CALL:5>DL1AB <BAND:3>20m <EOR>\n<CALL:4>K1AB<EOR>", {"CALL=DL1AB BAND=20m", "CALL=K1AB"}},
    {"HeaderMarkInSmallLetters", "exported\n<eoh>\n<call:5>DL1AB<eor>\n", {"call=DL1AB"}},
    // A file that begins with a field has no header by the rules, but some
    // programs write one all the same: its fields are not a record.
    {"HeaderFieldsBeforeEohOfAFileThatBeginsWithAField", "<ADIF_VER:5>3.1.4<EOH><CALL:5>DL1AB<EOR>", {"CALL=DL1AB"}},
    // No <EOH>: the text before the first field is text between fields.
    {"TextWithoutEoh", "\xEF\xBB\xBFsome words <CALL:5>DL1AB<EOR>", {"CALL=DL1AB"}},
    {"MixedCaseNamesAndMarks", "<Call:5>DL1AB<bAnD:3>20m<Eor>", {"Call=DL1AB bAnD=20m"}},
    {"Types",
     "<QSO_DATE:8:D>20240102<FREQ:6:N>14.025<CALL:5:S>DL1AB<EOR>",
     {"QSO_DATE=20240102 FREQ=14.025 CALL=DL1AB"}},
    {"TextBetweenFieldsIsIgnored",
     "<CALL:5>DL1ABnoise here\r\n<BAND:3>20m  and more <EOR> after\n",
     {"CALL=DL1AB BAND=20m"}},
    {"LastRecordWithoutEor", "<CALL:5>DL1AB<EOR><CALL:4>K1AB<BAND:2>6m\n", {"CALL=DL1AB", "CALL=K1AB BAND=6m"}},
    {"EmptyFile", "", {}},
    {"OnlyAHeader", "header only\n<EOH>\n", {}},
    {"EmptyRecordsAreNoRecords", "<EOR><EOR>  <EOR>", {}},
    {"ZeroLength", "<CALL:5>DL1AB<COMMENT:0><EOR>", {"CALL=DL1AB COMMENT="}},
    // The data is counted, so '<' and '>' in it are data.
    {"MarksInsideData", "<COMMENT:11>a <EOR> <b><CALL:5>DL1AB<EOR>", {"COMMENT=a <EOR> <b> CALL=DL1AB"}},
    {"LengthPastTheEnd", "<CALL:5>DL1AB<COMMENT:20>short", {"CALL=DL1AB COMMENT=short"}},
    // Bytes: "Müller" is 7 bytes; a writer that counts bytes is right.
    {"LengthInBytes", "<NAME:7>M\xC3\xBCller<CALL:5>DL1AB<EOR>", {"NAME=M\xC3\xBCller CALL=DL1AB"}},
    // A writer that counted the 6 characters: 6 bytes would cut nothing
    // here ("Mülle"), the "r" is then text between fields.
    {"CharactersThatCutNoCharacter", "<NAME:6>M\xC3\xBCller<CALL:5>DL1AB<EOR>", {"NAME=M\xC3\xBClle CALL=DL1AB"}},
    // "Zoë" counted as 3 characters: 3 bytes end inside the "ë", so the
    // characters are taken.
    {"CharactersWhenBytesCutACharacter", "<NAME:3>Zo\xC3\xAB<CALL:5>DL1AB<EOR>", {"NAME=Zo\xC3\xAB CALL=DL1AB"}},
    {"CharactersOfThreeBytes", "<QTH:2>\xE2\x82\xAC\xE2\x82\xAC<EOR>", {"QTH=\xE2\x82\xAC\xE2\x82\xAC"}},
    // Tags that are none: text.
    {"TagWithoutLength", "<APP_X>text<CALL:5>DL1AB<EOR>", {"CALL=DL1AB"}},
    {"LengthThatIsNoNumber", "<CALL:five>DL1AB<CALL:5>DL1AB<EOR>", {"CALL=DL1AB"}},
    {"NegativeLength", "<CALL:-5>DL1AB<CALL:4>K1AB<EOR>", {"CALL=K1AB"}},
    {"EmptyName", "<:5>DL1AB<CALL:4>K1AB<EOR>", {"CALL=K1AB"}},
    {"OpenAngleWithoutClose", "a < b <CALL:4>K1AB<EOR>", {"CALL=K1AB"}},
    {"UnclosedTagAtTheEnd", "<CALL:4>K1AB<EOR><CALL:4", {"CALL=K1AB"}},
    {"TagLongerThanTheBound", "<" + std::string(300, 'X') + ":1>Y<CALL:4>K1AB<EOR>", {"CALL=K1AB"}},
    {"BinaryGarbage", "\x00\xFF\x80<\x01\x02>\xC3<\xFE:\xFF>\x00"s, {}},
};

INSTANTIATE_TEST_SUITE_P(Files, AdifReader, testing::ValuesIn(kReaderCases),
                         [](const auto& info) { return info.param.name; });

TEST(AdifReaderBounds, AFieldOverOneMegabyteEndsTheReadingWithItsLine)
{
    const Read r = read("<CALL:5>DL1AB<EOR>\n<CALL:4>K1AB<COMMENT:1048577>xxx<EOR>\n<CALL:4>W1AW<EOR>\n");
    EXPECT_EQ(r.records, std::vector<std::string>{"CALL=DL1AB"});
    ASSERT_TRUE(r.problem);
    EXPECT_EQ(*r.problem,
              "line 2: the field COMMENT is 1048577 bytes long, over the 1 MB a field may have; the rest of the file "
              "is not read");
}

TEST(AdifReaderBounds, ALengthOfManyDigitsIsOverTheBoundNotAnOverflow)
{
    const Read r = read("<COMMENT:99999999999999999999999999>x<CALL:4>K1AB<EOR>");
    EXPECT_TRUE(r.records.empty());
    ASSERT_TRUE(r.problem);
    EXPECT_NE(r.problem->find("99999999999999999999999999 bytes long"), std::string::npos);
}

TEST(AdifReaderBounds, AFieldOfExactlyOneMegabyteIsRead)
{
    const std::string value(kMaxAdifFieldBytes, 'x');
    const Read r = read("<COMMENT:1048576>" + value + "<CALL:4>K1AB<EOR>");
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_FALSE(r.problem);
}

TEST(AdifRecord, FieldByNameInAnyCaseFirstOneWins)
{
    std::vector<std::string> seen;
    readAdif("<call:5>DL1AB<Call:4>K1AB<qsl_rcvd:1>Y<EOR>", [&](const AdifRecord& r) {
        seen.emplace_back(r.field("CALL"));
        seen.emplace_back(r.field("QSL_RCVD"));
        seen.emplace_back(r.field("BAND"));
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"DL1AB", "Y", ""}));
}

}  // namespace
}  // namespace korvane
