// Benchmarks of the statistics chart's counting on generated libraries (made once into the
// cache folder, see BenchLibraries): records per year and the most frequent sources and
// keywords of the whole library, in one walk.
#include "BenchSkip.h"
#include "analysis/StatisticsChart.h"

#include <benchmark/benchmark.h>

using namespace zitavo;
using namespace zitavo::bench;

namespace {

void BM_ChartCounts(benchmark::State &state)
{
    RecordStore store;
    if (!bindCachedLibrary(state, store))
        return;
    for (auto _ : state) {
        const StatisticsChart::Counts counts = StatisticsChart::count(store);
        if (counts.records != state.range(0)) {
            state.SkipWithError("not every record was counted");
            return;
        }
        benchmark::DoNotOptimize(counts.keywords.size());
    }
}

} // namespace

BENCHMARK(BM_ChartCounts)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
