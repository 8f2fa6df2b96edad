// The desktop's journal-style paths: one citation of the current record put on the clipboard
// (plain text, HTML and RTF) with a parsed style, through the same call the window's "Copy to
// Clipboard" makes; reading the installed styles for the chooser; one keystroke in its search.
#include "BenchSkip.h"
#include "base/ScriptedPort.h"
#include "base/StatusModel.h"
#include "library/RecordStore.h"
#include "output/CitationOutput.h"
#include "output/FormatLibrary.h"
#include "output/JournalStyle.h"
#include "output/JournalStyleChooser.h"

#include <benchmark/benchmark.h>

using namespace zitavo;
using namespace zitavo::bench;

namespace {

std::shared_ptr<const JournalStyle> styleOrSkip(benchmark::State &state, const QString &id)
{
    QString error;
    std::shared_ptr<const JournalStyle> style = JournalStyle::load(id, QString(), &error);
    if (!style)
        state.SkipWithError(qPrintable(error));
    return style;
}

// The record shown is a generated one in the middle of a library of state.range(0) records.
void BM_CopyCurrentRecordWithStyle(benchmark::State &state, const char *id)
{
    RecordStore store;
    if (!bindCachedLibrary(state, store))
        return;
    const auto style = styleOrSkip(state, QString::fromLatin1(id));
    if (!style)
        return;
    if (!store.findNumber(qint32(state.range(0) / 2))) {
        state.SkipWithError("the record is missing");
        return;
    }
    ScriptedPort port;
    StatusModel status;
    FormatLibrary formats;
    CitationOutput output(formats, store, status, port);
    output.setJournalStyle(style);
    for (auto _ : state) {
        output.copyCitationToClipboard();
        benchmark::DoNotOptimize(port.rtfClipboard().size());
        port.clear();
    }
}

// Every installed style's ID and title, as the chooser reads them when it first opens.
void BM_ReadInstalledStyles(benchmark::State &state)
{
    for (auto _ : state) {
        JournalStyleChooser chooser;
        chooser.reload();
        benchmark::DoNotOptimize(chooser.rowCount());
    }
}

// One keystroke in the chooser's search over every installed style.
void BM_SearchStyles(benchmark::State &state)
{
    JournalStyleChooser chooser;
    chooser.reload();
    if (chooser.styleCount() == 0) {
        state.SkipWithError("no journal style is installed");
        return;
    }
    chooser.restore(QString(), {QStringLiteral("apa"), QStringLiteral("vancouver")});
    const QStringList typed{QStringLiteral("j"), QStringLiteral("jo"), QStringLiteral("jou"), QStringLiteral("jour"),
                            QStringLiteral("journal of g")};
    qsizetype i = 0;
    for (auto _ : state) {
        chooser.setSearch(typed.at(i++ % typed.size()));
        benchmark::DoNotOptimize(chooser.rowCount());
    }
    state.counters["styles"] = double(chooser.styleCount());
}

} // namespace

BENCHMARK_CAPTURE(BM_CopyCurrentRecordWithStyle, apa, "apa")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CopyCurrentRecordWithStyle, vancouver, "vancouver")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadInstalledStyles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SearchStyles)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
