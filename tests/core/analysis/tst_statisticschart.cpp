/*
 * Checks the numbers behind the statistics chart and the steps around it. StatisticsChart::count()
 * walks the records a store currently shows and returns totals plus lists of label and count for
 * years, sources and keywords. The tests write a small library, bind a store to it and compare
 * these lists in exact order. The chart object adds the surroundings: showChart() counts and then
 * signals, the status model can break the walk, and the scripted port answers and records the
 * dialogs.
 */
#include "analysis/StatisticsChart.h"
#include "base/ScriptedPort.h"
#include "base/StatusModel.h"
#include "library/LibraryFile.h"
#include "library/RecordStore.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace zitavo;

using Entry = StatisticsChart::Entry;
using Entries = QList<Entry>;

// Makes Entry known to the metatype system, as the data table has columns that are lists of it.
Q_DECLARE_METATYPE(Entry)

namespace QTest {
// Lets a failed QCOMPARE print an entry as "Cell=2". It has to be a specialization inside QTest to
// be found there.
template <> char *toString(const Entry &entry)
{
    // Qt Test frees the returned text with delete[], so it must be a copy made by qstrdup and not
    // a pointer into the temporary string.
    return qstrdup(qPrintable(QStringLiteral("%1=%2").arg(entry.label).arg(entry.count)));
}
} // namespace QTest

// The counts behind the statistics chart: years in order with the empty ones between, the most
// frequent sources and keywords, a filtered set, a broken walk and the export's file dialog.
class TstStatisticsChart : public QObject {
    Q_OBJECT
private slots:
    void counts_data();
    void counts();
    void topKeepsTheMostFrequent();
    void countsTheFilteredSetOnly();
    void brokenWalkCountsNothing();
    void chartCommandLeavesTheCurrentRecord();
    void exportAsksForAFileBesideTheLibrary();

private:
    QString library(const QList<QStringList> &records);
    QTemporaryDir m_dir;
    // Numbers the files: all tests and data rows share one folder, and each library needs a new
    // name in it.
    int m_libraries = 0;
};

// Each record as Year, Source, Keywords.
QString TstStatisticsChart::library(const QList<QStringList> &records)
{
    const QString path = m_dir.filePath(QStringLiteral("chart%1.mdb").arg(++m_libraries));
    RecordStore store;
    if (!LibraryFile::create(path, nullptr) || !store.bind(path))
        return QString();
    RecordStore::Batch batch(store);
    for (const QStringList &fields : records) {
        LiteratureRecord r;
        // value() gives an empty string for a missing position, so a record may list fewer than
        // three fields.
        r[Field::Year] = fields.value(0);
        r[Field::Source] = fields.value(1);
        r[Field::Keywords] = fields.value(2);
        store.insertRecord(r);
    }
    return path;
}

// In the row with a gap, " 2001 " is trimmed and 2000 is filled in with 0. Keywords are split at
// the semicolon and counted in capitals: APOPTOSIS comes twice, then MICE and P53 follow by name
// with 1 each. In the row with odd years, "in press" and "1987a" make up the 2 without a year, and
// P53 counts 2 because two records hold it, not because it is written four times. In the last row
// 19 and 1995 stand side by side without zeros between.
void TstStatisticsChart::counts_data()
{
    QTest::addColumn<QList<QStringList>>("records");
    // Qt Test compares the type of each value with its column, so the rows write qint64(0) instead
    // of a plain 0.
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("withoutYear");
    QTest::addColumn<Entries>("years");
    QTest::addColumn<Entries>("sources");
    QTest::addColumn<Entries>("keywords");

    QTest::newRow("empty library") << QList<QStringList>{} << qint64(0) << qint64(0) << Entries{} << Entries{}
                                   << Entries{};
    // The years between the first and the last are there with 0; blanks around a year and a
    // source do not count, letter case of a source does.
    QTest::newRow("years with a gap") << QList<QStringList>{{"1999", "Cell", "apoptosis; p53"},
                                                            {" 2001 ", " Cell ", "Apoptosis"},
                                                            {"1999", "cell", ""},
                                                            {"", "", "mice"}}
                                      << qint64(4) << qint64(1) << Entries{{"1999", 2}, {"2000", 0}, {"2001", 1}}
                                      << Entries{{"Cell", 2}, {"cell", 1}}
                                      << Entries{{"APOPTOSIS", 2}, {"MICE", 1}, {"P53", 1}};
    // A year that is no number has no bar; a keyword given twice counts its record once.
    QTest::newRow("odd years, repeated keyword")
        << QList<QStringList>{{"in press", "Nature", "p53; P53; p53"}, {"1987a", "Nature", "p53"}, {"1987", "", ""}}
        << qint64(3) << qint64(2) << Entries{{"1987", 1}} << Entries{{"Nature", 2}} << Entries{{"P53", 2}};
    // A slip of the keyboard does not make hundreds of empty years.
    QTest::newRow("years far apart") << QList<QStringList>{{"1995", "", ""}, {"19", "", ""}, {"1996", "", ""}}
                                     << qint64(3) << qint64(0) << Entries{{"19", 1}, {"1995", 1}, {"1996", 1}}
                                     << Entries{} << Entries{};
}

void TstStatisticsChart::counts()
{
    QFETCH(QList<QStringList>, records);
    QFETCH(qint64, total);
    QFETCH(qint64, withoutYear);
    QFETCH(Entries, years);
    QFETCH(Entries, sources);
    QFETCH(Entries, keywords);
    const QString path = library(records);
    RecordStore store;
    QVERIFY(store.bind(path));
    // Called without a limit or a callback, so the default number of top entries applies and
    // nothing can break the walk.
    const StatisticsChart::Counts counts = StatisticsChart::count(store);
    QCOMPARE(counts.records, total);
    QCOMPARE(counts.withoutYear, withoutYear);
    QCOMPARE(counts.years, years);
    QCOMPARE(counts.sources, sources);
    QCOMPARE(counts.keywords, keywords);
}

void TstStatisticsChart::topKeepsTheMostFrequent()
{
    // Source i appears i times, keyword "k<i>" in i records: the top three are 30, 29, 28.
    QList<QStringList> records;
    // Writes 1 + 2 + ... + 30 = 465 records; with the two ties below, the year 2000 reaches 467.
    for (int i = 1; i <= 30; ++i)
        for (int n = 0; n < i; ++n)
            records.append({QStringLiteral("2000"), QStringLiteral("Journal %1").arg(i), QStringLiteral("k%1").arg(i)});
    // Equal counts go by their names.
    records.append({QStringLiteral("2000"), QStringLiteral("B tie"), QString()});
    // Added after "B tie" although it sorts before it, so the expected order cannot come from the
    // order of the records.
    records.append({QStringLiteral("2000"), QStringLiteral("A tie"), QString()});
    RecordStore store;
    QVERIFY(store.bind(library(records)));
    const StatisticsChart::Counts top3 = StatisticsChart::count(store, 3);
    QCOMPARE(top3.sources, (Entries{{"Journal 30", 30}, {"Journal 29", 29}, {"Journal 28", 28}}));
    QCOMPARE(top3.keywords, (Entries{{"K30", 30}, {"K29", 29}, {"K28", 28}}));
    QCOMPARE(top3.years, (Entries{{"2000", 467}}));
    // A limit above the number of sources returns them all: 30 journals and 2 ties make 32.
    const StatisticsChart::Counts all = StatisticsChart::count(store, 100);
    QCOMPARE(all.sources.size(), 32);
    // Journals 30 down to 2 fill positions 0 to 28, so position 29 is the first with the count 1.
    // From there the names decide.
    QCOMPARE(all.sources.mid(29), (Entries{{"A tie", 1}, {"B tie", 1}, {"Journal 1", 1}}));
    // Without a limit, kTopCount applies. The test needs at least that many sources, and 32 are
    // there.
    QCOMPARE(StatisticsChart::count(store).sources.size(), StatisticsChart::kTopCount);
}

void TstStatisticsChart::countsTheFilteredSetOnly()
{
    RecordStore store;
    QVERIFY(store.bind(library({{"1990", "Cell", "mice"}, {"1991", "Nature", "rats"}, {"1992", "Cell", "mice"}})));
    // Leaves the records of 1990 and 1992. The year 1991 still appears, but with 0: it only fills
    // the gap, and its Nature record is not counted.
    QVERIFY(store.applyFilter(*Criteria::parse(QStringLiteral("[Source] = 'Cell'"))));
    const StatisticsChart::Counts counts = StatisticsChart::count(store);
    QCOMPARE(counts.records, qint64(2));
    QCOMPARE(counts.years, (Entries{{"1990", 1}, {"1991", 0}, {"1992", 1}}));
    QCOMPARE(counts.sources, (Entries{{"Cell", 2}}));
    QCOMPARE(counts.keywords, (Entries{{"MICE", 2}}));
}

void TstStatisticsChart::brokenWalkCountsNothing()
{
    RecordStore store;
    QVERIFY(store.bind(library({{"1990", "Cell", "mice"}, {"1991", "Nature", "rats"}})));
    int steps = 0;
    // The callback is asked during the walk and ends it by returning false, here at its second
    // call. A broken walk gives empty counts, not the part counted so far, and the callback is not
    // called again.
    const StatisticsChart::Counts counts = StatisticsChart::count(store, 20, [&steps](int) { return ++steps < 2; });
    QCOMPARE(steps, 2);
    QCOMPARE(counts.records, qint64(0));
    QVERIFY(counts.years.isEmpty());
    QVERIFY(counts.sources.isEmpty());
}

void TstStatisticsChart::chartCommandLeavesTheCurrentRecord()
{
    RecordStore store;
    QVERIFY(store.bind(library({{"1990", "Cell", "mice"}, {"1991", "Nature", "rats"}, {"1992", "Cell", ""}})));
    // Record 3 has to be current again after the walk. This differs from the doublet check and the
    // statistics report, which go back to the first record.
    QVERIFY(store.moveLast());
    StatusModel status;
    ScriptedPort port;
    StatisticsChart chart(store, status, port);
    // The signal is the only sign that a chart is to be shown, so the test counts it.
    QSignalSpy ready(&chart, &StatisticsChart::chartReady);
    chart.showChart();
    QCOMPARE(ready.size(), 1);
    QCOMPARE(chart.counts().records, qint64(3));
    QCOMPARE(store.currentPNum(), 3);
    QVERIFY(port.messages().isEmpty());

    // The user breaks the walk: no chart.
    port.setOnProcessEvents([&status] { status.setBreakRequested(true); });
    // The break is requested while the walk processes events. The size stays at 1 from the first
    // call, so no second signal was sent.
    chart.showChart();
    QCOMPARE(ready.size(), 1);
}

void TstStatisticsChart::exportAsksForAFileBesideTheLibrary()
{
    const QString path = library({{"1990", "Cell", "mice"}});
    RecordStore store;
    QVERIFY(store.bind(path));
    StatusModel status;
    ScriptedPort port;
    StatisticsChart chart(store, status, port);
    // Queues one answer for two dialogs. The first gets this path; the second finds no answer
    // left, and chooseExportFile() returns an empty string.
    port.queueFile(QStringLiteral("/tmp/out.svg"));
    QCOMPARE(chart.chooseExportFile(StatisticsChart::Kind::Sources, StatisticsChart::ImageFormat::Svg),
             QStringLiteral("/tmp/out.svg"));
    QCOMPARE(chart.chooseExportFile(StatisticsChart::Kind::Years, StatisticsChart::ImageFormat::Png), QString());
    const QList<ScriptedPort::Call> dialogs = port.fileDialogs();
    QCOMPARE(dialogs.size(), 2);
    QCOMPARE(dialogs.at(0).title, QStringLiteral("Export Chart"));
    QCOMPARE(dialogs.at(0).mode, FileDialogRequest::Mode::Save);
    QCOMPARE(dialogs.at(0).filter, QStringLiteral("SVG Drawings (*.svg)|*.svg|All Files (*.*)|*.*"));
    // The proposed name joins the library's folder, the kind of chart and the ending of the
    // format, such as "sources" and ".svg".
    QCOMPARE(dialogs.at(0).fileName, QFileInfo(path).absoluteDir().filePath(QStringLiteral("sources.svg")));
    QCOMPARE(dialogs.at(1).filter, QStringLiteral("PNG Images (*.png)|*.png|All Files (*.*)|*.*"));
    // The earlier answer /tmp/out.svg has no influence here: the second dialog again starts in the
    // library's folder.
    QCOMPARE(dialogs.at(1).fileName, QFileInfo(path).absoluteDir().filePath(QStringLiteral("years.png")));

    // The caller reports the failure and passes the path, which goes into the message unchanged;
    // no file has to exist for this.
    chart.reportExportFailure(QStringLiteral("/no/such/folder/years.png"));
    QCOMPARE(port.messageTexts(),
             QStringList{QStringLiteral("The chart could not be written to /no/such/folder/years.png.")});
    QCOMPARE(port.messages().at(0).title, QStringLiteral("Error"));
}

QTEST_GUILESS_MAIN(TstStatisticsChart)
#include "tst_statisticschart.moc"
