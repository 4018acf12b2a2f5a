#include <limits>

#include <gtest/gtest.h>

#include "app/context.h"
#include "rbn/receive.h"
#include "rbn_support.h"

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

// The screen lines of a view, each without trailing blanks: what the user
// reads, however the texts were grouped when they were appended.
Lines screenLines(const Lines& texts)
{
    Lines out;
    for (const auto& t : texts) {
        std::string line;
        for (std::size_t i = 0; i <= t.size(); ++i) {
            if (i == t.size() || t[i] == '\r' || t[i] == '\n') {
                out.emplace_back(trimmedRightView(line));
                line.clear();
                if (i < t.size() && t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n')
                    ++i;
            } else {
                line += t[i];
            }
        }
    }
    return out;
}

// MemoRBNAll with every spot line marked and the other text joined without
// its line ends: unterminated text is shown at once, so a line split by a
// read shows in pieces, but every byte appears once and in order.
std::string allJoined(const Lines& texts)
{
    std::string out;
    for (const auto& t : texts) {
        if (startsWith(t, "DX de")) {
            out += "[" + t + "]";
            continue;
        }
        for (char c : t)
            if (c != '\r' && c != '\n')
                out += c;
    }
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

TEST_P(RbnChunkSizes, SameViewsAndChecksAsOneReadPerLine)
{
    SessionRun run(GetParam());
    SessionRun perLine(0);
    const RbnRig& r = run.rig;
    const RbnRig& p = perLine.rig;

    EXPECT_EQ(r.bands(), p.bands());
    EXPECT_EQ(r.checks, p.checks);
    EXPECT_EQ(screenLines(r.info()), screenLines(p.info()));
    EXPECT_EQ(allJoined(r.all()), allJoined(p.all()));
    EXPECT_TRUE(r.proto().empty());
    EXPECT_FALSE(r.rx->rbnInfoCapture());
    // A cue per run of spot lines: reads that hold several lines hold
    // longer runs.
    EXPECT_GE(r.cues, 1);
    EXPECT_LE(r.cues, p.cues);

    // The reference itself: every spot line once, the show reply in Infos
    // closed by its blank line, one spot line in no band (2 m) and 24
    // checks.
    Lines spots;
    for (const auto& l : p.all())
        if (startsWith(l, "DX de"))
            spots.push_back(l);
    EXPECT_EQ(spots.size(), 25u);
    EXPECT_EQ(p.checks.size(), 24u);
    EXPECT_EQ(p.cues, 25);
    const Lines info = screenLines(p.info());
    ASSERT_EQ(info.size(), 8u);
    EXPECT_EQ(info[0], "MM3NDH de SKIMMER 2025-11-22 07:13Z CwSkimmer >sh/sun gw4veq 5b4ab zs");
    EXPECT_EQ(info[7], "");
}

TEST(RbnReadsAtLineEnds, LinesSplitByNoReadShowAlike)
{
    // Reads cut only at line ends group the same lines differently; on
    // screen MemoRBNAll is the same.
    SessionRun whole(kWhole);
    SessionRun perLine(0);
    EXPECT_EQ(screenLines(whole.rig.all()), screenLines(perLine.rig.all()));
    EXPECT_EQ(whole.rig.cues, 2);
}

INSTANTIATE_TEST_SUITE_P(Session, RbnChunkSizes, testing::Values(1, 7, 100, 1500, 0, kWhole), [](const auto& info) {
    if (info.param == 0)
        return std::string("OneReadPerLine");
    if (info.param == kWhole)
        return std::string("OneRead");
    return "Bytes" + std::to_string(info.param);
});

// ---- the two capture flags ----

TEST(RbnCapture, IndependentOfTheClustersCapture)
{
    test::Harness h;
    h.basicDir("maxlines=100000\n");
    h.client().FormShow();
    RbnReceiver rbn(h.views(), RbnHooks{[] { return 100; }, {}, {}});

    rbn.RBNTelnetReceive("sh/dx\r\n");
    EXPECT_TRUE(rbn.rbnInfoCapture());
    EXPECT_FALSE(h.ctx().infoCapture);
    h.client().TelnetReceive("Hello from the cluster\r\n");  // the cluster does not copy: its flag is off

    rbn.RBNTelnetReceive(crlf({test::rbnLine(1)}));
    EXPECT_FALSE(rbn.rbnInfoCapture());
    h.client().TelnetReceive("sh/dx 20\r\n");
    EXPECT_TRUE(h.ctx().infoCapture);
    EXPECT_FALSE(rbn.rbnInfoCapture());
    rbn.RBNTelnetReceive("Hello from the RBN\r\n");  // the RBN does not copy: its flag is off

    EXPECT_EQ(h.linesOf(ViewId::MemoInfo), (Lines{"sh/dx", " ", "sh/dx 20"}));
}

}  // namespace
}  // namespace korvane
