// Pattern matching of the example rules against a few thousand real spot
// comments: with the Proto log hidden (no trace text built) and shown.
#include <benchmark/benchmark.h>

#include "base/text.h"
#include "base/textfile.h"
#include "bench_support.h"
#include "cluster/receive.h"
#include "cluster/routing.h"
#include "config/pattern.h"

namespace korvane {
namespace {

using bench::sourceFile;

// The spots of the real cluster lines, repeated to about 3000.
const std::vector<ClusterSpot>& spots()
{
    static const std::vector<ClusterSpot> all = [] {
        const std::string text = sourceFile("cluster/tests/data/cluster-spots.txt");
        std::vector<ClusterSpot> one;
        for (std::string_view line : splitLines(text))
            one.push_back(cutSpot(line));
        std::vector<ClusterSpot> many;
        while (many.size() < 3000)
            many.insert(many.end(), one.begin(), one.end());
        return many;
    }();
    return all;
}

// The rules of the example pattern file.
std::vector<PatternRule> exampleRules()
{
    std::vector<PatternRule> rules;
    const std::string text = sourceFile("example/krpattern.cfg");
    for (std::string_view line : splitLines(text))
        if (line.size() >= 2 && line[0] != '#')
            rules.push_back(parsePatternRule(upperCased(line)));
    return rules;
}

struct Bench : bench::NullPorts {
    explicit Bench(bool protoShown) : NullPorts(protoShown) { client.rules() = exampleRules(); }
};

// Matching alone: the comment prepared once per spot, every rule tried.
void matchAll(benchmark::State& state, bool protoShown)
{
    Bench b(protoShown);
    const auto& all = spots();
    std::size_t matches = 0;
    for (auto _ : state) {
        for (const ClusterSpot& s : all) {
            const PreparedComment comment(s.comment);
            for (const PatternRule& rule : b.client.rules())
                matches += matchRule(b.client.views(), rule, comment) ? 1 : 0;
        }
        benchmark::DoNotOptimize(matches);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * all.size()));
    state.counters["rules"] = static_cast<double>(b.client.rules().size());
}

void BM_MatchProtoHidden(benchmark::State& state) { matchAll(state, false); }
void BM_MatchProtoShown(benchmark::State& state) { matchAll(state, true); }

// The whole pattern routing of each spot line, views and guards included.
void BM_RoutePatternProtoHidden(benchmark::State& state)
{
    Bench b(false);
    const auto& all = spots();
    for (auto _ : state) {
        for (const ClusterSpot& s : all) {
            RouteGuards guards;
            b.client.clusterRouter().routePattern(s, guards);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * all.size()));
}

BENCHMARK(BM_MatchProtoHidden)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchProtoShown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoutePatternProtoHidden)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvane
