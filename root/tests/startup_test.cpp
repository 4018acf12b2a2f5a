/*
 * Runs the start-up sequence over a rig's set of files and checks what it leaves in the server
 * bar, the views, the alert switches and the pattern rules. Each test fills the files with
 * basicDir (settings, alerts, patterns), may erase one, and then calls run(). A step that fails
 * adds a message to the errors and skips the steps after it, so the values still unset show how
 * far the sequence got. The reload tests go on with the same rig, so lines in the DX view add up
 * across calls.
 */
#include "root/startup.h"

#include <gtest/gtest.h>

#include "startup_rig.h"

namespace korvane {
namespace {

using test::StartUpRig;

TEST(StartUp, WithAllFilesPresent)
{
    StartUpRig h;
    h.basicDir("maxlines=50\nDXC=a.example:7300\nDXC=b.example:23\n", "dx=on\n", "IOTA, EU-###,IOTA,Y\n");
    h.run();
    const ServerBar& c = h.bar;
    EXPECT_TRUE(h.errors.messages.empty());
    EXPECT_EQ(c.windowCaption, "Korvane 2.4.0");
    EXPECT_TRUE(c.dxc.connectEnabled);
    EXPECT_FALSE(c.dxc.disconnectEnabled);
    EXPECT_EQ(c.dxc.picture, "images/green.bmp");
    EXPECT_TRUE(c.dxc.clickConnects);
    EXPECT_TRUE(c.rbn.connectEnabled);
    EXPECT_FALSE(c.rbn.disconnectEnabled);
    EXPECT_EQ(c.rbn.picture, "images/green.bmp");
    EXPECT_FALSE(c.wcyShown);
    // Index 0 is a.example, the first of the two DXC= lines.
    EXPECT_EQ(c.hostIndex, 0);
    EXPECT_TRUE(c.hostsFocused);
    EXPECT_FALSE(h.views.pageVisible(kTestPage));
    EXPECT_EQ(h.views.selectedPage(PageControl::Main), pageOf(ViewId::MemoDX));
    EXPECT_TRUE(h.views.commandLineVisible());
    EXPECT_TRUE(h.views.commandToCluster());
    EXPECT_EQ(h.views.cap(), 50);
    EXPECT_TRUE(h.alerts.dx);
    EXPECT_EQ(h.rules.size(), 1u);
}

TEST(StartUp, WithoutSettingsFileStopsBeforeAlertsAndPatterns)
{
    StartUpRig h;
    h.basicDir("", "dx=on\n", "IOTA, EU-###,IOTA,Y\n");
    h.files.files.erase("korvane.cfg");
    h.run();
    EXPECT_EQ(h.errors.messages, std::vector<std::string>{"File not found"});
    EXPECT_TRUE(h.bar.hosts.empty());
    EXPECT_FALSE(h.alerts.dx);
    EXPECT_TRUE(h.rules.empty());
    // The focus moves to the host list only after the files are loaded, so a failed load leaves it
    // unset.
    EXPECT_FALSE(h.bar.hostsFocused);
    // What the sequence set before the failure stays.
    EXPECT_EQ(h.bar.windowCaption, "Korvane 2.4.0");
    EXPECT_FALSE(h.views.pageVisible(kTestPage));
}

TEST(StartUp, WithoutPatternFileKeepsTheSettings)
{
    StartUpRig h;
    h.basicDir("DXC=a.example:7300\n", "dx=on\n");
    h.files.files.erase("krpattern.cfg");
    h.run();
    EXPECT_EQ(h.errors.messages, std::vector<std::string>{"File not found"});
    // Host index and alert switch are both set although the run failed: settings and alerts are
    // loaded before the patterns.
    EXPECT_EQ(h.bar.hostIndex, 0);
    EXPECT_TRUE(h.alerts.dx);
    EXPECT_TRUE(h.rules.empty());
    EXPECT_FALSE(h.bar.hostsFocused);
}

TEST(StartUp, WithoutButtonPictureStopsAtThatStep)
{
    StartUpRig h;
    h.basicDir("DXC=a.example:7300\n");
    h.files.files.erase("images/green.bmp");
    h.run();
    EXPECT_EQ(h.errors.messages, std::vector<std::string>{"File not found"});
    // The settings file is present and names a server, yet the list is empty, because the picture
    // is needed before the settings are read.
    EXPECT_TRUE(h.bar.hosts.empty());
}

TEST(StartUp, ReloadCommandsConfirmInTheDxView)
{
    StartUpRig h;
    h.basicDir("maxlines=5\n", "iota=on\n", "IOTA, EU-###,IOTA,Y\n");
    h.run();
    h.file("kralert.cfg", "sota=on\n");
    h.reloadAlertConfig();
    // The new file doesn't mention iota, so a reload starts from cleared switches instead of
    // merging into the old ones.
    EXPECT_FALSE(h.alerts.iota);
    EXPECT_TRUE(h.alerts.sota);
    h.reloadPatterns();
    EXPECT_EQ(h.linesOf(ViewId::MemoDX),
              (std::vector<std::string>{"*** kralert.cfg reloaded", "*** krpattern.cfg reloaded"}));

    h.files.files.erase("kralert.cfg");
    h.files.files.erase("krpattern.cfg");
    h.reloadAlertConfig();
    h.reloadPatterns();
    EXPECT_EQ(h.errors.messages, (std::vector<std::string>{"File not found", "File not found"}));
    // Still the two lines from the successful reloads: a failed one writes no confirmation.
    EXPECT_EQ(h.views.view(ViewId::MemoDX).size(), 2u);
    // The old switches and rules don't survive a failed reload; sota was on until the file went
    // missing.
    EXPECT_FALSE(h.alerts.sota);
    EXPECT_TRUE(h.rules.empty());
}

TEST(StartUp, SettingsMistakesAreNoticedInTheDxViewAtStartUpAndReload)
{
    StartUpRig h;
    // maxlines=1: the notices are written without the cap, like the reload lines.
    h.basicDir("maxlines=1\nDXC=a.example:7300\n", "dx=on\ncall=K4JKL, ALL, ALL\ncall=W1AW,20,CW\n",
               "IOTA, EU-###,IOTA,Y\n# the second rule\nIOTTA, EU-###,IOTA,Y\n");
    h.run();
    EXPECT_TRUE(h.errors.messages.empty());
    // A faulty entry is reported but still kept, so both the watch with the blank and the good one
    // count, as do both rules below.
    EXPECT_EQ(h.alerts.watchedCalls.size(), 2u);
    EXPECT_EQ(h.rules.size(), 2u);
    const std::vector<std::string> atStartUp{
        "*** kralert.cfg line 2: blank around \" ALL\" (the band): this watch never matches",
        "*** krpattern.cfg line 3: category \"IOTTA\" is none of DIGITAL AURORA COTA EME SAT RDA IOTA MS SOTA GMA "
        "WFF WLOTA ALERTS: this rule never matches"};
    EXPECT_EQ(h.linesOf(ViewId::MemoDX), atStartUp);

    h.file("kralert.cfg", "call=K4JKL,20M,CW\n");
    h.reloadAlertConfig();
    h.file("krpattern.cfg", "IOTA,EU-###\n");
    h.reloadPatterns();
    // Reloading appends to the start-up notices, and each file's mistakes come before its own
    // confirmation line.
    std::vector<std::string> afterReload = atStartUp;
    afterReload.insert(afterReload.end(),
                       {"*** kralert.cfg line 1: band \"20M\" is none of 2200 160 80 60 40 30 20 17 15 12 10 6M 4M 2M "
                        "70CM UHF: this watch never matches",
                        "*** kralert.cfg reloaded",
                        "*** krpattern.cfg line 1: \"IOTA,EU-###\" has no comma after the pattern "
                        "(CATEGORY,PATTERN,SOUND,ALERTS): "
                        "this rule never matches",
                        "*** krpattern.cfg reloaded"});
    EXPECT_EQ(h.linesOf(ViewId::MemoDX), afterReload);
    EXPECT_TRUE(h.errors.messages.empty());
}

TEST(StartUp, ABadIntegerNamesItsLineAndWhatWasLeftUnread)
{
    StartUpRig h;
    h.basicDir("DXC=a.example:7300\nmaxlines=abc\nDXC=b.example:23\nDXC=c.example:23\nmycall=N0CALL\n", "dx=on\n");
    h.run();
    EXPECT_EQ(h.errors.messages, std::vector<std::string>{"korvane.cfg line 2: \"abc\" is an invalid integer"});
    EXPECT_EQ(h.linesOf(ViewId::MemoDX),
              std::vector<std::string>{"*** korvane.cfg line 2: reading stopped; the lines after it (2 DXC= servers, "
                                       "1 other setting) were not read"});
    // Servers read before the bad line stay, while the alerts file is never reached, so dx=on has
    // no effect.
    EXPECT_EQ(h.bar.hosts, std::vector<std::string>{"a.example:7300"});
    EXPECT_FALSE(h.alerts.dx);
}

}  // namespace
}  // namespace korvane
