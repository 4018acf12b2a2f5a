/*
 * Checks what the text of kralert.cfg becomes: which switches go on, which calls and rules are
 * stored, and which lines reach the MemoProto view. Most tests hand their text to Loaded, which
 * runs loadAlertConfig under a guard and keeps the harness alive for the checks. The two reload
 * tests call run first, then replace or erase the file and load again. switchesOn turns the flags
 * into a list of names, so one comparison shows both what is on and that the other listed switches
 * are off.
 */
#include "config/alertcfg.h"

#include <gtest/gtest.h>

#include <array>

#include "startup_rig.h"

namespace korvane {
namespace {

using test::StartUpRig;

struct SwitchName {
    std::string_view name;
    bool AlertConfig::*on;
};

// The row order is the order of the lists switchesOn returns: a file with iota=on before sota=on
// still gives {"sota", "iota"}. The size must match the rows, because one row too few would leave
// a last entry with a null member pointer for switchesOn to apply.
const std::array<SwitchName, 19> kSwitches{{
    {"sotacall", &AlertConfig::sotacall},
    {"gmacall", &AlertConfig::gmacall},
    {"aurora", &AlertConfig::aurora},
    {"alert", &AlertConfig::alert},
    {"wlota", &AlertConfig::wlota},
    {"sota", &AlertConfig::sota},
    {"iota", &AlertConfig::iota},
    {"cota", &AlertConfig::cota},
    {"dx", &AlertConfig::dx},
    {"ms", &AlertConfig::ms},
    {"gma", &AlertConfig::gma},
    {"wff", &AlertConfig::wff},
    {"rbn", &AlertConfig::rbn},
    {"eme", &AlertConfig::eme},
    {"sat", &AlertConfig::sat},
    {"rda", &AlertConfig::rda},
    {"needed", &AlertConfig::needed},
    {"neededband", &AlertConfig::neededband},
    {"neededmode", &AlertConfig::neededmode},
}};

// The names of the switches that are on.
std::vector<std::string> switchesOn(const AlertConfig& a)
{
    std::vector<std::string> on;
    for (const auto& s : kSwitches)
        if (a.*s.on)
            on.emplace_back(s.name);
    return on;
}

// Loads kralert.cfg with the given text into a fresh context (Proto shown).
struct Loaded {
    explicit Loaded(std::string text)
    {
        // No korvane.cfg is read here to set a cap, and with a cap of zero a view keeps just its
        // newest text, so the logged lines could not be compared.
        h.views.setCap(100000);
        h.file("kralert.cfg", std::move(text));
        // guarded gives false when the load fails, so a test can stop at ok before it looks at
        // half-loaded values.
        ok = h.guarded([&] { h.startUp.loadAlertConfig(); });
    }
    const AlertConfig& a() { return h.alerts; }
    StartUpRig h;
    bool ok = false;
};

struct SwitchCase {
    std::string_view name;
    std::string_view line;
    // Names in the order of kSwitches, since the vectors are compared element by element.
    std::vector<std::string> on;
    std::vector<std::string> sotaRules;
    std::vector<std::string> gmaRules;
};

// GoogleTest prints a failing parameter through this operator; without it the struct would appear
// as raw bytes.
std::ostream& operator<<(std::ostream& os, const SwitchCase& c) { return os << c.name; }

class SwitchKeys : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchKeys, SetOnlyTheirSwitch)
{
    const SwitchCase& c = GetParam();
    Loaded l(std::string(c.line) + "\n");
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(switchesOn(l.a()), c.on);
    EXPECT_EQ(l.a().sotaRules, c.sotaRules);
    EXPECT_EQ(l.a().gmaRules, c.gmaRules);
    EXPECT_TRUE(l.a().watchedCalls.empty());
}

using V = std::vector<std::string>;

// A switch goes on when its line begins with key, equals sign and "on". "sota=onward" passes that
// test and also stores the text after "sota=" as the rule "ONWARD"; "sota=off" fails it but still
// stores "OFF".
const SwitchCase kSwitchCases[] = {
    {"sotacall", "sotacall=on", {"sotacall"}, {}, {}},
    {"gmacall", "gmacall=on", {"gmacall"}, {}, {}},
    {"aurora", "aurora=on", {"aurora"}, {}, {}},
    {"alert", "alert=on", {"alert"}, {}, {}},
    {"wlota", "wlota=on", {"wlota"}, {}, {}},
    // The list key is a prefix of the switch key: "ON" joins the SOTA rules.
    {"sota", "sota=on", {"sota"}, {"ON"}, {}},
    {"iota", "iota=on", {"iota"}, {}, {}},
    {"cota", "cota=on", {"cota"}, {}, {}},
    {"dx", "dx=on", {"dx"}, {}, {}},
    {"ms", "ms=on", {"ms"}, {}, {}},
    {"gma", "gma=on", {"gma"}, {}, {"ON"}},
    {"wff", "wff=on", {"wff"}, {}, {}},
    {"rbn", "rbn=on", {"rbn"}, {}, {}},
    {"eme", "eme=on", {"eme"}, {}, {}},
    {"sat", "sat=on", {"sat"}, {}, {}},
    {"rda", "rda=on", {"rda"}, {}, {}},
    // The three keys of the log's marks: none is a prefix of another.
    {"needed", "needed=on", {"needed"}, {}, {}},
    {"neededband", "neededband=on", {"neededband"}, {}, {}},
    {"neededmode", "neededmode=on", {"neededmode"}, {}, {}},
    {"NeededOff", "needed=off", {}, {}, {}},
    {"TrailingBlanks", "dx=on   ", {"dx"}, {}, {}},
    {"PrefixWithMoreLetters", "sota=onward", {"sota"}, {"ONWARD"}, {}},
    {"Capitals", "IOTA=on", {}, {}, {}},
    {"CapitalValue", "iota=ON", {}, {}, {}},
    {"BlankInFront", " iota=on", {}, {}, {}},
    {"BlanksAroundEquals", "dx = on", {}, {}, {}},
    {"Off", "iota=off", {}, {}, {}},
    {"SotaOffIsARuleNotASwitch", "sota=off", {}, {"OFF"}, {}},
    {"SotaRuleTrimmedUpperCased", "sota= cw,20m,40m,on\t", {}, {"CW,20M,40M,ON"}, {}},
    {"GmaRuleTrimmedUpperCased", "gma=  ssb,2m,on ", {}, {}, {"SSB,2M,ON"}},
    {"Comment", "# iota=on", {}, {}, {}},
};

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Lines, SwitchKeys, ::testing::ValuesIn(kSwitchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AlertCfg, WatchedCallsKeepCaseTrimmedAndAreListed)
{
    Loaded l("call=3Y0J,ALL,ALL\r\n"
             "call=  vp8,20,cw \r\n"
             "call=\r\n"
             "call=FT8WW\r\n"
             "call=3Y0J,ALL,ALL\r\n");
    ASSERT_TRUE(l.ok);
    // A call= line without a value still adds an empty entry, and a repeated call is kept twice.
    EXPECT_EQ(l.a().watchedCalls, (V{"3Y0J,ALL,ALL", "vp8,20,cw", "", "FT8WW", "3Y0J,ALL,ALL"}));
    // The values come first, as stored, then a list numbered from 0 that splits each value at its
    // first comma: "vp8,20,cw" gives "vp8" and "20,cw". A value without a comma stands whole in
    // the last field, as "FT8WW" does.
    EXPECT_EQ(l.h.linesOf(ViewId::MemoProto), (V{
                                                  "3Y0J,ALL,ALL",
                                                  "vp8,20,cw",
                                                  "",
                                                  "FT8WW",
                                                  "3Y0J,ALL,ALL",
                                                  "0 * 3Y0J * ALL,ALL",
                                                  "1 * vp8 * 20,cw",
                                                  "2 *  * ",
                                                  "3 *  * FT8WW",
                                                  "4 * 3Y0J * ALL,ALL",
                                              }));
}

TEST(AlertCfg, FeedRulesAreLoggedAsStored)
{
    Loaded l("sota= cw,20m,on\nsota=on\ngma=ssb,2m,on\n");
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.h.linesOf(ViewId::MemoProto), (V{"CW,20M,ON", "ON", "SSB,2M,ON"}));
}

TEST(AlertCfg, EmptyFileLeavesEverythingOffAndListsNothing)
{
    for (std::string_view text : {"", "\n", "\r\n\r\n"}) {
        SCOPED_TRACE(testing::PrintToString(text));
        // The braces matter: with round brackets this would declare a function taking a parameter
        // named text.
        Loaded l{std::string(text)};
        ASSERT_TRUE(l.ok);
        EXPECT_TRUE(switchesOn(l.a()).empty());
        EXPECT_TRUE(l.a().watchedCalls.empty());
        EXPECT_TRUE(l.a().sotaRules.empty());
        EXPECT_TRUE(l.a().gmaRules.empty());
        EXPECT_TRUE(l.h.linesOf(ViewId::MemoProto).empty());
    }
}

TEST(AlertCfg, LastLineWithoutLineEndCounts)
{
    // A lone carriage return ends a line too, so this text holds two lines.
    Loaded l("iota=on\rcall=EA8/DL1,ALL");
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(switchesOn(l.a()), V{"iota"});
    EXPECT_EQ(l.a().watchedCalls, V{"EA8/DL1,ALL"});
}

TEST(AlertCfg, NoProtoLinesWhileProtoIsHidden)
{
    StartUpRig h;
    h.views.setCap(100);
    // Hidden before the load, because lines are held back at the moment they would be logged; the
    // call is stored all the same.
    h.views.hidePage(pageOf(ViewId::MemoProto));
    h.file("kralert.cfg", "call=3Y0J,ALL,ALL\nsota=on\n");
    h.startUp.loadAlertConfig();
    EXPECT_EQ(h.alerts.watchedCalls.size(), 1u);
    EXPECT_TRUE(h.linesOf(ViewId::MemoProto).empty());
}

TEST(AlertCfg, ReloadStartsFromEverythingOff)
{
    StartUpRig h;
    h.basicDir("maxlines=500\n", "iota=on\nsota=on\ncall=3Y0J,ALL,ALL\ngma=cw,20m,on\n");
    h.run();
    ASSERT_TRUE(h.errors.messages.empty());
    ASSERT_EQ(switchesOn(h.alerts), (V{"sota", "iota"}));

    h.file("kralert.cfg", "sota=on\ncall=VP8,20,CW\n");
    h.reloadAlertConfig();
    EXPECT_EQ(switchesOn(h.alerts), V{"sota"});
    EXPECT_EQ(h.alerts.watchedCalls, V{"VP8,20,CW"});
    EXPECT_EQ(h.alerts.sotaRules, V{"ON"});
    // The second file has no gma= line, so the rule from the first one must be gone and not
    // carried over.
    EXPECT_TRUE(h.alerts.gmaRules.empty());
    EXPECT_EQ(h.linesOf(ViewId::MemoDX).back(), "*** kralert.cfg reloaded");
}

TEST(AlertCfg, MissingFileAtReloadTurnsEverythingOffAndReports)
{
    StartUpRig h;
    h.basicDir("maxlines=500\n", "iota=on\ndx=on\ncall=3Y0J,ALL,ALL\n");
    h.run();
    ASSERT_EQ(switchesOn(h.alerts), (V{"iota", "dx"}));

    h.files.files.erase("kralert.cfg");
    h.reloadAlertConfig();
    EXPECT_EQ(h.errors.messages, V{"File not found"});
    EXPECT_TRUE(switchesOn(h.alerts).empty());
    EXPECT_TRUE(h.alerts.watchedCalls.empty());
    // Other lines are let through; what must be missing is the notice of a successful reload.
    for (const auto& line : h.linesOf(ViewId::MemoDX)) {
        EXPECT_NE(line, "*** kralert.cfg reloaded");
    }
}

}  // namespace
}  // namespace korvane
