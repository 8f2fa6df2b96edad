// Journal styles: the APA bibliography of generated libraries of 10 000 and 100 000 references
// (records read once, then rendered in every iteration) beside the RIS export of the same records,
// one citation of one record with a parsed style (the clipboard's case), and parsing apa.csl with
// its locale.
#include "BenchSkip.h"
#include "exchange/RisExport.h"
#include "library/RecordStore.h"
#include "output/JournalStyle.h"
#include "styles/CslLocale.h"
#include "styles/CslStyle.h"
#include "styles/CslStyleCatalog.h"

#include <QFile>
#include <benchmark/benchmark.h>

using namespace zitavo;
using namespace zitavo::bench;

namespace {

bool readRecords(benchmark::State &state, std::vector<LiteratureRecord> &records)
{
    RecordStore store;
    if (!bindCachedLibrary(state, store))
        return false;
    store.scanRecords([&](qsizetype, const LiteratureRecord &r) {
        records.push_back(r);
        return true;
    });
    return true;
}

// The installed APA style; null with the benchmark skipped when it is missing.
std::unique_ptr<JournalStyle> loadApa(benchmark::State &state)
{
    QString error;
    auto style = JournalStyle::load(QStringLiteral("apa"), QString(), &error);
    if (!style)
        state.SkipWithError(qPrintable(error));
    return style;
}

// The whole bibliography as plain text: mapping, sorting, disambiguation, rendering, writing.
void BM_ApaBibliography(benchmark::State &state)
{
    std::vector<LiteratureRecord> records;
    if (!readRecords(state, records))
        return;
    const auto style = loadApa(state);
    if (!style)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(style->bibliography(records, CslWriter::Text).size());
    state.counters["refs/s"] =
        benchmark::Counter(double(records.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// The RIS export of the same records, as `zitavo-cli export ris` writes them: the yardstick the
// bibliography is measured against.
void BM_RisExport(benchmark::State &state)
{
    std::vector<LiteratureRecord> records;
    if (!readRecords(state, records))
        return;
    for (auto _ : state) {
        RisExport writer;
        QStringList lines;
        for (const LiteratureRecord &r : records)
            writer.recordLines(r, lines);
        benchmark::DoNotOptimize(lines.join(u'\n').size());
    }
    state.counters["refs/s"] =
        benchmark::Counter(double(records.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// One APA citation of one record with the style parsed once: what copying the current record
// to the clipboard costs.
void BM_ApaCitationOne(benchmark::State &state)
{
    std::vector<LiteratureRecord> records;
    if (!readRecords(state, records) || records.empty())
        return;
    const auto style = loadApa(state);
    if (!style)
        return;
    const std::vector<LiteratureRecord> one{records.front()};
    for (auto _ : state)
        benchmark::DoNotOptimize(style->citations(one, CslWriter::Html).size());
}

// apa.csl read and parsed, its en-US locale merged (the locale files are cached after the first).
void BM_ParseApa(benchmark::State &state)
{
    QFile file(CslStyleCatalog::findStyle(QStringLiteral("apa")));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("apa.csl is not installed");
        return;
    }
    const QByteArray xml = file.readAll();
    for (auto _ : state) {
        QString error;
        auto style = CslStyle::fromXml(xml, QStringLiteral("apa.csl"), &error);
        auto locale = CslLocale::build(style->defaultLocale(), style->locales());
        benchmark::DoNotOptimize(locale.get());
    }
}

} // namespace

BENCHMARK(BM_ApaBibliography)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RisExport)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApaCitationOne)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseApa)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
