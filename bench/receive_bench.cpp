// The cluster receive path over a few thousand real spot lines, fed in reads
// of several sizes, with the Proto log hidden as most users keep it; and in
// the 16 KiB reads the telnet connection delivers, with the example working
// directory's first 30 pattern rules and data files, Proto shown and hidden.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "base/textfile.h"
#include "bench_support.h"
#include "cluster/receive.h"
#include "config/pattern.h"

namespace korvane {
namespace {

// The real spot lines of the receive tests, CR LF ended, repeated to a session
// of about 3000 lines.
const std::string& session()
{
    static const std::string text = bench::repeatedSession("cluster/tests/data/cluster-spots.txt", 54);
    return text;
}

using bench::lineCount;

void BM_TelnetReceive(benchmark::State& state)
{
    const std::string& data = session();
    const auto readSize = static_cast<std::size_t>(state.range(0));
    bench::NullPorts ports;
    ports.client.rules().push_back({"DIGITAL", "FT8", "DIGI", false});
    ports.client.rules().push_back({"COTA", "CW", "COTA", false});
    ClusterReceiver& receiver = ports.client.clusterReceiver();

    for (auto _ : state) {
        for (std::size_t i = 0; i < data.size(); i += readSize)
            receiver.receive(std::string_view(data).substr(i, readSize));
        benchmark::DoNotOptimize(ports.client.views().view(ViewId::MemoDX).appendedTotal());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lineCount(data)));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_TelnetReceive)->Arg(7)->Arg(100)->Arg(1500)->Unit(benchmark::kMillisecond);

// Arg: 1 with the Proto page shown, 0 hidden.
void BM_TelnetReceive16KiB(benchmark::State& state)
{
    const std::string& data = session();
    constexpr std::size_t kReadSize = 16 * 1024;
    DiskFiles files(std::filesystem::path(__FILE__).parent_path().parent_path().string() + "/example");
    bench::NullPorts ports(state.range(0) != 0, &files);
    ports.client.settings().iotafile = "iota.csv";
    ports.client.views().setCap(5000);
    std::vector<PatternRule> rules = readPatterns(bench::sourceFile("example/krpattern.cfg")).rules;
    rules.resize(std::min<std::size_t>(rules.size(), 30));
    ports.client.rules() = rules;
    ClusterReceiver& receiver = ports.client.clusterReceiver();

    for (auto _ : state) {
        for (std::size_t i = 0; i < data.size(); i += kReadSize)
            receiver.receive(std::string_view(data).substr(i, kReadSize));
        benchmark::DoNotOptimize(ports.client.views().view(ViewId::MemoDX).appendedTotal());
    }
    state.counters["rules"] = static_cast<double>(rules.size());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lineCount(data)));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_TelnetReceive16KiB)->ArgName("proto")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CutSpot(benchmark::State& state)
{
    const std::string_view line = "DX de EA5KK:      7074.0  EA5JMO       FT8 DIPLOMA DIA INTER DEL MAGO 1833Z";
    for (auto _ : state)
        benchmark::DoNotOptimize(cutSpot(line));
}
BENCHMARK(BM_CutSpot);

}  // namespace
}  // namespace korvane
