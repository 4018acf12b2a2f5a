// Text without a line end from a hostile server, on the cluster and the RBN
// connection: the first 64 KiB of such a run are shown as ever, the rest up
// to the next line end is dropped with one trace line, and what follows the
// line end is handled as always.
#include "root/client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "base/lineassembler.h"
#include "cluster/receive.h"
#include "longtext.h"
#include "rbn/receive.h"
#include "spots/bands.h"
#include "support.h"
#include "window/views.h"

namespace korvane {
namespace {

enum class Link { Cluster, Rbn };

using test::LongText;

struct Step {
    enum Kind { Read, Connect } kind = Read;
    LongText text;
    std::size_t readSize = 0;  // 0: the whole text in one read
};

Step read(LongText text, std::size_t readSize = 0) { return {Step::Read, std::move(text), readSize}; }
Step connect() { return {Step::Connect, {}, 0}; }

LongText xs(std::size_t n) { return LongText::repeat(n, "x"); }

constexpr std::size_t kRun = LineAssembler::kMaxRun;
constexpr std::size_t kMiB = 1024 * 1024;

const std::string kClusterSpot = "DX de K4VTE:     21142.3  VE6KIX                                      1829Z";
const std::string kRbnSpot = "DX de EA5WU-#:    7018.3  RW1M           CW    19 dB  18 WPM  CQ      2259Z";
const std::string kPrompt = "Please enter your call: ";

struct LongRunCase {
    std::string name;
    Link link;
    std::vector<Step> steps;
    std::size_t shownX;       // 'x' bytes shown in the connection's view
    int traces;               // trace lines in the Proto log
    LongText entry;           // an entry the connection's view must hold (empty: none)
    bool spotRouted = false;  // entry is a spot line that reaches its band view
};

std::ostream& operator<<(std::ostream& os, const LongRunCase& c) { return os << c.name; }

std::vector<LongRunCase> longRunCases()
{
    std::vector<LongRunCase> cases;
    for (Link link : {Link::Cluster, Link::Rbn}) {
        const std::string prefix = link == Link::Cluster ? "Cluster" : "Rbn";
        const std::string& spot = link == Link::Cluster ? kClusterSpot : kRbnSpot;
        cases.push_back({prefix + "OneHugeRead", link, {read(xs(kMiB))}, kRun, 1, ""});
        cases.push_back({prefix + "ManySmallReads", link, {read(xs(kMiB), 1000)}, kRun, 1, ""});
        cases.push_back({prefix + "ExactlyAtTheBound", link, {read(xs(kRun) + "\r\n", 7000)}, kRun, 0, ""});
        cases.push_back({prefix + "OneByteOverTheBound", link, {read(xs(kRun + 1) + "\r\n", 7000)}, kRun, 1, ""});
        cases.push_back({prefix + "RunThenSpotLine",
                         link,
                         {read(xs(100 * 1024) + "\r\n" + spot + "\r\n", 4096)},
                         kRun,
                         1,
                         spot,
                         true});
        cases.push_back({prefix + "LineEndInTheReadAfterTheCut",
                         link,
                         {read(xs(100 * 1024) + "\r"), read("\n" + spot + "\r\n")},
                         kRun,
                         1,
                         spot,
                         true});
        cases.push_back({prefix + "NewConnectionMidRun",
                         link,
                         {read(xs(100 * 1024)), connect(), read(xs(1000) + "\r\n")},
                         kRun + 1000,
                         1,
                         xs(1000)});
        // The cut falls inside a two-byte character: the view takes none of it.
        cases.push_back({prefix + "MultiByteCharacterAtTheCut",
                         link,
                         {read(xs(kRun - 1) + "\xC3\xA9" + xs(10) + "\r\n")},
                         kRun - 1,
                         1,
                         xs(kRun - 1)});
    }
    cases.push_back({"RbnPromptCompletedByAHugeRead",
                     Link::Rbn,
                     {read(kPrompt), read(xs(kMiB))},
                     kRun - kPrompt.size(),
                     1,
                     kPrompt + xs(kRun - kPrompt.size())});
    cases.push_back({"RbnPromptCompletedBySmallReads",
                     Link::Rbn,
                     {read(kPrompt), read(xs(kMiB), 100)},
                     kRun - kPrompt.size(),
                     1,
                     ""});
    return cases;
}

class LongRun : public ::testing::TestWithParam<LongRunCase> {};

TEST_P(LongRun, ShowsTheFirst64KiBThenDropsUpToTheNextLineEnd)
{
    const LongRunCase& c = GetParam();
    const std::string entry = c.entry.build();
    test::Harness h;
    // A cap no run reaches and an RBN flood limit above the lines of a read,
    // from the settings file as a user gives them.
    h.basicDir("maxlines=1000000\nrbndxflood=1000\n");
    h.client().startUp();
    Client& client = h.client();
    for (const Step& step : c.steps) {
        if (step.kind == Step::Connect) {
            if (c.link == Link::Cluster)
                client.onConnected(LinkId::Cluster);
            else
                client.onConnected(LinkId::Rbn);
            continue;
        }
        const std::string text = step.text.build();
        const std::size_t size = step.readSize == 0 ? text.size() : step.readSize;
        for (std::size_t i = 0; i < text.size(); i += size) {
            const std::string_view piece = std::string_view(text).substr(i, size);
            if (c.link == Link::Cluster)
                client.onText(LinkId::Cluster, piece);
            else
                client.onText(LinkId::Rbn, piece);
        }
    }

    const ViewId main = c.link == Link::Cluster ? ViewId::MemoDX : ViewId::MemoRBNAll;
    std::size_t shownX = 0;
    for (std::string_view entry : h.lines(main))
        shownX += static_cast<std::size_t>(std::count(entry.begin(), entry.end(), 'x'));
    EXPECT_EQ(shownX, c.shownX);

    const auto& proto = h.lines(ViewId::MemoProto);
    EXPECT_EQ(std::count(proto.begin(), proto.end(), std::string(LineAssembler::kRunCutTrace)), c.traces);

    if (!entry.empty()) {
        const auto& lines = h.lines(main);
        EXPECT_NE(std::find(lines.begin(), lines.end(), entry), lines.end());
    }
    if (c.spotRouted) {
        const BandRow* band = nullptr;
        if (c.link == Link::Cluster)
            band = bandOf(cutSpot(entry).kHz);
        else
            band = bandOf(cutRbnSpot(entry).kHz);
        ASSERT_NE(band, nullptr);
        const ViewId bandView = c.link == Link::Cluster ? band->clusterView : *band->rbnView;
        EXPECT_EQ(h.linesOf(bandView), std::vector<std::string>{entry});
    }

    for (std::size_t v = 0; v < kViewCount; ++v)
        for (std::string_view entry : h.lines(static_cast<ViewId>(v)))
            ASSERT_LE(entry.size(), kMaxViewEntryBytes) << viewSpec(static_cast<ViewId>(v)).name;
    EXPECT_TRUE(h.replay.errors.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Client, LongRun, ::testing::ValuesIn(longRunCases()),
                         [](const auto& info) { return info.param.name; });

// The Proto log is written only while it is shown: a hidden Proto page gets
// no trace line, and the run is cut all the same.
TEST(LongRunTrace, NotWrittenWhileProtoIsHidden)
{
    test::Harness h;
    h.basicDir("maxlines=1000\nProto=off\n");
    h.client().startUp();
    ASSERT_FALSE(h.views().protoShown());
    const std::vector<std::string> protoBefore = h.linesOf(ViewId::MemoProto);
    h.client().onText(LinkId::Cluster, xs(kMiB).build());
    EXPECT_EQ(h.linesOf(ViewId::MemoProto), protoBefore);
    std::size_t shown = 0;
    for (std::string_view entry : h.lines(ViewId::MemoDX))
        shown += entry.size();
    EXPECT_EQ(shown, kRun);
}

}  // namespace
}  // namespace korvane
