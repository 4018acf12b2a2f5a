// Alerts by entity: entity= in kralert.cfg, and the alert a spot of a call of
// that entity raises.
#include <gtest/gtest.h>

#include <algorithm>

#include "alerts/tests/spot_lines.h"
#include "config/alertcfg.h"
#include "support.h"

namespace korvane {
namespace {

using V = std::vector<std::string>;

TEST(EntityAlertConfig, ReadsEntriesAndTellsOfOnesThatCannotMatch)
{
    const AlertConfigResult r =
        readAlertConfig("entity=VP8,20,CW\nentity= 3Y/b ,ALL,ALL\nentity=VP8\ncall=K1ABC,ALL\n");
    EXPECT_EQ(r.config.watchedEntities, (V{"VP8,20,CW", "3Y/b ,ALL,ALL", "VP8"}));
    EXPECT_EQ(r.config.watchedCalls, V{"K1ABC,ALL"});
    EXPECT_EQ(r.notices,
              (V{"*** kralert.cfg line 2: blank around \"3Y/b \" (the prefix): this watch never matches",
                 "*** kralert.cfg line 3: \"VP8\" has no comma (PREFIX,BAND,MODE): this watch never matches"}));
}

// A spot and the watched entities: how many alerts it raises.
struct EntityCase {
    std::string name;
    std::string alerts;  // kralert.cfg
    std::string call;
    std::string freq;
    std::string comment;
    std::size_t raised;
};

std::ostream& operator<<(std::ostream& os, const EntityCase& c) { return os << c.name; }

class EntityAlert : public testing::TestWithParam<EntityCase> {};

// Through the whole receive path: korvane.cfg names the country file, the
// spot arrives from the cluster, the Alerts view gets it and the call is
// spelled as for a watched call.
TEST_P(EntityAlert, RaisesTheWatchedCallAlert)
{
    const EntityCase& c = GetParam();
    test::Harness h;
    h.basicDir("maxlines=500\nctyfile=data/my cty.dat\n", c.alerts);
    h.file("data/my cty.dat", test::readSourceFile("country/tests/data/cty.dat"));
    h.client().startUp();
    const std::string line = test::spotLine(c.freq, c.call, c.comment);
    h.client().onText(LinkId::Cluster, line + "\r\n");
    EXPECT_EQ(h.linesOf(ViewId::MemoAlerts), V(c.raised, line));
    // Each alert spells the call letter by letter.
    const auto letters =
        std::count_if(h.replay.sound.requests.begin(), h.replay.sound.requests.end(),
                      [](const auto& r) { return r.file.size() == 11 && r.file.starts_with("sound/"); });
    EXPECT_EQ(static_cast<std::size_t>(letters), c.raised * c.call.size());
}

INSTANTIATE_TEST_SUITE_P(
    Country, EntityAlert,
    testing::Values(
        EntityCase{"PrefixWithSlash", "entity=3Y/b,ALL,ALL\n", "3Y0J", "14024.0", "", 1},
        EntityCase{"LetterCaseAndWaeMark", "entity=3y/B,20,CW\nentity=*IT9,20,ALL\n", "IT9JJ", "14024.0", "", 1},
        EntityCase{"BandAndModeAsForCalls", "entity=3Y/b,20,CW\n", "3Y0J", "14024.0", "", 1},
        EntityCase{"OtherBand", "entity=3Y/b,40,ALL\n", "3Y0J", "14024.0", "", 0},
        EntityCase{"ModeWordOfTheComment", "entity=VP8,ALL,FT8\n", "VP8JA", "14074.0", "FT8 -12dB", 1},
        EntityCase{"OtherEntityOfTheSamePrefix", "entity=VP8,ALL,ALL\n", "VP8STI", "14024.0", "", 0},
        EntityCase{"ExactCallsEntity", "entity=VP8/s,ALL,ALL\n", "VP8STI", "14024.0", "", 1},
        EntityCase{"NoEntity", "entity=K,ALL,ALL\n", "W1AJ/MM", "14024.0", "", 0},
        EntityCase{"CallAndEntityBothAlert", "entity=JA,ALL,ALL\ncall=JA1J,ALL,ALL\n", "JA1JJ", "14024.0", "", 2}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace korvane
