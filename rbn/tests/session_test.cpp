#include <limits>

#include <gtest/gtest.h>

#include "rbn/receive.h"
#include "rbn_support.h"
#include "startup_rig.h"

namespace korvane {
namespace {

using test::crlf;
using test::Lines;
using test::rbnFixture;
using test::RbnRig;

// ---- the same session cut into reads of different sizes ----

// A recorded RBN session: the login prompt with the call the service echoes,
// its greeting, spot lines, a skimmer prompt answered by a show command and
// the reply, more spot lines, and a prompt waiting at the end.
std::string rbnSession()
{
    const Lines spots = rbnFixture("rbn-spots.txt");
    const Lines login = rbnFixture("session-rbn-login.txt");
    const Lines reply = rbnFixture("reply-sh-sun.txt");
    auto slice = [](const Lines& l, std::size_t from, std::size_t to) {
        return Lines(l.begin() + static_cast<long>(from), l.begin() + static_cast<long>(to));
    };
    std::string s = login[0] + "MM3NDH\r\n";  // "Please enter your call: " and the echoed call
    s += crlf({login[1]});
    s += crlf(slice(spots, 0, 10));
    s += login[2] + crlf(reply);  // the skimmer prompt, then the command as echoed and its reply
    s += crlf(slice(spots, 10, 25));
    s += login[2];
    return s;
}

constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();

// Reads of n bytes; 0: one read per line (a line with its line end).
std::vector<std::string> reads(const std::string& data, std::size_t n)
{
    std::vector<std::string> out;
    if (n == 0) {
        std::size_t from = 0;
        for (std::size_t i = 0; i < data.size(); ++i) {
            const bool end = data[i] == '\n' || (data[i] == '\r' && (i + 1 == data.size() || data[i + 1] != '\n'));
            if (end) {
                out.push_back(data.substr(from, i + 1 - from));
                from = i + 1;
            }
        }
        if (from < data.size())
            out.push_back(data.substr(from));
        return out;
    }
    for (std::size_t i = 0; i < data.size(); i += n)
        out.push_back(data.substr(i, n));
    return out;
}

struct SessionRun {
    RbnRig rig;
    explicit SessionRun(std::size_t n)
    {
        for (const auto& read : reads(rbnSession(), n))
            rig.receive(read);
    }
};

class RbnChunkSizes : public testing::TestWithParam<std::size_t> {};

// However the session is cut into reads, the user sees the same: a prompt
// shown before its line ends is completed in place.
TEST_P(RbnChunkSizes, SameViewsAlertsAndSpelledCallsAsOneReadPerLine)
{
    SessionRun run(GetParam());
    SessionRun perLine(0);
    const RbnRig& r = run.rig;
    const RbnRig& p = perLine.rig;

    EXPECT_EQ(r.all(), p.all());
    EXPECT_EQ(r.bands(), p.bands());
    EXPECT_EQ(r.info(), p.info());
    EXPECT_EQ(r.alerts(), p.alerts());
    EXPECT_EQ(r.spelled(), p.spelled());
    EXPECT_TRUE(r.proto().empty());
    EXPECT_FALSE(r.rx().rbnInfoCapture());
    // A cue per run of spot lines within one read: reads that hold several
    // lines hold longer runs.
    EXPECT_GE(r.cues(), 2);
    EXPECT_LE(r.cues(), p.cues());
}

TEST(RbnChunkSizesReference, OneReadPerLine)
{
    SessionRun perLine(0);
    const RbnRig& p = perLine.rig;
    const Lines login = rbnFixture("session-rbn-login.txt");
    const Lines all = p.all();
    // Every line a text of its own: the prompt with the echoed call, the
    // greeting, 10 spot lines, the skimmer prompt with the command, six reply
    // lines, 15 spot lines and the prompt waiting at the end.
    ASSERT_EQ(all.size(), 35u);
    EXPECT_EQ(all[0], login[0] + "MM3NDH");
    EXPECT_EQ(all[1], login[1]);
    EXPECT_EQ(all[12], login[2] + "sh/sun gw4veq 5b4ab zs");
    EXPECT_EQ(all.back(), login[2]);
    std::size_t spots = 0;
    for (const auto& l : all)
        spots += startsWith(l, "DX de");
    EXPECT_EQ(spots, 25u);
    // One spot line is in no band (2 m); every other real call is watched.
    std::size_t inBands = 0;
    for (const auto& b : p.bands())
        inBands += b.size();
    EXPECT_EQ(inBands, 24u);
    EXPECT_EQ(p.alerts().size(), 24u);
    EXPECT_FALSE(p.spelled().empty());
    EXPECT_EQ(p.cues(), 25);
    // The show reply in Infos, closed by its blank line.
    const Lines info = p.info();
    ASSERT_EQ(info.size(), 8u);
    EXPECT_EQ(info[0], "MM3NDH de SKIMMER 2025-11-22 07:13Z CwSkimmer >sh/sun gw4veq 5b4ab zs");
    EXPECT_EQ(info[7], " ");
}

INSTANTIATE_TEST_SUITE_P(Session, RbnChunkSizes, testing::Values(1, 7, 100, 1500, kWhole), [](const auto& info) {
    if (info.param == kWhole)
        return std::string("OneRead");
    return "Bytes" + std::to_string(info.param);
});

// ---- the two capture flags ----

// Both receive paths on one set of views, as the start-up leaves them.
TEST(RbnCapture, IndependentOfTheClustersCapture)
{
    test::StartUpRig h;
    h.basicDir("maxlines=100000\nrbndxflood=100\n");
    h.run();
    RbnReceiver& rbn = h.rbnReceiver;
    ClusterReceiver& cluster = h.clusterReceiver;

    rbn.receive("sh/dx\r\n");
    EXPECT_TRUE(rbn.rbnInfoCapture());
    EXPECT_FALSE(cluster.infoCapture());
    cluster.receive("Hello from the cluster\r\n");  // the cluster does not copy: its flag is off

    rbn.receive(crlf({test::rbnLine(1)}));
    EXPECT_FALSE(rbn.rbnInfoCapture());
    cluster.receive("sh/dx 20\r\n");
    EXPECT_TRUE(cluster.infoCapture());
    EXPECT_FALSE(rbn.rbnInfoCapture());
    rbn.receive("Hello from the RBN\r\n");  // the RBN does not copy: its flag is off

    EXPECT_EQ(h.linesOf(ViewId::MemoInfo), (Lines{"sh/dx", " ", "sh/dx 20"}));
}

}  // namespace
}  // namespace korvane
