// The doublet check on generated libraries of 100 000 and 1 000 000 references (made once
// into the cache folder, see BenchLibraries), with the initial boxes Source, Issue and Year.
#include "BenchSkip.h"
#include "analysis/DoubletCheck.h"
#include "base/StatusModel.h"
#include "base/QuietPort.h"
#include "library/RecordStore.h"
#include "search/FoundList.h"

#include <benchmark/benchmark.h>

using namespace zitavo;
using namespace zitavo::bench;

namespace {

// checkDoublets over the whole library: the walk, the keys, the found list sorted at its end.
void BM_CheckDoublets(benchmark::State &state)
{
    RecordStore store;
    if (!bindCachedLibrary(state, store))
        return;
    QuietPort port;
    StatusModel status;
    FoundList found;
    DoubletCheck check(store, found, status, port);
    for (auto _ : state)
        benchmark::DoNotOptimize(check.checkDoublets().groups);
    state.counters["groups"] = check.doubletCount();
    state.counters["entries"] = double(found.size());
    state.SetItemsProcessed(state.iterations() * store.recordCount());
}

} // namespace

BENCHMARK(BM_CheckDoublets)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
