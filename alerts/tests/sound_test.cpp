/*
 * Checks PlayCall, which spells a call as one sound file per character and may write a line to the
 * Alerts view, and play, which passes a single file on. Each test acts on a fresh AlerterRig and
 * compares the whole recorded request list, so order, number and wait flag of the files all count.
 * The mute toggles are tried through one table of cases that share a single test body.
 */
#include "alerts/alerter.h"
#include "telnet/link.h"

#include <gtest/gtest.h>

#include "alerts/tests/alerter_rig.h"

namespace korvane {
namespace {

using test::AlerterRig;
using Request = RecordingSoundPlayer::Request;
using V = std::vector<std::string>;

// Every expected request carries true as its wait flag, so a character sent without waiting fails
// the comparison.
std::vector<Request> spelled(std::initializer_list<std::string_view> files)
{
    std::vector<Request> r;
    for (auto f : files)
        r.push_back({std::string(f), true});
    return r;
}

TEST(PlayCall, SpellsTheCallOneFilePerCharacterWaitingForEach)
{
    AlerterRig h(100);
    h.alerter.PlayCall("line", "DL8AW/P", AlertSource::Cluster);
    // A slash cannot be part of a file name, so it is spelled by ss.wav. The other characters name
    // their file directly, and seven characters give seven requests.
    EXPECT_EQ(h.sound.requests, spelled({"sound/D.wav", "sound/L.wav", "sound/8.wav", "sound/A.wav", "sound/W.wav",
                                         "sound/ss.wav", "sound/P.wav"}));
    EXPECT_EQ(h.linesOf(ViewId::MemoAlerts), V{"line"});
}

TEST(PlayCall, CharactersAsWritten)
{
    AlerterRig h(100);
    h.alerter.PlayCall("line", "ea8-1", AlertSource::WebFeed);
    // The case of the call is kept: e asks for e.wav, not E.wav, which is a different file where
    // file names are case-sensitive.
    EXPECT_EQ(h.sound.requests, spelled({"sound/e.wav", "sound/a.wav", "sound/8.wav", "sound/-.wav", "sound/1.wav"}));
}

struct ToggleCase {
    std::string_view name;
    // An int instead of AlertSource, so that the table can hold 3 and -1 as unknown kinds.
    int kind;
    bool muteAll;
    bool muteRbn;
    bool alertsLine;
    bool speaks;
};

std::ostream& operator<<(std::ostream& os, const ToggleCase& c) { return os << c.name; }

class PlayCallToggles : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(PlayCallToggles, LineByKindSoundByToggles)
{
    const ToggleCase& c = GetParam();
    AlerterRig h(100);
    h.alerter.setMuteAll(c.muteAll);
    h.alerter.setMuteRbn(c.muteRbn);
    h.alerter.PlayCall("the line", "K1N", static_cast<AlertSource>(c.kind));
    // The line follows the kind alone: 1 and 2 write it even while muted, 0 and the unknown kinds
    // do not.
    EXPECT_EQ(h.linesOf(ViewId::MemoAlerts), c.alertsLine ? V{"the line"} : V{});
    EXPECT_EQ(h.sound.requests,
              c.speaks ? spelled({"sound/K.wav", "sound/1.wav", "sound/N.wav"}) : std::vector<Request>{});
}

const ToggleCase kToggleCases[] = {
    {"FeedSpeaks", 0, false, false, false, true},        {"ClusterSpeaks", 1, false, false, true, true},
    {"RbnSpeaks", 2, false, false, true, true},          {"FeedMuteAll", 0, true, false, false, false},
    {"ClusterMuteAll", 1, true, false, true, false},     {"RbnMuteAll", 2, true, false, true, false},
    {"FeedMuteRbn", 0, false, true, false, true},        {"ClusterMuteRbn", 1, false, true, true, true},
    {"RbnMuteRbn", 2, false, true, true, false},         {"RbnBothMuted", 2, true, true, true, false},
    {"UnknownKindThree", 3, false, false, false, false}, {"UnknownKindNegative", -1, false, false, false, false},
};

INSTANTIATE_TEST_SUITE_P(Kinds, PlayCallToggles, ::testing::ValuesIn(kToggleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayCall, EmptyCallWritesTheLineAndPlaysNothing)
{
    for (int kind : {1, 2}) {
        // A new rig for each kind, as a shared one would hold two lines on the second pass.
        AlerterRig h(100);
        h.alerter.PlayCall("line", "", static_cast<AlertSource>(kind));
        EXPECT_EQ(h.linesOf(ViewId::MemoAlerts), V{"line"}) << kind;
        EXPECT_TRUE(h.sound.requests.empty()) << kind;
    }
}

TEST(Play, ForwardsFileAndWaitingToThePlayer)
{
    AlerterRig h;
    h.alerter.play(kSoundConnected, false);
    h.alerter.play("sound/IOTA.wav", true);
    // The mute toggles are the callers' business.
    h.alerter.setMuteAll(true);
    h.alerter.play(kSoundDisconnected, false);
    EXPECT_EQ(h.sound.requests,
              (std::vector<Request>{
                  {"sound/connected.wav", false}, {"sound/IOTA.wav", true}, {"sound/disconnected.wav", false}}));
}

}  // namespace
}  // namespace korvane
