// Benchmarks of the table of the library on generated libraries (made once into the cache
// folder, see BenchLibraries): what the table does when it opens, scrolls and sorts.
#include "BenchSkip.h"
#include "shell/LibraryTable.h"

#include <benchmark/benchmark.h>

using namespace zitavo;
using namespace zitavo::bench;

namespace {

constexpr int kVisibleRows = 40;

// Reads the cells of one screenful of rows from `first` on.
qint64 readScreen(LibraryTable &table, qsizetype first)
{
    qint64 characters = 0;
    for (qsizetype row = first; row < std::min(first + kVisibleRows, table.rowCount()); ++row)
        for (int c = 0; c < LibraryTable::kColumnCount; ++c)
            characters += table.text(row, LibraryTable::Column(c)).size();
    return characters;
}

// Opening the table on a bound library: its rows, and the first screenful read.
void BM_TableOpen(benchmark::State &state)
{
    RecordStore store;
    if (!bindCachedLibrary(state, store))
        return;
    for (auto _ : state) {
        LibraryTable table(store);
        table.reload();
        benchmark::DoNotOptimize(readScreen(table, 0));
    }
}

// Scrolling to the end: the last screenful read (the view asks for the visible rows only).
void BM_TableScrollToEnd(benchmark::State &state)
{
    RecordStore store;
    if (!bindCachedLibrary(state, store))
        return;
    LibraryTable table(store);
    table.reload();
    for (auto _ : state) {
        table.refreshCells();
        benchmark::DoNotOptimize(readScreen(table, table.rowCount() - kVisibleRows));
    }
}

// A click on the Year header: the rows sorted through SQLite, and the first screenful read.
// The first sort of a library makes the column's index (kept in the library): timed alone.
void BM_TableFirstSortByYear(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = libraryCopyOrSkip(state, state.range(0));
        RecordStore store;
        if (path.isEmpty() || !bindOrSkip(state, store, path))
            return;
        store.database().exec(QStringLiteral("DROP INDEX IF EXISTS ZitavoSortYear"));
        LibraryTable table(store);
        state.ResumeTiming();
        table.sortBy(LibraryTable::Column::Year, true);
        benchmark::DoNotOptimize(readScreen(table, 0));
    }
}

// A click on the Year header once the library has the index: the rows sorted through
// SQLite, and the first screenful read. Runs on a copy: the sort adds the index.
void BM_TableSortByYear(benchmark::State &state)
{
    const QString path = libraryCopyOrSkip(state, state.range(0));
    RecordStore store;
    if (path.isEmpty() || !bindOrSkip(state, store, path))
        return;
    LibraryTable table(store);
    table.sortBy(LibraryTable::Column::Year, false);
    bool ascending = true;
    for (auto _ : state) {
        table.sortBy(LibraryTable::Column::Year, ascending);
        ascending = !ascending;
        benchmark::DoNotOptimize(readScreen(table, 0));
    }
}

} // namespace

BENCHMARK(BM_TableOpen)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableScrollToEnd)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableFirstSortByYear)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TableSortByYear)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
