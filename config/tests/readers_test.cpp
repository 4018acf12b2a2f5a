// The configuration readers on their own: text in, values and log lines out,
// nothing applied.
#include <gtest/gtest.h>

#include "config/alertcfg.h"
#include "config/pattern.h"
#include "config/settings.h"

namespace korvane {
namespace {

using Kind = SettingsEffect::Kind;

// The reader changes no view; it returns a list of effects to be applied in order. Proto=off gives
// HidePage and the log of its line, maxlines=7 gives SetCap, "maxlines = 7" and its line, and the
// last two lines give two logs each, nine in all. The log entries after HidePage are still listed,
// because dropping them is left to the applying side.
TEST(ReadSettings, EffectsInFileOrderAndTheValues)
{
    const SettingsResult r = readSettings("Proto=off\nmaxlines=7\nDXC=dx.example:7300\nmycall=DL1ABC\n");
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.settings.maxlines, 7);
    EXPECT_EQ(r.settings.mycall, "DL1ABC");
    EXPECT_EQ(r.hosts, std::vector<std::string>{"dx.example:7300"});
    std::vector<Kind> kinds;
    for (const auto& e : r.effects)
        kinds.push_back(e.kind);
    // Each line's own effects, then the line itself as a log line.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::HidePage, Kind::Log, Kind::SetCap, Kind::Log, Kind::Log, Kind::Log,
                                        Kind::Log, Kind::Log, Kind::Log}));
    EXPECT_EQ(r.effects[0].page, pageOf(ViewId::MemoProto));
    EXPECT_EQ(r.effects[2].cap, 7);
    EXPECT_EQ(r.effects[3].text, "maxlines = 7");
}

TEST(ReadSettings, ABadIntegerStopsAtItsLineWithWhatCameBefore)
{
    const SettingsResult r = readSettings("DXC=a:1\nmaxlines=12x\nDXC=b:2\n");
    ASSERT_TRUE(r.error);
    EXPECT_EQ(*r.error, "korvane.cfg line 2: \"12x\" is an invalid integer");
    EXPECT_EQ(r.hosts, std::vector<std::string>{"a:1"});
    // The value is stored only after the conversion succeeds, so it keeps its starting 0 and not
    // the leading 12.
    EXPECT_EQ(r.settings.maxlines, 0);
}

TEST(ReadSettings, StartsFromTheGivenValues)
{
    // A key missing from the file keeps the value passed in. The keys login, logincmd, reconnect
    // and idle differ: they are reset at each load.
    MainSettings base;
    base.mycall = "OLD";
    EXPECT_EQ(readSettings("myloc=JO31\n", base).settings.mycall, "OLD");
}

TEST(ReadAlertConfig, SwitchesListsAndTheirLogLines)
{
    const AlertConfigResult r = readAlertConfig("dx=on\ncall=K1N,20,CW\n");
    EXPECT_TRUE(r.config.dx);
    EXPECT_EQ(r.config.watchedCalls, std::vector<std::string>{"K1N,20,CW"});
    // The second log line splits the watch at its first comma only, so band and mode stay together
    // as "20,CW". The dx=on line leaves nothing in this log.
    EXPECT_EQ(r.log, (std::vector<std::string>{"K1N,20,CW", "0 * K1N * 20,CW"}));
}

TEST(ReadPatterns, RulesUpperCasedAndTheLinesAsWritten)
{
    // Neither the "#" line nor the one-character line gives a rule or a log entry.
    const PatternResult r = readPatterns("# comment\niota,eu-,iota,y\nx\n");
    ASSERT_EQ(r.rules.size(), 1u);
    EXPECT_EQ(r.rules[0].category, "IOTA");
    EXPECT_TRUE(r.rules[0].toAlerts);
    EXPECT_EQ(r.log, std::vector<std::string>{"iota,eu-,iota,y"});
}

}  // namespace
}  // namespace korvane
