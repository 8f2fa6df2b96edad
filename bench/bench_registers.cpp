// Benchmarks of the register rebuild (the refresh button on the "Key's" and "Source" tabs) on
// generated libraries of 10 000, 100 000 and 1 000 000 references. Run with arguments
// "rebuild keywords|sources LIB" it rebuilds once and prints the register's size, so that
// scripts/bench-registers.sh can time it as a whole process beside the sqlite3 shell.
#include "BenchSkip.h"
#include "base/StatusModel.h"
#include "base/QuietPort.h"
#include "library/RecordStore.h"
#include "registers/Registers.h"
#include "registers/StoreRecordSource.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

using namespace zitavo;
using namespace zitavo::bench;

namespace {

// A quiet port that shows on standard error what a message box would have shown.
class LoggingPort : public QuietPort {
public:
    Answer message(const QString &text, const QString &title, Buttons buttons) override
    {
        std::fprintf(stderr, "bench_registers: %s\n", qPrintable(text));
        return QuietPort::message(text, title, buttons);
    }
};

// One rebuild of the register on the tab; the size of the register, or -1 when it failed.
qsizetype rebuild(RecordStore &store, Registers::Tab tab)
{
    LoggingPort port;
    StatusModel status;
    Registers registers(port, status);
    StoreRecordSource records(store);
    registers.setActiveRegister(tab);
    if (registers.refreshActiveRegister(records) != Registers::RebuildEnd::Done)
        return -1;
    return registers.list(tab == Registers::KeysTab ? RegisterKind::Keywords : RegisterKind::Sources).size();
}

void rebuildBenchmark(benchmark::State &state, Registers::Tab tab)
{
    RecordStore store;
    if (!bindCachedLibrary(state, store))
        return;
    qsizetype entries = 0;
    for (auto _ : state) {
        entries = rebuild(store, tab);
        if (entries < 0) {
            state.SkipWithError("the rebuild did not reach the end of the records");
            return;
        }
    }
    state.counters["entries"] = double(entries);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// refreshActiveRegister() on the "Key's" tab: every record's keywords split, upper-cased and
// tested against the set, new ones appended and listed; the list sorted once at the end.
void BM_RebuildKeywords(benchmark::State &state)
{
    rebuildBenchmark(state, Registers::KeysTab);
}

// The same on the "Source" tab: one source per record.
void BM_RebuildSources(benchmark::State &state)
{
    rebuildBenchmark(state, Registers::SourceTab);
}

int rebuildCommand(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool keywords = std::strcmp(argv[2], "keywords") == 0;
    if (!keywords && std::strcmp(argv[2], "sources") != 0) {
        std::fputs("usage: bench_registers rebuild keywords|sources LIB\n", stderr);
        return 2;
    }
    RecordStore store;
    QString error;
    if (!store.bind(QString::fromLocal8Bit(argv[3]), &error)) {
        std::fprintf(stderr, "bench_registers: %s\n", qPrintable(error));
        return 1;
    }
    const qsizetype entries = rebuild(store, keywords ? Registers::KeysTab : Registers::SourceTab);
    if (entries < 0)
        return 1;
    std::printf("%lld %s\n", static_cast<long long>(entries), keywords ? "keywords" : "sources");
    return 0;
}

} // namespace

BENCHMARK(BM_RebuildKeywords)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildSources)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char *argv[])
{
    if (argc == 4 && std::strcmp(argv[1], "rebuild") == 0)
        return rebuildCommand(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
