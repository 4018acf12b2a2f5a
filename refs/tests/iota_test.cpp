/*
 * Checks how an IOTA reference is cut from a spot comment, logged and looked up in the data file.
 * A spot line goes through addIOTAinfo on a RefsHarness; the log line is then read from MemoProto
 * and the data line from MemoIOTA. The table test covers the forms a reference may take, and the
 * single tests cover column limits, a missing file, the character set, the cap and a hidden log
 * page. The harness takes the file name from iotaFile, which must be set before the lookup.
 */
#include <gtest/gtest.h>

#include "refs/refs.h"
#include "refs/tests/refstest.h"

namespace korvane {
namespace {

using test::spotLine;

// EU-005 stands twice to show that the first line wins, and its trailing blanks must be trimmed
// from the output. The last three records have no comma, one field only, and commas inside the
// name.
constexpr const char* kIotaData = "AF-004,EA8,Canary Islands\r\n"
                                  "EU-005,G,Great Britain  \r\n"
                                  "EU-005,G,Second line for the same reference\r\n"
                                  "EU-012,OY,Faroe Islands\r\n"
                                  "OC-012,VK,Some Island\r\n"
                                  "NA-012 without any comma   \r\n"
                                  "SA-001\r\n"
                                  "AS-001,JA,Name, with, commas\r\n";

struct IotaCase {
    const char* name;
    const char* comment;
    // A reference can be logged and still find no data line, so ref and info are checked apart.
    const char* ref;   // the reference the log names; empty: nothing logged
    const char* info;  // the line under the spot; empty: nothing added
};

std::ostream& operator<<(std::ostream& os, const IotaCase& c) { return os << c.name; }

class IotaTest : public ::testing::TestWithParam<IotaCase> {
protected:
    IotaTest()
    {
        h.iotaFile = "iota.csv";
        h.file("files/iota.csv", kIotaData);
    }
    test::RefsHarness h;
};

TEST_P(IotaTest, FindsTheReferenceAndAddsTheFirstMatchingDataLine)
{
    const auto& c = GetParam();
    std::string line = spotLine(c.comment);
    h.references.addIOTAinfo(line);

    auto proto = h.linesOf(ViewId::MemoProto);
    if (std::string(c.ref).empty()) {
        EXPECT_TRUE(proto.empty());
    } else {
        // ASSERT stops the test here, as proto[0] below needs an element.
        ASSERT_EQ(proto.size(), 1u);
        std::string t = " " + std::string(c.comment);
        // One leading blank and the 30 comment columns make 31 characters.
        t.resize(31, ' ');
        // Rebuilds the comment as the log shows it, in upper case with the separators as blanks:
        // "a,b+c:d eu-5" becomes " A B C D EU-5" plus padding.
        for (char& ch : t) {
            if (ch >= 'a' && ch <= 'z')
                ch = static_cast<char>(ch - 'a' + 'A');
            if (ch == ',' || ch == '+' || ch == ':')
                ch = ' ';
        }
        EXPECT_EQ(proto[0], t + "<=== IOTA Reference identified ===> " + c.ref);
    }
    auto iota = h.linesOf(ViewId::MemoIOTA);
    if (std::string(c.info).empty()) {
        EXPECT_TRUE(iota.empty());
    } else {
        EXPECT_EQ(iota, std::vector<std::string>{c.info});
    }
    EXPECT_TRUE(h.errors.messages.empty());
}

// EU-5 alone is filled with zeros to EU-005, but "EU-5 ISLAND" gives the six characters "EU-5 I",
// which no record has. Without a hyphen, "OC 123" gives OC-012, losing its 3, and NAME is read as
// code NA with "ME" filled to "0ME". A record with no comma lands whole in the third place, with
// the first two left blank.
INSTANTIATE_TEST_SUITE_P(
    Comments, IotaTest,
    ::testing::Values(IotaCase{"HyphenForm", "EU-005 ISLAND", "EU-005", "[EU-005 | G | Great Britain ]"},
                      IotaCase{"LowerCase", "eu-005 qrv", "EU-005", "[EU-005 | G | Great Britain ]"},
                      IotaCase{"ShortNumberFilled", "EU-5", "EU-005", "[EU-005 | G | Great Britain ]"},
                      IotaCase{"TwoDigitsFilled", "EU-12", "EU-012", "[EU-012 | OY | Faroe Islands ]"},
                      IotaCase{"SixCharactersTakenAsTheyAre", "EU-5 ISLAND", "EU-5 I", ""},
                      IotaCase{"ListOrderDecides", "AF-004 EU-005", "EU-005", "[EU-005 | G | Great Britain ]"},
                      IotaCase{"BlankFormNoHyphen", "EU005", "EU-005", "[EU-005 | G | Great Britain ]"},
                      IotaCase{"BlankFormBlankBeforeNumber", "OC 123", "OC-012", "[OC-012 | VK | Some Island ]"},
                      IotaCase{"WordBeginningWithCode", "NAME", "NA-0ME", ""},
                      IotaCase{"SeparatorsInTheLog", "a,b+c:d eu-5", "EU-005", "[EU-005 | G | Great Britain ]"},
                      IotaCase{"SeparatorsAreNoCodes", "a,b+c:d", "", ""},
                      IotaCase{"SeparatorsBecomeBlanks", "QSL:EU005", "EU-005", "[EU-005 | G | Great Britain ]"},
                      IotaCase{"NoReference", "CQ CQ 599", "", ""},
                      IotaCase{"LineWithoutComma", "NA-012", "NA-012", "[ |  | NA-012 without any comma ]"},
                      IotaCase{"LineWithOneFieldOnly", "SA-001", "SA-001", "[ |  | SA-001 ]"},
                      IotaCase{"RestKeepsItsCommas", "AS-001", "AS-001", "[AS-001 | JA | Name, with, commas ]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Iota, ReferenceBeyondTheCommentColumnsIsNotSeen)
{
    test::RefsHarness h;
    h.iotaFile = "iota.csv";
    h.file("files/iota.csv", kIotaData);
    // The comment columns are full of X and the reference follows the time, past column 69.
    h.references.addIOTAinfo(spotLine(std::string(30, 'X')) + " EU-005");
    // Only 28 characters long, so the line ends before the comment columns begin at 40.
    h.references.addIOTAinfo("DX de DL1XYZ: 14025.0 EU-005");
    EXPECT_TRUE(h.linesOf(ViewId::MemoProto).empty());
    EXPECT_TRUE(h.linesOf(ViewId::MemoIOTA).empty());
}

TEST(Iota, MissingFileIsALogLineAndNoError)
{
    struct Case {
        const char* name;
        const char* iotafile;
    };
    // The data file is present in both cases; it is the setting that does not lead to it.
    for (const Case& c : {Case{"missing file", "nosuch.csv"}, Case{"empty setting", ""}}) {
        SCOPED_TRACE(c.name);
        test::RefsHarness h;
        h.iotaFile = c.iotafile;
        h.file("files/iota.csv", kIotaData);
        h.references.addIOTAinfo(spotLine("EU-005"));
        auto proto = h.linesOf(ViewId::MemoProto);
        // The reference is logged first and the failed read second, so the reference is cut before
        // the file is opened.
        ASSERT_EQ(proto.size(), 2u);
        // The log names the setting as given, without the files/ directory.
        EXPECT_EQ(proto[1], std::string("FILE NOT FOUND ") + c.iotafile);
        EXPECT_TRUE(h.linesOf(ViewId::MemoIOTA).empty());
        EXPECT_TRUE(h.errors.messages.empty());
    }
}

TEST(Iota, DataInWindows1252IsShownAsUtf8)
{
    test::RefsHarness h;
    h.iotaFile = "iota.csv";
    // Byte 0x96 is an en dash in Windows-1252 but a control character in Latin-1, so this record
    // tells the two conversions apart.
    h.file("files/iota.csv", "EU-030,OZ,F\xe6r\xf8 \x96 R\xe9union\n");
    h.references.addIOTAinfo(spotLine("EU-030"));
    EXPECT_EQ(h.linesOf(ViewId::MemoIOTA),
              std::vector<std::string>{"[EU-030 | OZ | F\u00e6r\u00f8 \u2013 R\u00e9union ]"});
}

TEST(Iota, ReferenceLineIsAddedWithoutTheCap)
{
    test::RefsHarness h;
    // With the cap at 0, the spot line must still stand above its reference line afterwards.
    h.views().setCap(0);
    h.iotaFile = "iota.csv";
    h.file("files/iota.csv", kIotaData);
    std::string line = spotLine("EU-005");
    h.views().append(ViewId::MemoIOTA, line);
    h.references.addIOTAinfo(line);
    EXPECT_EQ(h.linesOf(ViewId::MemoIOTA), (std::vector<std::string>{line, "[EU-005 | G | Great Britain ]"}));
}

TEST(Iota, NothingIsLoggedWhileTheProtoPageIsHidden)
{
    test::RefsHarness h;
    h.views().hidePage(pageOf(ViewId::MemoProto));
    // A missing file would give two log lines, so the empty view shows that both are held back.
    h.iotaFile = "nosuch.csv";
    h.references.addIOTAinfo(spotLine("EU-005"));
    EXPECT_TRUE(h.linesOf(ViewId::MemoProto).empty());
    EXPECT_TRUE(h.linesOf(ViewId::MemoIOTA).empty());
}

}  // namespace
}  // namespace korvane
