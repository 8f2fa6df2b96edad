/*
 * Exercises FoundList both as a sorted container and as an item model that views watch. The batch
 * tests feed the same entries to one list singly and to another inside a batch, so single
 * insertion is the reference for the merged order. Signal spies, a model tester and a selection
 * model then check how the merge is announced: as inserted rows, or as one reset when the places
 * are too many.
 */
#include "search/FoundList.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QtTest>

using namespace zitavo;

// The found list: sorted by text without regard to case, PNum as item data, equal texts in
// the order they came, and the batch that merges a large search at once, as runs of inserted
// rows that keep a view's selection on its entry.
class TstFoundList : public QObject {
    Q_OBJECT
private slots:
    void sortedWithTiesInArrivalOrder();
    void batchMergesLikeSingleInsertions_data();
    void batchMergesLikeSingleInsertions();
    void mergeKeepsTheSelectedEntry();
    void mergeOfManyRunsResetsOnce();
    void removeAndClear();
};

void TstFoundList::sortedWithTiesInArrivalOrder()
{
    FoundList list;
    list.add("beta", 1);
    list.add("Alpha", 2);
    list.add("alpha", 3);
    list.add("beta", 4);
    QCOMPARE(list.rowCount(), 4);
    QCOMPARE(list.data(list.index(0)).toString(), QStringLiteral("Alpha"));
    QCOMPARE(list.data(list.index(0), FoundList::PNumRole).toInt(), 2);
    QCOMPARE(list.pnums(), (QList<qint32>{2, 3, 1, 4}));
    // A row outside the list gives PNum 0 and an empty text instead of an error.
    QCOMPARE(list.pnum(9), 0);
    QCOMPARE(list.text(-1), QString());
}

void TstFoundList::batchMergesLikeSingleInsertions_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("a few, inserted one by one") << 10;
    QTest::newRow("many, merged at once") << 1000;
}

void TstFoundList::batchMergesLikeSingleInsertions()
{
    QFETCH(int, count);
    FoundList single;
    FoundList batched;
    // Twenty older entries share seven texts, "entry 0" to "entry 6". The new ones are spelled
    // "Entry", so they tie with the older ones only without regard to case, and must then follow
    // them.
    for (FoundList *list : {&single, &batched})
        for (int i = 0; i < 20; ++i)
            list->add(QStringLiteral("entry %1").arg(i % 7), i);
    QAbstractItemModelTester tester(&batched, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy reset(&batched, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&batched, &QAbstractItemModel::rowsInserted);
    batched.beginBatch();
    for (int i = 0; i < count; ++i) {
        // 37 leaves 4 when divided by 11, so the numbers run 0, 4, 8, 1, 5 and so on: the texts
        // arrive unsorted and the merge has to order them itself.
        const QString text = QStringLiteral("Entry %1").arg((i * 37) % 11);
        single.add(text, 100 + i);
        batched.add(text, 100 + i);
    }
    QCOMPARE(batched.size(), 20); // collected, not shown yet
    batched.endBatch();
    QCOMPARE(batched.pnums(), single.pnums());
    QCOMPARE(batched.rowCount(), 20 + count);
    for (int row = 0; row < batched.rowCount(); ++row)
        QCOMPARE(batched.data(batched.index(row)).toString(), single.text(row));
    // Eleven new texts among seven older ones: a run of rows per place, never a reset.
    QCOMPARE(reset.size(), 0);
    // In plain text order 1000 entries fall into seven places: one behind each older text, with
    // "Entry 10" joining "Entry 1" and 7 to 9 following 6. Ten single insertions also stay within
    // the limit of 12.
    QVERIFY(inserted.size() >= 1);
    QVERIFY(inserted.size() <= 12);
}

void TstFoundList::mergeKeepsTheSelectedEntry()
{
    FoundList list;
    for (int i = 0; i < 10; ++i)
        list.add(QStringLiteral("m %1").arg(i), i + 1);
    QItemSelectionModel selection(&list);
    selection.setCurrentIndex(list.index(4), QItemSelectionModel::ClearAndSelect);
    const qint32 chosen = list.pnum(4);
    list.beginBatch();
    // The texts begin with a to z in turn, so those from a to l alone push "m 4" down by 144 rows.
    // The selection must move with the entry, not stay on row 4.
    for (int i = 0; i < 300; ++i)
        list.add(QStringLiteral("%1 %2").arg(QChar(u'a' + i % 26)).arg(i), 100 + i);
    list.endBatch();
    QCOMPARE(list.size(), 310);
    QVERIFY(selection.currentIndex().isValid());
    QCOMPARE(list.data(selection.currentIndex(), FoundList::PNumRole).toInt(), chosen);
    QCOMPARE(selection.selectedIndexes().size(), 1);
    QCOMPARE(selection.selectedIndexes().constFirst(), selection.currentIndex());
}

void TstFoundList::mergeOfManyRunsResetsOnce()
{
    // Every new entry between two older ones: more places than the views are told one by one.
    FoundList single;
    FoundList batched;
    // The older texts take the even numbers and the new ones the odd, padded to five digits so
    // that text order is number order. That makes 5000 separate places.
    for (FoundList *list : {&single, &batched})
        for (int i = 0; i < 5000; ++i)
            list->add(QStringLiteral("k%1").arg(2 * i, 5, 10, QChar(u'0')), i);
    QSignalSpy reset(&batched, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&batched, &QAbstractItemModel::rowsInserted);
    batched.beginBatch();
    for (int i = 4999; i >= 0; --i) {
        const QString text = QStringLiteral("k%1").arg(2 * i + 1, 5, 10, QChar(u'0'));
        single.add(text, 10000 + i);
        batched.add(text, 10000 + i);
    }
    batched.endBatch();
    QCOMPARE(batched.pnums(), single.pnums());
    QCOMPARE(reset.size(), 1);
    QCOMPARE(inserted.size(), 0);
}

void TstFoundList::removeAndClear()
{
    FoundList list;
    list.add("b", 2);
    list.add("a", 1);
    list.add("c", 3);
    // Row 1 is "b" after sorting, not the entry added second. Row 7 does not exist, and removing
    // it changes nothing.
    list.removeAt(1);
    list.removeAt(7);
    QCOMPARE(list.pnums(), (QList<qint32>{1, 3}));
    list.beginBatch();
    list.add("d", 4);
    // Clearing inside an open batch also drops the collected "d", so endBatch() has nothing left
    // to merge.
    list.clear();
    list.endBatch();
    QCOMPARE(list.size(), 0);
}

QTEST_GUILESS_MAIN(TstFoundList)
#include "tst_foundlist.moc"
