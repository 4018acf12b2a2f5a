// The keys of korvane.cfg for the user's logs and the desktop notifications:
// adif= and notify=.
#include <gtest/gtest.h>

#include "config/settings.h"

namespace korvane {
namespace {

using Lines = std::vector<std::string>;

// Keeps the Log effects in the order they were recorded, so other kinds of effect do not disturb
// the comparison.
Lines logLines(const SettingsResult& r)
{
    Lines lines;
    for (const SettingsEffect& e : r.effects)
        if (e.kind == SettingsEffect::Kind::Log)
            lines.push_back(e.text);
    return lines;
}

TEST(LogSettings, OffWithoutTheKeys)
{
    const SettingsResult r = readSettings("maxlines=100\n");
    EXPECT_TRUE(r.settings.adifFiles.empty());
    EXPECT_FALSE(r.settings.notify);
}

TEST(LogSettings, EveryAdifLineAddsAFileInFileOrderTrimmed)
{
    const SettingsResult r = readSettings("adif= logs/main.adi \r\nnotify=On\nadif=/home/me/portable.adif\n");
    EXPECT_EQ(r.settings.adifFiles, (Lines{"logs/main.adi", "/home/me/portable.adif"}));
    EXPECT_TRUE(r.settings.notify);
    // A key logs its stored value and then its line as written: "notify=On" gives "notify = on",
    // then "notify=On". The written line keeps its trailing blank but loses its line end.
    EXPECT_EQ(logLines(r), (Lines{"adif = logs/main.adi", "adif= logs/main.adi ", "notify = on", "notify=On",
                                  "adif = /home/me/portable.adif", "adif=/home/me/portable.adif"}));
}

TEST(LogSettings, NotifyIsOnlyOnForOnAndTheLastLineCounts)
{
    EXPECT_FALSE(readSettings("notify=yes\n").settings.notify);
    EXPECT_FALSE(readSettings("notify=on\nnotify=off\n").settings.notify);
    // Letter case counts in the key but not in the value: "notify=On" switches it on, "Notify=on"
    // does not.
    EXPECT_FALSE(readSettings("Notify=on\n").settings.notify);
}

// A second load reads the keys afresh: the files are not added twice.
TEST(LogSettings, ASecondLoadStartsAfresh)
{
    const SettingsResult first = readSettings("adif=a.adi\nnotify=on\n");
    // The earlier settings go in as the starting point, so notify must be reset and not merely
    // left alone.
    const SettingsResult second = readSettings("adif=b.adi\n", first.settings);
    EXPECT_EQ(second.settings.adifFiles, Lines{"b.adi"});
    EXPECT_FALSE(second.settings.notify);
}

}  // namespace
}  // namespace korvane
