// The readers' notices of settings mistakes that would otherwise do nothing,
// and the place and the unread rest of a bad integer in korvane.cfg.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "config/alertcfg.h"
#include "config/pattern.h"
#include "config/settings.h"

namespace korvane {
namespace {

using Lines = std::vector<std::string>;

// The expected notices are compared as a whole list, so an empty list claims that the text raises
// no notice, and the order is part of the claim. Both the watch cases and the rule cases use this
// shape.
struct NoticeCase {
    std::string_view name;
    std::string text;
    Lines notices;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of the struct.
// Without it a failing case would be printed as raw bytes.
std::ostream& operator<<(std::ostream& os, const NoticeCase& c) { return os << c.name; }

// gtest accepts only letters, digits and underscores in a case name and wants each name once per
// suite, so the names in the tables below must keep to that.
std::string caseName(const ::testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); }

// The notice quotes this list word for word, so spelling and order matter. A band added to the
// reader's list has to be added here at the same place.
const std::string kBands = "2200 160 80 60 40 30 20 17 15 12 10 6M 4M 2M 70CM UHF";

std::string watchNotice(int line, const std::string& text)
{
    return "*** kralert.cfg line " + std::to_string(line) + ": " + text + ": this watch never matches";
}

class WatchNotices : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(WatchNotices, NameTheLineAndTheField)
{
    // The vectors are compared whole, so a missing, surplus or reordered notice fails the case
    // just as a wrong text does.
    const NoticeCase& c = GetParam();
    EXPECT_EQ(readAlertConfig(c.text).notices, c.notices);
}

// A 39-character call: its comma is the 40th character, and the band lies
// past what the alert check reads.
const std::string kLongCall(39, 'K');

INSTANTIATE_TEST_SUITE_P(
    Cases, WatchNotices,
    ::testing::Values(
        NoticeCase{"Fine", "dx=on\ncall=K4JKL,20,CW\ncall=VP8,ALL,FT8\n", {}},
        NoticeCase{"BandInSmallLetters", "call=K4JKL,6m,cw\ncall=K4JKL,all,all\ncall=K4JKL,70cm,ssb\n", {}},
        NoticeCase{"CallAndBandOnly", "call=K4JKL,20\ncall=K4JKL,ALL\n", {}},
        NoticeCase{"BlanksAroundTheWholeValue", "call=  K4JKL,20,CW  \n", {}},
        NoticeCase{"BandWithUnit",
                   "dx=on\n\n# watch\nsota=on\niota=on\n\ncall=K4JKL,20M,CW\n",
                   {watchNotice(7, "band \"20M\" is none of " + kBands)}},
        NoticeCase{
            "BandWithUnitWithoutMode", "call=K4JKL,20m\n", {watchNotice(1, "band \"20m\" is none of " + kBands)}},
        NoticeCase{"EmptyBand", "call=K4JKL,,CW\n", {watchNotice(1, "band \"\" is none of " + kBands)}},
        NoticeCase{
            "BandPastTheWidth", "call=" + kLongCall + ",20,CW\n", {watchNotice(1, "band \"\" is none of " + kBands)}},
        NoticeCase{"BlankBeforeTheBand",
                   "dx=on\n\ncall=K4JKL, ALL, ALL\n",
                   {watchNotice(3, "blank around \" ALL\" (the band)")}},
        NoticeCase{"BlankAfterTheBand", "call=K4JKL,20 ,CW\n", {watchNotice(1, "blank around \"20 \" (the band)")}},
        NoticeCase{"BlankAfterTheCall", "call=K4JKL ,20,CW\n", {watchNotice(1, "blank around \"K4JKL \" (the call)")}},
        NoticeCase{"BlankBeforeTheMode",
                   "call=K4JKL,20, CW\n",
                   {"*** kralert.cfg line 1: blank around \" CW\" (the mode): this watch matches only a comment "
                    "holding \" CW\""}},
        NoticeCase{"NoComma", "call=K4JKL\n", {watchNotice(1, "\"K4JKL\" has no comma (CALL,BAND,MODE)")}},
        NoticeCase{"CommaPastTheWidth",
                   "call=" + std::string(40, 'V') + ",ALL\n",
                   {watchNotice(1, "\"" + std::string(40, 'V') +
                                       ",ALL\" has no comma in its first 40 characters (CALL,BAND,MODE)")}},
        NoticeCase{"EmptyCall", "call=,20,CW\n", {watchNotice(1, "the call is empty")}},
        NoticeCase{"EmptyMode", "call=K4JKL,20,\n", {watchNotice(1, "the mode is empty")}},
        NoticeCase{
            "OneNoticeALineInFileOrder",
            "call=K4JKL, 20M, CW\nCall=K4JKL,20M\ncall=W1AW,15 ,x\r\n",
            {watchNotice(1, "band \" 20M\" is none of " + kBands), watchNotice(3, "blank around \"15 \" (the band)")}},
        NoticeCase{"ListsAreNotWatches", "sota=CW,40M, 20M,ON\ngma=SSB\n", {}}),
    caseName);

std::string ruleNotice(int line, const std::string& text)
{
    return "*** krpattern.cfg line " + std::to_string(line) + ": " + text + ": this rule never matches";
}

// Quoted in full by the notice, so the order counts here as well. The EveryCategory case has one
// rule for each of these names and must be extended together with this list.
const std::string kCategories = "DIGITAL AURORA COTA EME SAT RDA IOTA MS SOTA GMA WFF WLOTA ALERTS";

class RuleNotices : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(RuleNotices, NameTheLineAndTheCategory)
{
    // Only the notices are compared here; which rules the same text yields is left to the pattern
    // tests.
    const NoticeCase& c = GetParam();
    EXPECT_EQ(readPatterns(c.text).notices, c.notices);
}

// Categories are accepted in either case, as "aurora" shows, but a notice quotes the field as it
// was written, hence "iotta" in small letters. The category is not trimmed, so "IOTA " counts as
// unknown. A rule needs two commas to have a pattern: with one the notice asks for the comma after
// the pattern, with none for a comma at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuleNotices,
    ::testing::Values(
        NoticeCase{"EveryCategory",
                   "DIGITAL,FT8,x,N\naurora,AU,x,N\nCOTA,C,x,N\nEME,E,x,N\nSAT,S,x,N\nRDA,R,x,N\nIOTA,I,x,N\n"
                   "MS,M,x,N\nSOTA,S,x,N\nGMA,G,x,N\nWFF,W,x,N\nWLOTA,L,x,N\nALERTS,A,x,Y\n",
                   {}},
        NoticeCase{"TwoCommasAreEnough", "IOTA,EU-,IOTA\n", {}},
        NoticeCase{"MisspeltCategory",
                   "# rules\n\nIOTA,EU-,IOTA,Y\nx\niotta,EU-,IOTA,Y\n",
                   {ruleNotice(5, "category \"iotta\" is none of " + kCategories)}},
        NoticeCase{"BlankAroundTheCategory",
                   "IOTA ,EU-,IOTA,Y\n",
                   {ruleNotice(1, "category \"IOTA \" is none of " + kCategories)}},
        NoticeCase{"NoPattern",
                   "IOTA,EU-###\nIOTA\n",
                   {ruleNotice(1, "\"IOTA,EU-###\" has no comma after the pattern (CATEGORY,PATTERN,SOUND,ALERTS)"),
                    ruleNotice(2, "\"IOTA\" has no comma (CATEGORY,PATTERN,SOUND,ALERTS)")}},
        NoticeCase{"CommentsAndShortLinesAreNoRules", "#iotta,x,y,z\nx\n", {}}),
    caseName);

// The error and the notices come from the same stop but are separate outputs: the error names the
// place and the bad text, the notice says how much of the file was left unread.
struct StopCase {
    std::string_view name;
    std::string_view text;
    std::string error;
    Lines notices;
    Lines hosts;  // read before the stop
};

std::ostream& operator<<(std::ostream& os, const StopCase& c) { return os << c.name; }

class BadIntegerStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(BadIntegerStops, SayWhereAndWhatWasLeftUnread)
{
    const StopCase& c = GetParam();
    const SettingsResult r = readSettings(c.text);
    // Has to be an ASSERT, because the next check dereferences the optional, which is undefined
    // when no error was set.
    ASSERT_TRUE(r.error);
    EXPECT_EQ(*r.error, c.error);
    EXPECT_EQ(r.notices, c.notices);
    EXPECT_EQ(r.hosts, c.hosts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadIntegerStops,
    ::testing::Values(
        StopCase{"ServersAfter",
                 "mycall=N0CALL\n# servers\nDXC=a:1\n\nmaxlines=abc\nDXC=b:2\nDXC=c:3\n# last\nDXC=d:4\n",
                 "korvane.cfg line 5: \"abc\" is an invalid integer",
                 {"*** korvane.cfg line 5: reading stopped; the lines after it (3 DXC= servers) were not read"},
                 {"a:1"}},
        StopCase{"ServersAndOtherSettings",
                 "rbndxflood=x\nDXC=b:2\nmycall=X\nIOTA=off\nfoo=bar\n",
                 "korvane.cfg line 1: \"x\" is an invalid integer",
                 {"*** korvane.cfg line 1: reading stopped; the lines after it (1 DXC= server, 2 other settings) "
                  "were not read"},
                 {}},
        StopCase{"SettingsOnly",
                 "DXC=a:1\r\nidle=5 min\r\nreconnect=on\r\n",
                 "korvane.cfg line 2: \"5 min\" is an invalid integer",
                 {"*** korvane.cfg line 2: reading stopped; the lines after it (1 setting) were not read"},
                 {"a:1"}},
        StopCase{"ALaterBadIntegerIsASetting",
                 "maxlines=\nidle=x\nlogin=N0CALL\n",
                 "korvane.cfg line 1: \"\" is an invalid integer",
                 {"*** korvane.cfg line 1: reading stopped; the lines after it (2 settings) were not read"},
                 {}},
        StopCase{"NothingCountable",
                 "maxlines=1.5\n# a note\n\nfoo=bar\n",
                 "korvane.cfg line 1: \"1.5\" is an invalid integer",
                 {"*** korvane.cfg line 1: reading stopped; the lines after it were not read"},
                 {}},
        StopCase{"TheLastLine",
                 "DXC=a:1\nmaxlines=2147483648",
                 "korvane.cfg line 2: \"2147483648\" is an invalid integer",
                 {"*** korvane.cfg line 2: reading stopped; it was the last line"},
                 {"a:1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadSettings, NoNoticeWithoutABadInteger)
{
    // Holds both a maxlines and an idle value that convert, with a server between them, so a
    // notice here could not come from a stop.
    const SettingsResult r = readSettings("maxlines=5\nDXC=a:1\nidle=3\n");
    EXPECT_FALSE(r.error);
    EXPECT_TRUE(r.notices.empty());
}

}  // namespace
}  // namespace korvane
