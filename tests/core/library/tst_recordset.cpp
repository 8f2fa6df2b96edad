#include "library/RecordSet.h"

#include <QtTest>

using namespace zitavo;

namespace {

// A table of record numbers read the way the library reads them: ascending, after a number,
// at most so many at a time. Counts the reads and can fail one of them.
struct FakeTable {
    std::vector<qint32> numbers;
    int reads = 0;
    int failAtRead = -1;

    RecordSet::ChunkReader reader()
    {
        return [this](qint32 after, int limit, std::vector<qint32> &into) {
            if (reads++ == failAtRead)
                return false;
            auto it = std::upper_bound(numbers.begin(), numbers.end(), after);
            for (int n = 0; n < limit && it != numbers.end(); ++n, ++it)
                into.push_back(*it);
            return true;
        };
    }
};

const std::vector<qint32> kGaps{1, 2, 4, 5, 6, 8, 9, 10};

} // namespace

class TstRecordSet : public QObject {
    Q_OBJECT
private slots:
    void fillsOnDemand_data();
    void fillsOnDemand();
    void walkFillsTheList();
    void failedReadEndsTheList();
    void progressIsEstimatedThenExact();
    void insertBehindTheReadPartWaits();
    void removeAndPositions();
    void positionByNumber_data();
    void positionByNumber();
};

void TstRecordSet::fillsOnDemand_data()
{
    QTest::addColumn<int>("chunk");
    QTest::newRow("one at a time") << 1;
    QTest::newRow("three") << 3;
    QTest::newRow("exactly all") << 8;
    QTest::newRow("more than all") << 20;
}

void TstRecordSet::fillsOnDemand()
{
    QFETCH(int, chunk);
    FakeTable table{kGaps};
    RecordSet set;
    QList<int> completions;
    set.setCompletionHandler([&](int count) { completions << count; });
    set.setChunkSize(chunk);
    set.startChunked(table.reader(), 10);
    QCOMPARE(set.loadedCount(), qsizetype(std::min(chunk, 8)));
    // A chunk that comes back full may be followed by more: only a short one ends the list.
    QCOMPARE(set.isComplete(), chunk > 8);
    QVERIFY(!set.isEmpty());
    QVERIFY(set.contains(5));
    QVERIFY(set.loadedThrough() >= 5);
    QVERIFY(!set.contains(7));
    QCOMPARE(set.indexOf(9), qsizetype(6));
    QCOMPARE(set.indexOf(3), qsizetype(-1));
    QVERIFY(set.haveIndex(7));
    QVERIFY(!set.haveIndex(8));
    QVERIFY(set.isComplete());
    QCOMPARE(set.all(), kGaps);
    QCOMPARE(completions, QList<int>{8});
    // A complete list reads no more.
    const int reads = table.reads;
    set.complete();
    QVERIFY(!set.loadChunk());
    QCOMPARE(table.reads, reads);
}

void TstRecordSet::walkFillsTheList()
{
    FakeTable table{kGaps};
    RecordSet set;
    int completions = 0;
    set.setCompletionHandler([&](int) { ++completions; });
    set.setChunkSize(2);
    set.startChunked(table.reader(), 10);
    QCOMPARE(table.reads, 1);
    // A walk in row order from the start passes every number: the list grows with it.
    qint32 previous = INT_MIN;
    for (qint32 pnum : kGaps) {
        set.noteTableNumber(previous, pnum);
        previous = pnum;
    }
    QCOMPARE(set.loaded(), kGaps);
    QVERIFY(!set.isComplete());
    set.finishTableWalk(previous);
    QVERIFY(set.isComplete());
    QCOMPARE(completions, 1);
    QCOMPARE(table.reads, 1);

    // A number that does not follow the part read (the walk did not pass 4 and 5) is left
    // to the reader.
    RecordSet partial;
    partial.setChunkSize(2);
    partial.startChunked(table.reader(), 10);
    partial.noteTableNumber(5, 6);
    QCOMPARE(partial.loaded(), (std::vector<qint32>{1, 2}));
    QCOMPARE(partial.all(), kGaps);
}

void TstRecordSet::failedReadEndsTheList()
{
    FakeTable table{kGaps};
    table.failAtRead = 1;
    RecordSet set;
    QList<int> completions;
    set.setCompletionHandler([&](int count) { completions << count; });
    set.setChunkSize(3);
    set.startChunked(table.reader(), 10);
    QVERIFY(!set.isComplete());
    set.complete();
    QVERIFY(set.isComplete());
    QCOMPARE(set.loaded(), (std::vector<qint32>{1, 2, 4}));
    QCOMPARE(completions, QList<int>{3});
}

void TstRecordSet::progressIsEstimatedThenExact()
{
    FakeTable table{kGaps};
    RecordSet set;
    set.setChunkSize(2);
    set.startChunked(table.reader(), 10);
    QCOMPARE(set.progressAt(-1, 1), 0);
    // Estimated from the numbers while the list fills: never 100 before the end.
    QCOMPARE(set.progressAt(0, 1), 0);
    QCOMPARE(set.progressAt(4, 6), 50);
    QCOMPARE(set.progressAt(7, 10), 90);
    QCOMPARE(set.progressAt(9, 99), 99);
    set.complete();
    QCOMPARE(set.progressAt(4, 6), 50);
    QCOMPARE(set.progressAt(6, 9), 75);
    QCOMPARE(set.progressAt(8, 99), 100);

    RecordSet empty;
    empty.assign({});
    QCOMPARE(empty.progressAt(0, 0), 0);
}

void TstRecordSet::insertBehindTheReadPartWaits()
{
    FakeTable table{kGaps};
    RecordSet set;
    set.setChunkSize(3);
    set.startChunked(table.reader(), 10);
    QVERIFY(set.insert(3));
    QCOMPARE(set.loaded(), (std::vector<qint32>{1, 2, 3, 4}));
    table.numbers.push_back(11);
    QVERIFY(!set.insert(11)); // read with the rest
    QCOMPARE(set.all(), (std::vector<qint32>{1, 2, 3, 4, 5, 6, 8, 9, 10, 11}));
    QVERIFY(set.insert(12));
    QCOMPARE(set.all().back(), 12);
}

void TstRecordSet::removeAndPositions()
{
    RecordSet set;
    set.assign(kGaps);
    QVERIFY(set.isComplete());
    set.moveTo(-5);
    QCOMPARE(set.position(), qsizetype(-1));
    QVERIFY(set.isBof());
    QVERIFY(!set.atRecord());
    set.moveTo(100);
    QCOMPARE(set.position(), qsizetype(8));
    QVERIFY(set.isEof());
    set.moveTo(3);
    QVERIFY(set.atRecord());
    QCOMPARE(set.at(set.position()), 5);
    set.remove({2, 5, 9, 11}, 3); // only the first three count
    QCOMPARE(set.all(), (std::vector<qint32>{1, 4, 6, 8, 10}));
    set.erase(0);
    QCOMPARE(set.all(), (std::vector<qint32>{4, 6, 8, 10}));
    QCOMPARE(set.lowerBound(7), qsizetype(2));
    QCOMPARE(set.lowerBound(11), qsizetype(4));
    set.clear();
    QVERIFY(set.isEmpty());
    QVERIFY(set.isEof() && set.isBof());
}

void TstRecordSet::positionByNumber_data()
{
    // What asks for the index first, after a move to the record with number 8 (index 5).
    QTest::addColumn<QString>("asked");
    QTest::newRow("position") << "position";
    QTest::newRow("erase") << "erase";
    QTest::newRow("insert before it") << "insert";
    QTest::newRow("remove others") << "remove";
    QTest::newRow("progress once complete") << "complete";
    QTest::newRow("gone from the table") << "gone";
}

void TstRecordSet::positionByNumber()
{
    QFETCH(QString, asked);
    FakeTable table{kGaps};
    RecordSet set;
    set.setChunkSize(2);
    set.startChunked(table.reader(), 10);
    // Rows the table just gave: those within the part read are looked up, those beyond it held.
    QVERIFY(set.holdsTableRow(2));
    QVERIFY(!set.holdsTableRow(0));
    QVERIFY(set.holdsTableRow(8));
    QCOMPARE(table.reads, 1);
    set.moveToNumber(8);
    // The record is current without the list read up to it.
    QCOMPARE(table.reads, 1);
    QVERIFY(set.atRecord());
    QVERIFY(!set.isEof() && !set.isBof());
    QCOMPARE(set.currentNumber(), 8);
    QCOMPARE(set.progressAtCurrent(8), 70);
    QCOMPARE(table.reads, 1);

    if (asked == QLatin1String("position")) {
        QCOMPARE(set.position(), qsizetype(5));
        QCOMPARE(set.loadedThrough(), 8);
    } else if (asked == QLatin1String("erase")) {
        table.numbers.erase(std::find(table.numbers.begin(), table.numbers.end(), 8));
        set.erase(set.position());
        QCOMPARE(set.all(), (std::vector<qint32>{1, 2, 4, 5, 6, 9, 10}));
    } else if (asked == QLatin1String("insert")) {
        // The index stands where it stood before the list changed, as for any position.
        QVERIFY(set.insert(3));
        QCOMPARE(set.position(), qsizetype(5));
        QCOMPARE(set.currentNumber(), 6);
    } else if (asked == QLatin1String("remove")) {
        table.numbers.erase(table.numbers.begin() + 1);
        set.remove({2}, 1);
        QCOMPARE(set.position(), qsizetype(5));
        QVERIFY(set.haveIndex(5));
        QCOMPARE(set.currentNumber(), 9);
    } else if (asked == QLatin1String("complete")) {
        set.complete();
        QCOMPARE(set.progressAtCurrent(8), 62);
        QCOMPARE(set.position(), qsizetype(5));
    } else {
        // Another program deleted the record after the find read it: the list keeps its number,
        // as it would had it been read up to the record at the find.
        table.numbers.erase(std::find(table.numbers.begin(), table.numbers.end(), 8));
        QCOMPARE(set.position(), qsizetype(5));
        QCOMPARE(set.currentNumber(), 8);
        QCOMPARE(set.all(), kGaps);
    }
    // A move by index ends the wait for one.
    set.moveTo(0);
    QCOMPARE(set.currentNumber(), 1);
}

QTEST_GUILESS_MAIN(TstRecordSet)
#include "tst_recordset.moc"
