// Benchmarks of the undo history: a "Replace all" of every tenth record of a generated
// library against taking it back, and an import of 100 000 records with and without the
// history. The cached library is copied once per size, so the cache is never changed.
#include "BenchSkip.h"
#include "library/LibraryFile.h"
#include "library/RecordStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace zitavo;
using namespace zitavo::bench;

namespace {

// The store's part of "Replace all" on every tenth record: each record read, its title
// changed and written, all as one step of the history in one batch.
bool replaceEveryTenth(RecordStore &store, const QString &suffix)
{
    RecordStore::Batch batch(store);
    UndoHistory::StepScope step(store.history(), QStringLiteral("Replace all"));
    const std::vector<qint32> numbers = store.recordNumbers();
    LiteratureRecord record;
    for (size_t i = 0; i < numbers.size(); i += 10) {
        if (!store.readRecord(numbers[i], record))
            return false;
        record[Field::Title] += suffix;
        if (!store.updateRecord(record))
            return false;
    }
    return true;
}

void BM_ReplaceAll(benchmark::State &state)
{
    const QString path = libraryCopyOrSkip(state, state.range(0));
    RecordStore store;
    if (path.isEmpty() || !bindOrSkip(state, store, path))
        return;
    for (auto _ : state) {
        if (!replaceEveryTenth(store, QStringLiteral(" hen"))) {
            state.SkipWithError("the replace failed");
            return;
        }
        state.PauseTiming();
        store.undo();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 9) / 10);
}

void BM_UndoReplaceAll(benchmark::State &state)
{
    const QString path = libraryCopyOrSkip(state, state.range(0));
    RecordStore store;
    if (path.isEmpty() || !bindOrSkip(state, store, path))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        replaceEveryTenth(store, QStringLiteral(" hen"));
        state.ResumeTiming();
        const UndoHistory::Outcome outcome = store.undo();
        if (!outcome.ok) {
            state.SkipWithError(qPrintable(outcome.error));
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 9) / 10);
}

// An import's store work: 100 000 records into a new library in one batch and one step;
// the second argument switches the history off (0) or on (1).
void BM_Import(benchmark::State &state)
{
    const qint64 count = state.range(0);
    std::vector<LiteratureRecord> records(static_cast<size_t>(count));
    const LibraryGenerator generator;
    for (qint64 i = 0; i < count; ++i)
        generator.fill(i, records[size_t(i)]);
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = workDir().filePath(QStringLiteral("import%1.mdb").arg(run++));
        QString error;
        if (!LibraryFile::create(path, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        state.ResumeTiming();
        {
            RecordStore store;
            if (!bindOrSkip(state, store, path))
                return;
            store.history().setEnabled(state.range(1) != 0);
            RecordStore::Batch batch(store);
            UndoHistory::StepScope step(store.history(), QStringLiteral("Import"));
            for (const LiteratureRecord &r : records)
                if (store.insertRecord(r, &error) <= 0) {
                    state.SkipWithError(qPrintable(error));
                    return;
                }
        }
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(BM_ReplaceAll)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UndoReplaceAll)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Import)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
