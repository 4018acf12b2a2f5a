// The RBN receive path over real skimmer lines in the 16 KiB reads the telnet
// connection delivers, and the two web feed readers over answers of the size
// the feeds send (a few hundred spots).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "feeds/feedspot.h"
#include "feeds/gma.h"
#include "feeds/sota.h"
#include "rbn/receive.h"

namespace korvane {
namespace {

// The real RBN lines of the tests, CR LF ended, repeated to about 3000 lines.
const std::string& rbnSession()
{
    static const std::string text = bench::repeatedSession("rbn/tests/data/rbn-spots.txt", 120);
    return text;
}

using bench::lineCount;

// Arg: 1 with the Proto page shown, 0 hidden. Every line is routed to its band
// view and checked against the watched calls: the flood limit is above the
// lines of one read.
void BM_RbnReceive16KiB(benchmark::State& state)
{
    const std::string& data = rbnSession();
    constexpr std::size_t kReadSize = 16 * 1024;
    bench::NullPorts ports(state.range(0) != 0);
    ports.client.views().setCap(5000);
    ports.client.settings().rbndxflood = 1000;
    ports.client.alertConfig().rbn = true;
    ports.client.alertConfig().watchedCalls = {"K1ABC,ALL", "DL,20,CW", "VE6KIX,ALL"};
    RbnReceiver& receiver = ports.client.rbnReceiver();
    for (auto _ : state) {
        for (std::size_t i = 0; i < data.size(); i += kReadSize)
            receiver.receive(std::string_view(data).substr(i, kReadSize));
        benchmark::DoNotOptimize(ports.client.views().view(ViewId::MemoRBNAll).appendedTotal());
    }
    if (ports.client.views().view(ViewId::MemoRBNAll).appendedTotal() < state.iterations() * lineCount(data))
        state.SkipWithError("not every line reached the RBN view");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lineCount(data)));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_RbnReceive16KiB)->ArgName("proto")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// An answer body of the fixture's spots repeated `copies` times.
std::string repeated(const char* fixture, int copies, std::string_view open = {}, std::string_view close = {})
{
    std::string body(bench::sourceFile(fixture));
    if (!open.empty()) {
        // A JSON array: the objects of the fixture's array, repeated.
        const std::string inner = body.substr(body.find(open) + open.size(), body.rfind(close) - body.find(open) - 1);
        std::string all(open);
        for (int i = 0; i < copies; ++i)
            all += (i ? "," : "") + inner;
        return all + std::string(close);
    }
    std::string all;
    for (int i = 0; i < copies; ++i)
        all += body;
    return all;
}

// Reads the body with the reader and makes each spot's watch line.
template <typename Read, typename Line>
void readFeed(benchmark::State& state, const std::string& body, Read read, Line line)
{
    std::size_t spots = 0;
    for (auto _ : state) {
        const std::vector<FeedSpot> got = read(body);
        for (const FeedSpot& s : got)
            benchmark::DoNotOptimize(line(s));
        spots += got.size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(spots));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

void BM_SotaJsonAnswer(benchmark::State& state)
{
    readFeed(state, repeated("feeds/tests/data/sota.json", 50, "[", "]"), readSotaAnswer, WatchLine);
}
BENCHMARK(BM_SotaJsonAnswer)->Unit(benchmark::kMicrosecond);

void BM_SotaPage(benchmark::State& state)
{
    readFeed(state, repeated("feeds/tests/data/sota_page.html", 50), readSotaAnswer, WatchLine);
}
BENCHMARK(BM_SotaPage)->Unit(benchmark::kMicrosecond);

void BM_GmaFile(benchmark::State& state)
{
    readFeed(state, repeated("feeds/tests/data/gma_spots.csv", 50), readGmaFile, gmaWatchLine);
}
BENCHMARK(BM_GmaFile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvane
