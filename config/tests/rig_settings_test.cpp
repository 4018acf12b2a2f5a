// The radio keys of korvane.cfg: rig=, rigstart=, rigdigital=, rigcw=,
// rigoffset=, rigsplit=.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/text.h"
#include "config/settings.h"

namespace korvane {
namespace {

// Looks for the exact text among the Log effects wherever it stands, so neither the order nor the
// number of lines is checked.
bool logged(const SettingsResult& r, const std::string& line)
{
    return std::any_of(r.effects.begin(), r.effects.end(),
                       [&](const SettingsEffect& e) { return e.kind == SettingsEffect::Kind::Log && e.text == line; });
}

TEST(RigSettings, OffWithoutTheKeys)
{
    const SettingsResult r = readSettings("maxlines=100\n");
    EXPECT_EQ(r.settings.rig, "");
    EXPECT_EQ(r.settings.rigstart, "");
    // These two modes have defaults, so an empty string is not their unset state.
    EXPECT_EQ(r.settings.rigdigital, "PKTUSB");
    EXPECT_EQ(r.settings.rigcw, "CW");
    EXPECT_EQ(r.settings.rigoffset, 0);
    EXPECT_FALSE(r.settings.rigsplit);
}

TEST(RigSettings, ValuesAreTrimmedAndLogged)
{
    const SettingsResult r = readSettings("rig= 127.0.0.1:4532 \nrigstart=1,/dev/ttyUSB0,9600\nrigdigital=USB\n"
                                          "rigcw=CWR\nrigoffset=-116000000000\nrigsplit= On\n");
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.settings.rig, "127.0.0.1:4532");
    EXPECT_EQ(r.settings.rigstart, "1,/dev/ttyUSB0,9600");
    EXPECT_EQ(r.settings.rigdigital, "USB");
    EXPECT_EQ(r.settings.rigcw, "CWR");
    // This value lies far outside the 32-bit range of about plus or minus 2.1 billion, so the
    // offset needs a wider type; maxlines, by contrast, refuses 2147483648.
    EXPECT_EQ(r.settings.rigoffset, -116000000000);
    EXPECT_TRUE(r.settings.rigsplit);
    for (const char* line : {"rig = 127.0.0.1:4532", "rigstart = 1,/dev/ttyUSB0,9600", "rigdigital = USB",
                             "rigcw = CWR", "rigoffset = -116000000000", "rigsplit = on"})
        EXPECT_TRUE(logged(r, line)) << line;
}

// A bad offset stops the reading like any bad integer.
TEST(RigSettings, BadOffsetIsTheInvalidIntegerFailure)
{
    const SettingsResult r = readSettings("rig=127.0.0.1:4532\nrigoffset=600Hz\nrigsplit=on\n");
    ASSERT_TRUE(r.error);
    // Lines are counted from 1. The rig= line before the bad one stays applied, while rigsplit=on
    // after it is not reached.
    EXPECT_EQ(*r.error, "korvane.cfg line 2: " + invalidIntegerMessage("600Hz"));
    EXPECT_EQ(r.settings.rig, "127.0.0.1:4532");
    EXPECT_FALSE(r.settings.rigsplit);
}

TEST(RigSettings, ASecondLoadStartsAfresh)
{
    const SettingsResult first = readSettings("rig=127.0.0.1:4532\nrigcw=CWR\nrigoffset=700\nrigsplit=on\n");
    const SettingsResult second = readSettings("maxlines=5\n", first.settings);
    EXPECT_EQ(second.settings.rig, "");
    // Back to the default "CW", not to an empty string and not to the "CWR" handed in with the
    // first settings.
    EXPECT_EQ(second.settings.rigcw, "CW");
    EXPECT_EQ(second.settings.rigoffset, 0);
    EXPECT_FALSE(second.settings.rigsplit);
}

}  // namespace
}  // namespace korvane
