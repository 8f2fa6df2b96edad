#include "search/FoundList.h"

#include <QSignalSpy>
#include <QtTest>

using namespace zitavo;

// The found list: sorted by text without regard to case, PNum as item data, equal texts in
// the order they came, and the batch that merges a large search at once.
class TstFoundList : public QObject {
    Q_OBJECT
private slots:
    void sortedWithTiesInArrivalOrder();
    void batchMergesLikeSingleInsertions_data();
    void batchMergesLikeSingleInsertions();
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
    for (FoundList *list : {&single, &batched})
        for (int i = 0; i < 20; ++i)
            list->add(QStringLiteral("entry %1").arg(i % 7), i);
    QSignalSpy reset(&batched, &QAbstractItemModel::modelReset);
    batched.beginBatch();
    for (int i = 0; i < count; ++i) {
        const QString text = QStringLiteral("Entry %1").arg((i * 37) % 11);
        single.add(text, 100 + i);
        batched.add(text, 100 + i);
    }
    QCOMPARE(batched.size(), 20); // collected, not shown yet
    batched.endBatch();
    QCOMPARE(batched.pnums(), single.pnums());
    QCOMPARE(reset.size(), count > 64 ? 1 : 0);
}

void TstFoundList::removeAndClear()
{
    FoundList list;
    list.add("b", 2);
    list.add("a", 1);
    list.add("c", 3);
    list.removeAt(1);
    list.removeAt(7);
    QCOMPARE(list.pnums(), (QList<qint32>{1, 3}));
    list.beginBatch();
    list.add("d", 4);
    list.clear();
    list.endBatch();
    QCOMPARE(list.size(), 0);
}

QTEST_GUILESS_MAIN(TstFoundList)
#include "tst_foundlist.moc"
