// Benchmarks of the search window's work on generated libraries of 100 000 and 1 000 000
// references (see BenchLibraries): the search "apoptosis and not p53" over Title and Keywords,
// the same criteria as a filter, and "Replace all" changing about 10 000 records.
#include "BenchSkip.h"
#include "base/ScriptedPort.h"
#include "base/StatusModel.h"
#include "library/RecordEditor.h"
#include "library/RecordStore.h"
#include "output/CitationFormatter.h"
#include "output/FormatLibrary.h"
#include "registers/Registers.h"
#include "search/SearchController.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zitavo;
using namespace zitavo::bench;

namespace {

const QStringList kSearchFields{QStringLiteral("Title"), QStringLiteral("Keywords")};
const QString kSearchText = QStringLiteral("apoptosis and not p53");

// The program's objects around one bound library, as the search window uses them.
struct Session {
    ScriptedPort port;
    StatusModel status;
    RecordStore store;
    RecordEditor editor{store, status, port};
    SearchController search{store, editor, status, port};
    QString citationTemplate;

    bool bind(benchmark::State &state, const QString &path)
    {
        QString error;
        if (path.isEmpty() || !store.bind(path, &error)) {
            state.SkipWithError(qPrintable(path.isEmpty() ? QStringLiteral("no library") : error));
            return false;
        }
        // The citations of the found list come from the first default format, as at start-up.
        FormatLibrary formats;
        formats.setContent(FormatLibrary::defaultContent());
        citationTemplate = formats.activeTemplate();
        search.setCitationSource(
            [this] { return CitationFormatter::formatRecord(citationTemplate, store.form().record()); });
        return true;
    }

    void choose(const QStringList &fields, const QString &text)
    {
        search.window().setSelectedFields(fields);
        search.window().setSearchText(text);
    }
};

// runSearch: every matching record made current, formatted and put into the found list.
void BM_Search(benchmark::State &state)
{
    Session s;
    if (!s.bind(state, libraryOrSkip(state, state.range(0))))
        return;
    s.choose(kSearchFields, kSearchText);
    for (auto _ : state) {
        state.PauseTiming();
        s.search.foundList().clear();
        state.ResumeTiming();
        if (s.search.runSearch() != SearchOutcome::Found) {
            state.SkipWithError("the search found nothing");
            return;
        }
    }
    state.counters["found"] = double(s.search.foundList().size());
    state.SetItemsProcessed(state.iterations() * s.store.recordCount());
}

// toggleFilter on: the matching records become the bound set (turned off again untimed).
void BM_Filter(benchmark::State &state)
{
    Session s;
    if (!s.bind(state, libraryOrSkip(state, state.range(0))))
        return;
    const qint64 all = s.store.recordCount();
    s.choose(kSearchFields, kSearchText);
    qint64 filtered = 0;
    for (auto _ : state) {
        s.search.toggleFilter();
        if (!s.search.filterActive()) {
            state.SkipWithError("the filter was refused");
            return;
        }
        state.PauseTiming();
        filtered = s.store.recordCount();
        s.search.toggleFilter();
        state.ResumeTiming();
    }
    state.counters["filtered"] = double(filtered);
    state.SetItemsProcessed(state.iterations() * all);
}

// "Replace all" in Keywords on a working copy, with the registers fed: a keyword that about
// 10 000 records carry at each size gets a "+" appended (each run finds the same records again).
void BM_ReplaceAll(benchmark::State &state)
{
    const QString source = libraryOrSkip(state, state.range(0));
    if (source.isEmpty())
        return;
    QTemporaryDir dir(BenchLibraries::cacheDir() + QStringLiteral("/replace-XXXXXX"));
    const QString work = dir.filePath(QStringLiteral("work.mdb"));
    if (!QFile::copy(source, work)) {
        state.SkipWithError("the library could not be copied");
        return;
    }
    Session s;
    if (!s.bind(state, work))
        return;
    Registers registers(s.port, s.status);
    s.search.replacer().setRegisters(&registers);
    const QString keyword = state.range(0) >= 1000000 ? QStringLiteral("HIV") : QStringLiteral("mice");
    s.choose({QStringLiteral("Keywords")}, keyword);
    s.search.window().setReplaceText(keyword + QLatin1Char('+'));
    s.search.window().setCaseSensitive(true);
    for (auto _ : state) {
        if (s.search.replacer().replaceAll() != SearchOutcome::Found) {
            state.SkipWithError("nothing was replaced");
            return;
        }
    }
    state.counters["changed"] = double(s.search.replacer().foundCount());
    state.SetItemsProcessed(state.iterations() * s.store.recordCount());
}

} // namespace

BENCHMARK(BM_Search)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Filter)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplaceAll)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
