// The care keys of korvane.cfg: login=, logincmd=, reconnect=, idle=.
#include <gtest/gtest.h>

#include "base/text.h"
#include "config/settings.h"

namespace korvane {
namespace {

using Lines = std::vector<std::string>;

TEST(CareSettings, OffWithoutTheKeys)
{
    const SettingsResult r = readSettings("maxlines=100\nmycall=G4ABC\n");
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.settings.login, "");
    EXPECT_TRUE(r.settings.loginCommands.empty());
    EXPECT_FALSE(r.settings.reconnect);
    EXPECT_EQ(r.settings.idle, 0);
}

TEST(CareSettings, ValuesAreTrimmedAndCommandsKeepTheirOrder)
{
    const SettingsResult r = readSettings("login= G4ABC \r\nlogincmd=set/dx/filter \nlogincmd= sh/dx 5\n"
                                          "reconnect= ON \nidle= 10 \n");
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.settings.login, "G4ABC");
    EXPECT_EQ(r.settings.loginCommands, (Lines{"set/dx/filter", "sh/dx 5"}));
    EXPECT_TRUE(r.settings.reconnect);
    EXPECT_EQ(r.settings.idle, 10);
}

TEST(CareSettings, ReconnectIsOnlyOnForOn)
{
    EXPECT_FALSE(readSettings("reconnect=yes\n").settings.reconnect);
    EXPECT_FALSE(readSettings("reconnect=on\nreconnect=off\n").settings.reconnect);
}

// A bad number of minutes stops the reading like any bad integer.
TEST(CareSettings, BadIdleIsTheInvalidIntegerFailure)
{
    const SettingsResult r = readSettings("login=G4ABC\nidle=ten\nreconnect=on\n");
    ASSERT_TRUE(r.error);
    EXPECT_EQ(*r.error, "korvane.cfg line 2: " + invalidIntegerMessage("ten"));
    EXPECT_EQ(r.settings.login, "G4ABC");
    EXPECT_FALSE(r.settings.reconnect);
}

// A second load reads the keys afresh: the commands are not added twice and a
// key no longer in the file is off.
TEST(CareSettings, ASecondLoadStartsAfresh)
{
    const SettingsResult first = readSettings("login=G4ABC\nlogincmd=sh/dx\nreconnect=on\nidle=5\n");
    const SettingsResult second = readSettings("logincmd=sh/dx\n", first.settings);
    EXPECT_EQ(second.settings.login, "");
    EXPECT_EQ(second.settings.loginCommands, Lines{"sh/dx"});
    EXPECT_FALSE(second.settings.reconnect);
    EXPECT_EQ(second.settings.idle, 0);
}

}  // namespace
}  // namespace korvane
