// The country file: reading the file Debian ships (the start-up's cost), a
// lookup once its answer is kept, and the RBN receive path with every spot's
// entity looked up for a watched entity.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "country/countryfile.h"
#include "country/ctyfile.h"
#include "country/lookup.h"
#include "rbn/receive.h"

namespace korvane {
namespace {

// The system's country file, or the test file where it is not installed.
const std::string& countryBytes()
{
    static const std::string bytes = [] {
        DiskFiles files;
        if (auto text = files.read(kCountryFileSystem))
            return *text;
        return bench::sourceFile("country/tests/data/cty.dat");
    }();
    return bytes;
}

void BM_CountryFileRead(benchmark::State& state)
{
    for (auto _ : state) {
        CountryReadResult r = readCountryFile(countryBytes());
        benchmark::DoNotOptimize(r.table.prefixes.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * countryBytes().size()));
}
BENCHMARK(BM_CountryFileRead)->Unit(benchmark::kMillisecond);

// Calls as skimmers spot them: plain, portable, with a prefix, maritime.
const std::vector<std::string>& rbnLikeCalls()
{
    static const std::vector<std::string> calls = [] {
        std::vector<std::string> c;
        const char* heads[] = {"DL", "PA", "K", "W", "JA", "VK", "UA", "UA9", "EA8", "G", "IT9", "VP8", "3D2", "ZS"};
        const char* tails[] = {"", "/P", "/QRP", "/MM", "/4", "-#"};
        for (int i = 0; i < 1000; ++i)
            c.push_back(std::string(heads[i % 14]) + std::to_string(i % 10) + char('A' + i % 26) +
                        char('A' + (i / 26) % 26) + "X" + tails[i % 6]);
        c.push_back("PA/DL1XYZ");
        c.push_back("R1ANF/MM");
        return c;
    }();
    return calls;
}

// Every call was looked up before: each lookup is one hash look-up.
void BM_CountryLookupKept(benchmark::State& state)
{
    const CountryLookup lookup(std::make_shared<const CountryTable>(readCountryFile(countryBytes()).table));
    const auto& calls = rbnLikeCalls();
    for (const auto& c : calls)
        lookup.find(c);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lookup.find(calls[i]));
        if (++i == calls.size())
            i = 0;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_CountryLookupKept);

// A lookup with nothing kept: the rules and the longest prefix.
void BM_CountryLookupFirst(benchmark::State& state)
{
    const auto table = std::make_shared<const CountryTable>(readCountryFile(countryBytes()).table);
    const auto& calls = rbnLikeCalls();
    for (auto _ : state) {
        const CountryLookup lookup(table);
        for (const auto& c : calls)
            benchmark::DoNotOptimize(lookup.find(c));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * calls.size()));
}
BENCHMARK(BM_CountryLookupFirst)->Unit(benchmark::kMicrosecond);

// The RBN receive path of BM_RbnReceive16KiB with two watched entities: each
// band-routed spot's call is looked up.
void BM_RbnReceiveWithEntityWatch(benchmark::State& state)
{
    static const std::string data = bench::repeatedSession("rbn/tests/data/rbn-spots.txt", 120);
    constexpr std::size_t kReadSize = 16 * 1024;
    DiskFiles files;
    bench::NullPorts ports(false, &files);
    ports.client.views().setCap(5000);
    ports.client.settings().rbndxflood = 1000;
    ports.client.alertConfig().rbn = true;
    ports.client.alertConfig().watchedCalls = {"K1ABC,ALL", "DL,20,CW", "VE6KIX,ALL"};
    ports.client.alertConfig().watchedEntities = {"3Y/b,ALL,ALL", "VP8,20,CW"};
    ports.client.refreshCountryFile();
    if (ports.client.countryFile().lookup().empty())
        state.SkipWithError("no country file");
    RbnReceiver& receiver = ports.client.rbnReceiver();
    for (auto _ : state) {
        for (std::size_t i = 0; i < data.size(); i += kReadSize)
            receiver.receive(std::string_view(data).substr(i, kReadSize));
        benchmark::DoNotOptimize(ports.client.views().view(ViewId::MemoRBNAll).appendedTotal());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * bench::lineCount(data)));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_RbnReceiveWithEntityWatch)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
