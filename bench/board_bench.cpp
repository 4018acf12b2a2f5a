// The spot board under the RBN: skimmer spots folded into their rows (a
// board of stations each heard by many skimmers, and a full board taking new
// stations), the whole receive path with the board listening, and the order
// a table asks for after each batch, sorted afresh or kept up to date.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "board/boardorder.h"
#include "board/spotboard.h"
#include "country/ctyfile.h"
#include "country/lookup.h"
#include "rbn/receive.h"

namespace korvane {
namespace {

class StillClock : public WallClock {
public:
    std::int64_t utcSeconds() const override { return seconds; }
    std::int64_t seconds = 1797445740;
};

// The system's country file, or the test file where it is not installed.
const CountryLookup& countries()
{
    static const CountryLookup lookup = [] {
        DiskFiles files;
        auto text = files.read("/usr/share/hamradio-files/cty.dat");
        return CountryLookup(std::make_shared<const CountryTable>(
            readCountryFile(text ? *text : bench::sourceFile("country/tests/data/cty.dat")).table));
    }();
    return lookup;
}

// Spot events of `stations` stations, each heard in turn by `skimmers` of
// 60 skimmers a little off its frequency; the texts live in the vectors.
struct SkimmerSpots {
    SkimmerSpots(int stations, int skimmers)
    {
        const char* heads[] = {"DL", "PA", "K", "W", "JA", "VK", "UA", "UA9", "EA8", "G", "IT9", "OH", "SP", "ZS"};
        for (int i = 0; i < stations; ++i)
            calls.push_back(std::string(heads[i % 14]) + std::to_string(i % 10) + char('A' + i % 26) +
                            char('A' + (i / 26) % 26) + char('A' + (i / 676) % 26));
        for (int i = 0; i < 60; ++i)
            spotters.push_back(std::string(heads[(i * 5) % 14]) + std::to_string(i % 9 + 1) + "SK" +
                               char('A' + i % 26) + "-#");
        comments = {"CW    12 dB  24 WPM  CQ", "CW    23 dB  28 WPM  CQ", "CW     6 dB  19 WPM  DX"};
        for (int round = 0; round < skimmers; ++round)
            for (int s = 0; s < stations; ++s) {
                SpotEvent e;
                e.source = SpotSource::Rbn;
                e.call = calls[static_cast<std::size_t>(s)];
                e.spotter = spotters[static_cast<std::size_t>((s + round * 7) % 60)];
                e.hz = 7000000 + (s % 5) * 3000000 + (s % 300) * 200 + (round % 3) * 100;
                e.comment = comments[static_cast<std::size_t>(round % 3)];
                e.snrDb = 5 + (s + round) % 30;
                e.wpm = 20 + round % 10;
                events.push_back(e);
            }
    }
    std::vector<std::string> calls;
    std::vector<std::string> spotters;
    std::vector<std::string> comments;
    std::vector<SpotEvent> events;
};

// 1000 stations each heard by 20 skimmers: every spot after a station's
// first folds into its row.
void BM_BoardSkimmerFolding(benchmark::State& state)
{
    const SkimmerSpots spots(1000, 20);
    StillClock clock;
    SpotBoard board(clock, []() -> const CountryLookup& { return countries(); });
    for (auto _ : state)
        for (const SpotEvent& e : spots.events)
            board.spotted(e);
    benchmark::DoNotOptimize(board.size());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * spots.events.size()));
}
BENCHMARK(BM_BoardSkimmerFolding)->Unit(benchmark::kMillisecond);

// A full board taking new stations: each one pushes the oldest row out.
void BM_BoardFullNewStations(benchmark::State& state)
{
    const SkimmerSpots spots(20000, 1);
    StillClock clock;
    SpotBoard board(clock, []() -> const CountryLookup& { return countries(); });
    for (auto _ : state)
        for (const SpotEvent& e : spots.events)
            board.spotted(e);
    benchmark::DoNotOptimize(board.size());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * spots.events.size()));
}
BENCHMARK(BM_BoardFullNewStations)->Unit(benchmark::kMillisecond);

// The order a table of the full board asks for after a batch: every row,
// newest first, and with a text filter.
void BM_BoardOrder(benchmark::State& state)
{
    const SkimmerSpots spots(5000, 3);
    StillClock clock;
    SpotBoard board(clock, []() -> const CountryLookup& { return countries(); });
    for (const SpotEvent& e : spots.events)
        board.spotted(e);
    BoardFilter filter;
    if (state.range(0))
        filter.text = "dl1";
    std::vector<BoardRowId> order;
    for (auto _ : state) {
        board.order(filter, {}, order);
        benchmark::DoNotOptimize(order.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * board.size()));
}
BENCHMARK(BM_BoardOrder)->Arg(0)->Arg(1)->ArgName("text")->Unit(benchmark::kMicrosecond);

// A table of the full board after each batch of 100 spots of stations it
// holds (a quarter second at the daily rate of the RBN): the whole board
// sorted afresh (arg 0) or the order kept up to date (arg 1), newest first
// or by call. The spots' own cost is in both.
void BM_BoardOrderAfterBatch(benchmark::State& state)
{
    const SkimmerSpots spots(5000, 3);
    StillClock clock;
    SpotBoard board(clock, []() -> const CountryLookup& { return countries(); });
    for (const SpotEvent& e : spots.events)
        board.spotted(e);
    const bool kept = state.range(0) != 0;
    const BoardSort sort{state.range(1) ? BoardColumn::Call : BoardColumn::LastSeen, state.range(1) == 0};
    BoardOrder order(board);
    order.setSort(sort);
    order.update();
    std::vector<BoardRowId> whole;
    std::size_t next = 0;
    for (auto _ : state) {
        for (int n = 0; n < 100; ++n) {
            board.spotted(spots.events[next]);
            next = (next + 977) % spots.events.size();
        }
        if (kept) {
            order.update();
            benchmark::DoNotOptimize(order.rows().data());
        } else {
            board.order({}, sort, whole);
            benchmark::DoNotOptimize(whole.data());
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 100));
}
BENCHMARK(BM_BoardOrderAfterBatch)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"kept", "byCall"})
    ->Unit(benchmark::kMicrosecond);

// The RBN receive path in 16 KiB reads, with the board listening (arg 1) or
// not: what the board adds to each skimmer line.
void BM_RbnReceiveWithBoard(benchmark::State& state)
{
    // Skimmer lines in the RBN's columns: the frequency ends in column 24,
    // the call fills 27 to 41.
    std::string block;
    const SkimmerSpots spots(500, 6);
    for (const SpotEvent& e : spots.events) {
        std::string line = "DX de " + std::string(e.spotter) + ":";
        const std::string freq = std::to_string(e.hz / 1000) + "." + std::to_string(e.hz / 100 % 10);
        line.append(line.size() + freq.size() < 24 ? 24 - line.size() - freq.size() : 1, ' ');
        line += freq + "  " + std::string(e.call);
        line.append(line.size() < 41 ? 41 - line.size() : 1, ' ');
        line += std::string(e.comment) + "  2259Z\r\n";
        block += line;
    }
    bench::NullPorts ports;
    ports.client.settings().rbndxflood = 1000000;
    StillClock clock;
    SpotBoard board(clock, []() -> const CountryLookup& { return countries(); });
    // The client's own sinks (its board among them) make way for this board,
    // with the country file, or for none.
    ports.client.rbnReceiver().setSpotSink(state.range(0) ? &board : nullptr);
    std::size_t lines = 0;
    for (auto _ : state) {
        for (std::size_t at = 0; at < block.size(); at += 16384)
            ports.client.rbnReceiver().receive(std::string_view(block).substr(at, 16384));
        lines += spots.events.size();
    }
    if (state.range(0) && board.size() != spots.calls.size())
        state.SkipWithError("the board did not get a row for each station");
    state.SetItemsProcessed(static_cast<std::int64_t>(lines));
}
BENCHMARK(BM_RbnReceiveWithBoard)->Arg(0)->Arg(1)->ArgName("board")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
