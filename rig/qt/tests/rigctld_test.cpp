// Tunes through the real socket adapter to a real rigctld with its dummy
// radio (Debian's libhamlib-utils), with and without a VFO on every command
// (-o): each lands, as the daemon's own get_freq and get_mode read back.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "rig/qt/tests/rigsupport.h"

namespace korvane {
namespace {

// The value of "Key: value" in an answer; empty when it has none.
std::string valueOf(const std::string& answer, const std::string& key)
{
    const std::size_t at = answer.find("\n" + key + ": ");
    if (at == std::string::npos)
        return {};
    const std::size_t from = at + key.size() + 3;
    return answer.substr(from, answer.find('\n', from) - from);
}

struct LandCase {
    const char* name;
    std::int64_t hz;
    const char* comment;
    const char* mode;
    std::optional<std::int64_t> split;
};

// In this order: the spot after the split one turns the split off.
const LandCase kLandCases[] = {
    {"Cw", 14'025'000, "CW 599 tnx", "CW", std::nullopt},
    {"SsbBelow10MHz", 7'150'000, "SSB pota", "LSB", std::nullopt},
    {"Split", 14'195'000, "SSB UP 5", "USB", 14'200'000},
    {"SsbAbove10MHz", 14'250'000, "ssb", "USB", std::nullopt},
    {"SixtyMetres", 5'357'000, "SSB", "USB", std::nullopt},
    {"Digital", 14'074'000, "FT8 -12 dB", "PKTUSB", std::nullopt},
};

void tunesLand(bool vfoMode)
{
    test::Rigctld daemon(vfoMode ? QStringList{QStringLiteral("-o")} : QStringList{});
    ASSERT_TRUE(daemon.up) << "rigctld did not start";
    test::Harness h;
    RigSocket socket;
    test::wireRig(h.client(), socket);
    h.basicDir("maxlines=500\nrig=127.0.0.1:" + std::to_string(daemon.port) + "\nrigsplit=on\n");
    h.client().startUp();
    const RigControl& rig = h.client().rig();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.connected() && !rig.busy(); }, 5000))
        << h.client().serverBar().rigStatus << " / "
        << (h.linesOf(ViewId::MemoDX).empty() ? "" : h.linesOf(ViewId::MemoDX).back());
    EXPECT_EQ(rig.vfoMode(), vfoMode);
    EXPECT_EQ(h.client().serverBar().rigStatus, "rig: 145000.0 kHz FM");  // the dummy's start

    const std::string vfo = vfoMode ? " currVFO" : "";
    for (const LandCase& c : kLandCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(h.client().tune(c.hz, c.comment));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.busy(); }, 5000));
        EXPECT_EQ(valueOf(daemon.checker.ask("+\\get_freq" + vfo), "Frequency"), std::to_string(c.hz));
        EXPECT_EQ(valueOf(daemon.checker.ask("+\\get_mode" + vfo), "Mode"), c.mode);
        const std::string split = daemon.checker.ask("+\\get_split_vfo" + vfo);
        EXPECT_EQ(valueOf(split, "Split"), c.split ? "1" : "0");
        if (c.split) {
            EXPECT_EQ(valueOf(split, "TX VFO"), "VFOB");
            EXPECT_EQ(valueOf(daemon.checker.ask("+\\get_split_freq" + vfo), "TX Frequency"), std::to_string(*c.split));
        }
        EXPECT_EQ(h.client().serverBar().rigStatus, "rig: " + kHzText(c.hz) + " kHz " + c.mode);
    }
    for (const std::string& line : h.linesOf(ViewId::MemoDX))
        EXPECT_EQ(line.rfind("*** rig", 0), std::string::npos) << line;
}

TEST(RigctldDummy, TunesLand)
{
    if (test::rigctldPath().isEmpty())
        GTEST_SKIP() << "rigctld (libhamlib-utils) is not installed";
    tunesLand(false);
}

TEST(RigctldDummy, TunesLandWithAVfoOnEveryCommand)
{
    if (test::rigctldPath().isEmpty())
        GTEST_SKIP() << "rigctld (libhamlib-utils) is not installed";
    tunesLand(true);
}

}  // namespace
}  // namespace korvane
