#include "root/client.h"

#include <gtest/gtest.h>

#include "support.h"

namespace korvane {
namespace {

using test::Harness;

TEST(StartUp, WithAllFilesPresent)
{
    Harness h;
    h.basicDir("maxlines=50\nDXC=a.example:7300\nDXC=b.example:23\n", "dx=on\n", "IOTA, EU-###,IOTA,Y\n");
    h.client().startUp();
    const test::State c = h.ctx();
    EXPECT_TRUE(h.replay.errors.messages.empty());
    EXPECT_EQ(c.windowCaption, "Korvane 2.4.0");
    EXPECT_TRUE(c.dxc.connectEnabled);
    EXPECT_FALSE(c.dxc.disconnectEnabled);
    EXPECT_EQ(c.dxc.picture, "images/green.bmp");
    EXPECT_TRUE(c.dxc.clickConnects);
    EXPECT_TRUE(c.rbnControls.connectEnabled);
    EXPECT_FALSE(c.rbnControls.disconnectEnabled);
    EXPECT_EQ(c.rbnControls.picture, "images/green.bmp");
    EXPECT_FALSE(c.wcyShown);
    EXPECT_EQ(c.hostIndex, 0);
    EXPECT_TRUE(c.hostsFocused);
    EXPECT_FALSE(h.views().pageVisible(kTestPage));
    EXPECT_EQ(h.views().selectedPage(PageControl::Main), pageOf(ViewId::MemoDX));
    EXPECT_TRUE(h.views().commandLineVisible());
    EXPECT_TRUE(h.views().commandToCluster());
    EXPECT_EQ(h.views().cap(), 50);
    EXPECT_TRUE(c.alerts.dx);
    EXPECT_EQ(c.rules.size(), 1u);
}

TEST(StartUp, WithoutSettingsFileStopsBeforeAlertsAndPatterns)
{
    Harness h;
    h.basicDir("", "dx=on\n", "IOTA, EU-###,IOTA,Y\n");
    h.files.files.erase("korvane.cfg");
    h.client().startUp();
    EXPECT_EQ(h.replay.errors.messages, std::vector<std::string>{"File not found"});
    EXPECT_TRUE(h.ctx().hosts.empty());
    EXPECT_FALSE(h.ctx().alerts.dx);
    EXPECT_TRUE(h.ctx().rules.empty());
    EXPECT_FALSE(h.ctx().hostsFocused);
    // What the sequence set before the failure stays.
    EXPECT_EQ(h.ctx().windowCaption, "Korvane 2.4.0");
    EXPECT_FALSE(h.views().pageVisible(kTestPage));
}

TEST(StartUp, WithoutPatternFileKeepsTheSettings)
{
    Harness h;
    h.basicDir("DXC=a.example:7300\n", "dx=on\n");
    h.files.files.erase("krpattern.cfg");
    h.client().startUp();
    EXPECT_EQ(h.replay.errors.messages, std::vector<std::string>{"File not found"});
    EXPECT_EQ(h.ctx().hostIndex, 0);
    EXPECT_TRUE(h.ctx().alerts.dx);
    EXPECT_TRUE(h.ctx().rules.empty());
    EXPECT_FALSE(h.ctx().hostsFocused);
}

TEST(StartUp, WithoutButtonPictureStopsAtThatStep)
{
    Harness h;
    h.basicDir("DXC=a.example:7300\n");
    h.files.files.erase("images/green.bmp");
    h.client().startUp();
    EXPECT_EQ(h.replay.errors.messages, std::vector<std::string>{"File not found"});
    EXPECT_TRUE(h.ctx().hosts.empty());
}

TEST(StartUp, ReloadCommandsConfirmInTheDxView)
{
    Harness h;
    h.basicDir("maxlines=5\n", "iota=on\n", "IOTA, EU-###,IOTA,Y\n");
    h.client().startUp();
    h.file("kralert.cfg", "sota=on\n");
    h.client().reloadAlertConfig();
    EXPECT_FALSE(h.ctx().alerts.iota);
    EXPECT_TRUE(h.ctx().alerts.sota);
    h.client().reloadPatterns();
    EXPECT_EQ(h.linesOf(ViewId::MemoDX),
              (std::vector<std::string>{"*** kralert.cfg reloaded", "*** krpattern.cfg reloaded"}));

    h.files.files.erase("kralert.cfg");
    h.files.files.erase("krpattern.cfg");
    h.client().reloadAlertConfig();
    h.client().reloadPatterns();
    EXPECT_EQ(h.replay.errors.messages, (std::vector<std::string>{"File not found", "File not found"}));
    EXPECT_EQ(h.views().view(ViewId::MemoDX).size(), 2u);
    EXPECT_FALSE(h.ctx().alerts.sota);
    EXPECT_TRUE(h.ctx().rules.empty());
}

}  // namespace
}  // namespace korvane
