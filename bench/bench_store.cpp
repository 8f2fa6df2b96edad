// Benchmarks of the record store on generated libraries of 10 000, 100 000 and 1 000 000
// references (made once into the cache folder, see BenchLibraries).
#include "BenchSkip.h"
#include "library/LibraryFile.h"
#include "library/RecordStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zitavo;
using namespace zitavo::bench;

namespace {

// Binding a library: the record numbers through the PrimaryKey index, then the first record
// read into the record form.
void BM_OpenFirstRecord(benchmark::State &state)
{
    const QString path = libraryOrSkip(state, state.range(0));
    if (path.isEmpty())
        return;
    for (auto _ : state) {
        RecordStore store;
        if (!bindOrSkip(state, store, path))
            return;
        benchmark::DoNotOptimize(store.form().text(Field::Title).size());
    }
}

// moveFirst(), then moveNext() to EOF, reading the nine fields of each record from the form.
void BM_WalkMoveNext(benchmark::State &state)
{
    const QString path = libraryOrSkip(state, state.range(0));
    RecordStore store;
    if (path.isEmpty() || !bindOrSkip(state, store, path))
        return;
    qint64 records = 0;
    for (auto _ : state) {
        qint64 characters = 0;
        records = 0;
        for (store.moveFirst(); !store.isEof(); store.moveNext()) {
            for (int f = 0; f < kFieldCount; ++f)
                characters += store.form().text(Field(f)).size();
            ++records;
        }
        benchmark::DoNotOptimize(characters);
    }
    state.SetItemsProcessed(state.iterations() * records);
}

// findNumber for records spread over the library: the find that lists and the goto dialog
// use, which makes the record current.
void BM_FindByNumber(benchmark::State &state)
{
    const QString path = libraryOrSkip(state, state.range(0));
    RecordStore store;
    if (path.isEmpty() || !bindOrSkip(state, store, path))
        return;
    std::vector<qint32> targets;
    BenchRandom random(42);
    const std::vector<qint32> &numbers = store.recordNumbers();
    for (int i = 0; i < 1024; ++i)
        targets.push_back(numbers[random.below(quint32(numbers.size()))]);
    size_t i = 0;
    for (auto _ : state) {
        if (!store.findNumber(targets[i++ % targets.size()])) {
            state.SkipWithError("a record was not found");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// Appends records to a new library in one batch, as "zitavo-cli add" and the importers do;
// the records are made before the clock runs, the final commit is timed.
void BM_AddBatch(benchmark::State &state)
{
    const qint64 count = state.range(0);
    std::vector<LiteratureRecord> records(static_cast<size_t>(count));
    const LibraryGenerator generator;
    for (qint64 i = 0; i < count; ++i)
        generator.fill(i, records[size_t(i)]);
    QTemporaryDir dir(BenchLibraries::cacheDir() + QStringLiteral("/add-XXXXXX"));
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = dir.filePath(QStringLiteral("add%1.mdb").arg(run++));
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
            RecordStore::Batch batch(store);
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

// The generator itself: how fast benchmark libraries can be made.
void BM_GenerateRecords(benchmark::State &state)
{
    const LibraryGenerator generator;
    LiteratureRecord record;
    qint64 index = 0;
    for (auto _ : state) {
        generator.fill(index++, record);
        benchmark::DoNotOptimize(record.fields[0].size());
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_OpenFirstRecord)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkMoveNext)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindByNumber)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddBatch)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateRecords)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
