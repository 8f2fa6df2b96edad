#include "analysis/StatisticsChart.h"

#include "analysis/AnalysisMessages.h"
#include "base/BusyLoop.h"
#include "base/Collation.h"
#include "base/UserPort.h"
#include "library/LiteratureRecord.h"
#include "library/RecordStore.h"
#include "registers/RegisterEntries.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

namespace zitavo {

namespace {

// Years further apart than this are shown one by one rather than as a run with empty years
// between them: a typing slip ("19" for "1995") must not make thousands of bars.
constexpr int kLongestYearRun = 400;

// Counts texts seen many times over, without making a new text for each one it meets.
class Tally {
public:
    // The counter of this text: made at 0 on first sight.
    qint64 &counter(QStringView text)
    {
        // A key that only borrows the characters serves the look-up; a new entry owns a copy.
        const QString borrowed = QString::fromRawData(text.data(), text.size());
        auto it = m_counts.find(borrowed);
        if (it == m_counts.end())
            it = m_counts.emplace(text.toString(), 0).first;
        return it->second;
    }

    // The top entries: the highest counts first, equal counts in the order of their labels.
    QList<StatisticsChart::Entry> top(int count) const
    {
        std::vector<StatisticsChart::Entry> entries;
        entries.reserve(size_t(m_counts.size()));
        for (const auto &[label, count] : m_counts)
            entries.push_back({label, count});
        const auto before = [](const StatisticsChart::Entry &a, const StatisticsChart::Entry &b) {
            return a.count != b.count ? a.count > b.count : Collation::lessThan(a.label, b.label);
        };
        const size_t kept = std::min(entries.size(), size_t(std::max(count, 0)));
        std::partial_sort(entries.begin(), entries.begin() + qsizetype(kept), entries.end(), before);
        return QList<StatisticsChart::Entry>(entries.begin(), entries.begin() + qsizetype(kept));
    }

private:
    struct Hash {
        size_t operator()(const QString &text) const { return qHash(text); }
    };
    // Its counters stay where they are while it grows: a record's walk keeps their addresses.
    std::unordered_map<QString, qint64, Hash> m_counts;
};

// A year as a number: one to four digits after the blanks are stripped; -1 otherwise.
int yearNumber(QStringView text)
{
    const QStringView year = RegisterEntries::trimBlanks(text);
    if (year.isEmpty() || year.size() > 4)
        return -1;
    int number = 0;
    for (QChar c : year) {
        if (c < u'0' || c > u'9')
            return -1;
        number = number * 10 + (c.unicode() - u'0');
    }
    return number;
}

QList<StatisticsChart::Entry> yearEntries(const std::map<int, qint64> &years)
{
    QList<StatisticsChart::Entry> entries;
    if (years.empty())
        return entries;
    const int first = years.begin()->first;
    const int last = years.rbegin()->first;
    if (last - first <= kLongestYearRun) {
        for (int year = first; year <= last; ++year) {
            const auto it = years.find(year);
            entries.append({QString::number(year), it == years.end() ? 0 : it->second});
        }
    } else {
        for (const auto &[year, count] : years)
            entries.append({QString::number(year), count});
    }
    return entries;
}

} // namespace

StatisticsChart::StatisticsChart(RecordStore &store, StatusModel &status, UserPort &port, QObject *parent)
    : QObject(parent), m_store(store), m_status(status), m_port(port)
{
}

StatisticsChart::Counts StatisticsChart::count(RecordStore &store, int top, const std::function<bool(int)> &step)
{
    Counts counts;
    std::map<int, qint64> years;
    Tally sources;
    Tally keywords;
    QString buffer;
    // The counters a record has already raised: a keyword given twice counts its record once.
    std::vector<const qint64 *> raised;
    bool broken = false;
    store.scan({Field::Year, Field::Source, Field::Keywords},
               [&](qsizetype index, qint32 pnum, const QStringList &values) {
                   if (step && !step(store.progressAt(index, pnum))) {
                       broken = true;
                       return false;
                   }
                   ++counts.records;
                   const int year = yearNumber(values.at(0));
                   if (year < 0)
                       ++counts.withoutYear;
                   else
                       ++years[year];
                   const QStringView source = RegisterEntries::source(values.at(1));
                   if (!source.isEmpty())
                       ++sources.counter(source);
                   raised.clear();
                   RegisterEntries::forEachKeyword(values.at(2), buffer, [&](QStringView keyword) {
                       qint64 &counter = keywords.counter(keyword);
                       if (std::find(raised.begin(), raised.end(), &counter) != raised.end())
                           return;
                       raised.push_back(&counter);
                       ++counter;
                   });
                   return true;
               });
    if (broken)
        return Counts();
    counts.years = yearEntries(years);
    counts.sources = sources.top(top);
    counts.keywords = keywords.top(top);
    return counts;
}

void StatisticsChart::showChart()
{
    if (!m_store.isBound())
        return;
    bool broken = false;
    {
        BusyLoop loop(m_status, m_port);
        m_counts = count(m_store, kTopCount, [&](int percent) {
            if (loop.step(percent))
                return true;
            broken = true;
            return false;
        });
        loop.finish();
    }
    if (!broken)
        emit chartReady();
}

QString StatisticsChart::chooseExportFile(Kind kind, ImageFormat format)
{
    FileDialogRequest request;
    request.title = AnalysisMessages::chartExportTitle;
    request.mode = FileDialogRequest::Mode::Save;
    const bool png = format == ImageFormat::Png;
    request.filter = png ? AnalysisMessages::chartPngFilter : AnalysisMessages::chartSvgFilter;
    request.defaultSuffix = png ? QStringLiteral("png") : QStringLiteral("svg");
    // Beside the library, named after the chart.
    const QString folder = QFileInfo(m_store.databasePath()).absolutePath();
    const QString name = AnalysisMessages::chartFileNames.at(int(kind)) + u'.' + request.defaultSuffix;
    request.fileName = m_store.databasePath().isEmpty() ? name : QDir(folder).filePath(name);
    return m_port.chooseFile(request);
}

void StatisticsChart::reportExportFailure(const QString &path)
{
    m_port.message(AnalysisMessages::chartExportFailed.arg(QDir::toNativeSeparators(path)),
                   AnalysisMessages::chartExportFailedTitle, Buttons::Ok);
}

QString StatisticsChart::kindTitle(Kind kind)
{
    switch (kind) {
    case Kind::Years:
        return AnalysisMessages::chartYearsTitle;
    case Kind::Sources:
        return AnalysisMessages::chartSourcesTitle;
    case Kind::Keywords:
        return AnalysisMessages::chartKeywordsTitle;
    }
    return QString();
}

} // namespace zitavo
