// What the root makes of the country file: the notice of a missing file, a
// file put in place or changed while the program runs, the tooltip, and the
// read off the event loop.
#include <gtest/gtest.h>

#include <algorithm>

#include "alerts/tests/spot_lines.h"
#include "held_background.h"
#include "support.h"

namespace korvane {
namespace {

using V = std::vector<std::string>;

TEST(CountryNotice, MissingFileIsToldOnceInTheDxView)
{
    test::Harness h;
    h.files.files.erase("files/cty.dat");
    h.basicDir("maxlines=500\nctyfile=nowhere.dat\n", "entity=K,ALL,ALL\n");
    h.client().startUp();
    const std::string line = test::spotLine("14024.0", "W1AJ", "");
    h.client().onText(LinkId::Cluster, line + "\r\n");
    h.client().onText(LinkId::Cluster, line + "\r\n");
    EXPECT_EQ(h.client().countryToolTip("W1AJ"), "");
    const V dx = h.linesOf(ViewId::MemoDX);
    EXPECT_EQ(std::count_if(dx.begin(), dx.end(), [](const std::string& l) { return l.starts_with("*** country"); }),
              1);
    EXPECT_NE(std::find(dx.begin(), dx.end(),
                        "*** country file: not found (looked for nowhere.dat, files/cty.dat, "
                        "/usr/share/hamradio-files/cty.dat); calls are shown without their country"),
              dx.end());
    EXPECT_EQ(h.linesOf(ViewId::MemoAlerts), V{});
    // The spots go on as before.
    EXPECT_EQ(std::count(dx.begin(), dx.end(), line), 2);

    // Put in place while the program runs: found at the next spot.
    h.file("files/cty.dat", test::readSourceFile("country/tests/data/cty.dat"));
    h.client().onText(LinkId::Cluster, line + "\r\n");
    EXPECT_EQ(h.linesOf(ViewId::MemoAlerts), V{line});
}

TEST(CountryToolTipOfTheClient, UsesMyLocAndTheWallClock)
{
    test::Harness h;
    h.basicDir("maxlines=500\nmyloc=JO62QM\n");
    h.file("files/cty.dat", test::readSourceFile("country/tests/data/cty.dat"));
    ManualWallClock clock;
    clock.seconds = 1797451200;  // 2026-12-16 20:00 UTC
    Client client(
        Ports{h.replay.cluster, h.replay.rbn, h.replay.sound, h.replay.http, h.replay.opener, h.replay.errors, h.files},
        nullptr, &clock);
    client.startUp();
    EXPECT_EQ(client.countryToolTip("PA3ABC"),
              "Netherlands (PA), EU\nCQ zone 14, ITU zone 27\nBearing 270\xC2\xB0, 537 km\nLocal time 21:00 (UTC+1)");
    EXPECT_EQ(client.countryToolTip("14024.0"), "");
}

using test::HeldBackground;

TEST(CountryFileInTheBackground, IsReadOnceAndTakenInThroughTheEntryPath)
{
    test::Harness h;
    h.basicDir("maxlines=500\n");
    h.file("files/cty.dat", test::readSourceFile("country/tests/data/cty.dat"));
    HeldBackground background;
    h.client().setBackground(&background);
    int mirrors = 0;
    h.client().setMirrorRequest([&] { ++mirrors; });
    h.client().startUp();
    ASSERT_EQ(background.works.size(), 1u);
    // While it is read, calls have no country, and no second read starts.
    EXPECT_EQ(h.client().countryToolTip("PA3ABC"), "");
    h.client().onText(LinkId::Cluster, "\r\n");
    EXPECT_EQ(background.works.size(), 1u);

    const int before = mirrors;
    background.finishOne();
    EXPECT_EQ(mirrors, before + 1);  // taken in as an event of its own
    EXPECT_EQ(h.client().countryToolTip("PA3ABC").substr(0, 16), "Netherlands (PA)");
    // MemoryFiles tell no stamp: every look reads the file again, in the background.
    h.client().onText(LinkId::Cluster, "\r\n");
    EXPECT_EQ(background.works.size(), 1u);
}

TEST(CountryFileInTheBackground, MissingFileIsToldWithoutTheBackground)
{
    test::Harness h;
    h.files.files.erase("files/cty.dat");
    h.basicDir("maxlines=500\n");
    HeldBackground background;
    h.client().setBackground(&background);
    h.client().startUp();
    EXPECT_TRUE(background.works.empty());
    const V dx = h.linesOf(ViewId::MemoDX);
    EXPECT_EQ(std::count_if(dx.begin(), dx.end(), [](const std::string& l) { return l.starts_with("*** country"); }),
              1);
}

}  // namespace
}  // namespace korvane
