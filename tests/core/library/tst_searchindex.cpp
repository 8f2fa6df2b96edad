#include "library/LibraryFile.h"
#include "library/RecordStore.h"
#include "library/SearchIndex.h"
#include "library/TrigramQuery.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace zitavo;

// The search index: the queries it is asked, its build, drop and upkeep, and above all that a
// find or a filter gives with it exactly what it gives without it.
class TstSearchIndex : public QObject {
    Q_OBJECT
private slots:
    void init();
    void queries_data();
    void queries();
    void onlyTwoCharactersFoldIntoAscii();
    void keptInStepWithTheRecords();
    void batchIndexesItsRecordsAtTheEnd();
    void buildStopsAndGoesOn();
    void textsBehindANulAreFound();
    void dropLeavesTheScan();
    void randomTextsGiveTheScansAnswers();

private:
    QString create(const QString &name, const QList<LiteratureRecord> &records);
    // The numbers that the finds of criteria visit, and the numbers of the filter by it.
    static QList<qint32> finds(RecordStore &store, const QString &criteria);
    static QList<qint32> filtered(RecordStore &store, const QString &criteria);
    QTemporaryDir m_dir;
};

namespace {

LiteratureRecord makeRecord(const QString &title, const QString &keywords = QString(),
                            const QString &author = QString())
{
    LiteratureRecord r;
    r[Field::Title] = title;
    r[Field::Keywords] = keywords;
    r[Field::Author] = author;
    return r;
}

} // namespace

void TstSearchIndex::init()
{
    QVERIFY(m_dir.isValid());
}

QString TstSearchIndex::create(const QString &name, const QList<LiteratureRecord> &records)
{
    const QString path = m_dir.filePath(name);
    QFile::remove(path);
    if (!LibraryFile::create(path, nullptr))
        return QString();
    RecordStore store;
    if (!store.bind(path))
        return QString();
    RecordStore::Batch batch(store);
    for (const LiteratureRecord &r : records)
        store.insertRecord(r);
    return path;
}

QList<qint32> TstSearchIndex::finds(RecordStore &store, const QString &criteria)
{
    QList<qint32> seen;
    for (bool hit = store.findFirst(criteria); hit; hit = store.findNext(criteria))
        seen << store.currentPNum();
    return seen;
}

QList<qint32> TstSearchIndex::filtered(RecordStore &store, const QString &criteria)
{
    const std::optional<Criteria> parsed = Criteria::parse(criteria);
    if (!parsed || !store.applyFilter(*parsed))
        return {-1};
    const std::vector<qint32> &numbers = store.recordNumbers();
    QList<qint32> set(numbers.begin(), numbers.end());
    store.refresh();
    return set;
}

void TstSearchIndex::queries_data()
{
    QTest::addColumn<QString>("criteria");
    QTest::addColumn<QString>("query");
    QTest::newRow("one field") << "[Title] like '*Apop*'"
                               << R"(("apo" AND "pop"))";
    QTest::newRow("three characters") << "[Title] like 'p53*'"
                                      << R"("p53")";
    QTest::newRow("too short") << "[Title] like '*p5*'"
                               << "";
    QTest::newRow("wildcards split runs") << "[Title] like '*ab?cd#efg*'"
                                          << R"("efg")";
    QTest::newRow("a set splits runs") << "[Title] like 'abc[xyz]def'"
                                       << R"("abc" AND "def")";
    QTest::newRow("beyond ASCII splits runs") << "[Title] like '*Müller*'"
                                              << R"(("lle" AND "ler"))";
    QTest::newRow("quote in a run") << R"([Title] like '*a"bc*')"
                                    << R"(("a""b" AND """bc"))";
    // Joined fields: a run may cross the join, and a trigram across it is in no field. Cut
    // after "ab" or "abc" it keeps "cde" whole, cut after "abcd" or "abcde" it keeps "abc".
    QTest::newRow("two fields") << "[Title] & [Keywords] like '*abcde*'"
                                << R"(("abc" OR "cde"))";
    QTest::newRow("too short to cross") << "[Title] & [Keywords] like '*abcd*'"
                                        << "";
    QTest::newRow("three fields") << "[Author] & [Title] & [Keywords] like '*abcdefg*'"
                                  << R"(("abc" OR "cde" OR "efg"))";
    QTest::newRow("not is left to the check") << "[Title] like '*abc*' and not [Title] like '*xyz*'"
                                              << R"(("abc"))";
    QTest::newRow("or needs every part") << "[Title] like '*abc*' or [Title] like '*x*'"
                                         << "";
    QTest::newRow("or of two") << "[Title] like '*abc*' or [Title] like '*xyz*'"
                               << R"(("abc") OR ("xyz"))";
    QTest::newRow("comparison") << "[Year] = '1994'"
                                << "";
    QTest::newRow("the abstract is not in the index") << "[Title] & [Abstract] like '*abcdef*'"
                                                      << "";
    QTest::newRow("number") << "PNum like '123*'"
                            << "";
    QTest::newRow("does not parse") << "[Title] like '"
                                    << "";
}

void TstSearchIndex::queries()
{
    QFETCH(QString, criteria);
    QFETCH(QString, query);
    QCOMPARE(TrigramQuery::forCriteria(criteria), query);
}

// The index folds letter case as the like operator does for every character that folds into
// ASCII; the query leaves all other characters out, so these two are what must agree.
void TstSearchIndex::onlyTwoCharactersFoldIntoAscii()
{
    QList<uint> found;
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c)
        if (QChar::toCaseFolded(c) < 0x80)
            found << uint(c);
    QCOMPARE(found, (QList<uint>{0x17F, 0x212A}));
    const QString path = create("fold.mdb", {makeRecord(QStringLiteral("po") + QChar(0x17F) + QStringLiteral("t")),
                                             makeRecord(QChar(0x212A) + QStringLiteral("elvin"))});
    RecordStore store;
    QVERIFY(store.bind(path));
    QCOMPARE(store.buildSearchIndex({}), SearchIndex::Result::Built);
    QVERIFY(store.searchIndexReady());
    QCOMPARE(finds(store, "[Title] like '*POST*'"), QList<qint32>{1});
    QCOMPARE(finds(store, "[Title] like 'kelv*'"), QList<qint32>{2});
}

void TstSearchIndex::keptInStepWithTheRecords()
{
    const QString path = create("step.mdb", {makeRecord("Apoptosis in liver", "p53"), makeRecord("Cell cycle")});
    RecordStore store;
    QVERIFY(store.bind(path));
    QVERIFY(!store.searchIndexReady());
    QCOMPARE(store.buildSearchIndex({}), SearchIndex::Result::Built);
    QVERIFY(SearchIndex::sizeInBytes(store.database()) > 0);
    const QString criteria = "[Title] & [Keywords] like '*apoptosis*'";
    QCOMPARE(finds(store, criteria), QList<qint32>{1});
    // Added, changed and deleted records: the index follows in the same transactions.
    const qint32 added = store.insertRecord(makeRecord("More apoptosis"));
    LiteratureRecord changed = makeRecord("Cell death", "APOPTOSIS");
    changed.pnum = 2;
    QVERIFY(store.updateRecord(changed));
    QCOMPARE(finds(store, criteria), (QList<qint32>{1, 2, added}));
    QVERIFY(store.findNumber(1));
    QVERIFY(store.deleteCurrent());
    QCOMPARE(finds(store, criteria), (QList<qint32>{2, added}));
    QCOMPARE(filtered(store, criteria), (QList<qint32>{2, added}));
    // The index still holds only what the records hold.
    QVERIFY(store.database().exec(QStringLiteral("INSERT INTO SearchIndex(SearchIndex) VALUES('integrity-check')")));
    // Reopened, the library uses its index again.
    store.unbind();
    QVERIFY(store.bind(path));
    QVERIFY(store.searchIndexReady());
    QCOMPARE(finds(store, criteria), (QList<qint32>{2, added}));
}

void TstSearchIndex::batchIndexesItsRecordsAtTheEnd()
{
    const QString path =
        create("batch.mdb", {makeRecord("Apoptosis in liver"), makeRecord("Cell cycle"), makeRecord("apoptosis")});
    RecordStore store;
    QVERIFY(store.bind(path));
    QCOMPARE(store.buildSearchIndex({}), SearchIndex::Result::Built);
    const QString criteria = "[Title] like '*apoptosis*'";
    QList<qint32> during;
    qint32 added = 0;
    {
        RecordStore::Batch batch(store);
        // Records before the batch are still kept in step one by one; the new ones, changed
        // and deleted within the batch, are indexed as they stand at its end.
        LiteratureRecord changed = makeRecord("Cell death by apoptosis");
        changed.pnum = 2;
        QVERIFY(store.updateRecord(changed));
        QVERIFY(store.deleteRecords({3}) == 1);
        added = store.insertRecord(makeRecord("more apoptosis"));
        const qint32 gone = store.insertRecord(makeRecord("apoptosis, deleted again"));
        LiteratureRecord late = makeRecord("late apoptosis");
        late.pnum = store.insertRecord(makeRecord("nothing yet"));
        QVERIFY(store.updateRecord(late));
        QVERIFY(store.deleteRecords({gone}) == 1);
        // A search within the batch reads the records, not the index.
        QVERIFY(!store.searchIndexReady());
        during = finds(store, criteria);
        QCOMPARE(during, (QList<qint32>{1, 2, added, late.pnum}));
    }
    QVERIFY(store.searchIndexReady());
    QCOMPARE(finds(store, criteria), during);
    QCOMPARE(filtered(store, criteria), during);
    QVERIFY(store.database().exec(QStringLiteral("INSERT INTO SearchIndex(SearchIndex) VALUES('integrity-check')")));
    // Reopened, the index is complete and answers alone.
    store.unbind();
    QVERIFY(store.bind(path));
    QVERIFY(store.searchIndexReady());
    QCOMPARE(finds(store, criteria), during);
}

void TstSearchIndex::buildStopsAndGoesOn()
{
    QList<LiteratureRecord> records;
    for (int i = 0; i < 1000; ++i)
        records << makeRecord(i % 7 ? QStringLiteral("Title %1").arg(i) : QStringLiteral("apoptosis %1").arg(i));
    const QString path = create("stop.mdb", records);
    RecordStore store;
    QVERIFY(store.bind(path));
    const QString criteria = "[Title] like '*apoptosis*'";
    const QList<qint32> scan = finds(store, criteria);
    QCOMPARE(scan.size(), 143);
    // Stopped after the first chunk: the part built is kept, and searches scan meanwhile.
    int steps = 0;
    QCOMPARE(store.buildSearchIndex([&](int) { return steps++ < 1; }), SearchIndex::Result::Stopped);
    QVERIFY(SearchIndex::exists(store.database()));
    QVERIFY(!store.searchIndexReady());
    QCOMPARE(finds(store, criteria), scan);
    // Records changed before and after the part built, then the build goes on to the end.
    LiteratureRecord first = makeRecord("apoptosis again");
    first.pnum = 2;
    QVERIFY(store.updateRecord(first));
    LiteratureRecord late = makeRecord("late apoptosis");
    late.pnum = 900;
    QVERIFY(store.updateRecord(late));
    QList<qint32> expected = scan;
    expected << 2 << 900;
    std::sort(expected.begin(), expected.end());
    // A search running while the index is built gives the scan's answers.
    QList<int> percents;
    QList<qint32> during;
    QCOMPARE(store.buildSearchIndex([&](int percent) {
        percents << percent;
        if (percents.size() == 2)
            during = finds(store, criteria);
        return true;
    }),
             SearchIndex::Result::Built);
    QCOMPARE(during, expected);
    QVERIFY(percents.size() >= 2);
    QVERIFY(std::is_sorted(percents.begin(), percents.end()));
    QVERIFY(store.searchIndexReady());
    QCOMPARE(finds(store, criteria), expected);
    QVERIFY(store.database().exec(QStringLiteral("INSERT INTO SearchIndex(SearchIndex) VALUES('integrity-check')")));
}

// SQLite's trigram index reads a text only up to its first NUL; the like operator reads it
// whole. Records with a NUL before the word, indexed in two sittings and by the triggers, and a
// search text with a NUL, give the scan's answers.
void TstSearchIndex::textsBehindANulAreFound()
{
    const QChar nul(0);
    QList<LiteratureRecord> records;
    for (int i = 0; i < 1000; ++i) {
        QString title = QStringLiteral("Title %1").arg(i);
        if (i % 7 == 0)
            title = QStringLiteral("x") + nul + QStringLiteral("apoptosis %1").arg(i);
        else if (i % 11 == 0)
            title = QStringLiteral("apoptosis") + nul + QStringLiteral(" %1").arg(i);
        records << makeRecord(title);
    }
    const QString path = create("nul.mdb", records);
    RecordStore store;
    QVERIFY(store.bind(path));
    const QStringList criteria{QStringLiteral("[Title] like '*apoptosis*'"),
                               QStringLiteral("[Title] like '*x") + nul + QStringLiteral("apop*'"),
                               QStringLiteral("[Title] like '*apoptosis") + nul + QStringLiteral(" 9*'")};
    // The first sitting indexes the first chunk only.
    int steps = 0;
    QCOMPARE(store.buildSearchIndex([&](int) { return steps++ < 1; }), SearchIndex::Result::Stopped);
    QCOMPARE(store.buildSearchIndex({}), SearchIndex::Result::Built);
    // Written through the triggers: a NUL put before the word, and a record with one deleted.
    LiteratureRecord changed = makeRecord(QStringLiteral("x") + nul + QStringLiteral("apoptosis, late"));
    changed.pnum = 2;
    QVERIFY(store.updateRecord(changed));
    QVERIFY(store.findNumber(8));
    QVERIFY(store.deleteCurrent());
    QList<QList<qint32>> indexed;
    for (const QString &c : criteria)
        indexed << finds(store, c);
    QVERIFY(store.database().exec(QStringLiteral("INSERT INTO SearchIndex(SearchIndex) VALUES('integrity-check')")));
    QVERIFY(store.dropSearchIndex());
    QList<QList<qint32>> scanned;
    for (const QString &c : criteria)
        scanned << finds(store, c);
    QCOMPARE(indexed, scanned);
    QCOMPARE(scanned.at(0).size(), 143 + 78);
    QCOMPARE(scanned.at(1).size(), 143);
    QVERIFY(scanned.at(1).contains(2) && !scanned.at(1).contains(8));
    QCOMPARE(scanned.at(2).size(), 9);
}

void TstSearchIndex::dropLeavesTheScan()
{
    const QString path = create("drop.mdb", {makeRecord("apoptosis"), makeRecord("other"), makeRecord("apoptosis")});
    RecordStore store;
    QVERIFY(store.bind(path));
    QCOMPARE(store.buildSearchIndex({}), SearchIndex::Result::Built);
    const QString criteria = "[Title] like '*apoptosis*'";
    // Dropped while a find stands in the middle of its walk: the walk goes on by the scan.
    QVERIFY(store.findFirst(criteria));
    QVERIFY(store.dropSearchIndex());
    QVERIFY(!SearchIndex::exists(store.database()));
    QVERIFY(store.findNext(criteria));
    QCOMPARE(store.currentPNum(), 3);
    QVERIFY(!store.findNext(criteria));
    // Writes after the drop need no index; dropping twice is harmless.
    QVERIFY(store.insertRecord(makeRecord("apoptosis")) > 0);
    QVERIFY(store.dropSearchIndex());
    QCOMPARE(finds(store, criteria), (QList<qint32>{1, 3, 4}));
    // An index removed by another program behind the store's back: the store scans.
    QCOMPARE(store.buildSearchIndex({}), SearchIndex::Result::Built);
    {
        SqliteDatabase other;
        QCoreApplication::processEvents(); // the store lets go of its read lock
        QVERIFY(other.open(path, SqliteDatabase::Mode::ReadWrite));
        QVERIFY(SearchIndex::drop(other));
    }
    QCOMPARE(finds(store, criteria), (QList<qint32>{1, 3, 4}));
    QCOMPARE(filtered(store, criteria), (QList<qint32>{1, 3, 4}));
    QVERIFY(!store.searchIndexReady());
}

// Random records and random like patterns made of their own pieces: the finds and the filter
// give the same numbers with the index as without it.
void TstSearchIndex::randomTextsGiveTheScansAnswers()
{
    QRandomGenerator random(20);
    const QStringList pieces{
        "apo", "ptosis", "P53", "cell", " ", "-", "x", "é", "ÄB", QString(QChar(0x17F)), "K", QString(QChar(0x212A)),
        "ab",  "c",      "abc", "ss",   "%", "_", "'", "\""};
    auto text = [&](int most) {
        QString t;
        const int n = int(random.bounded(most + 1));
        for (int i = 0; i < n; ++i)
            t += pieces.at(int(random.bounded(qsizetype(pieces.size()))));
        return t;
    };
    QList<LiteratureRecord> records;
    for (int i = 0; i < 150; ++i) {
        records << makeRecord(text(6), text(4), text(3));
        records.back()[Field::Abstract] = text(3);
    }
    const QString path = create("random.mdb", records);
    RecordStore scan;
    QVERIFY(scan.bind(path, nullptr, true));
    const QString copy = m_dir.filePath("random-indexed.mdb");
    QFile::remove(copy);
    QVERIFY(QFile::copy(path, copy));
    RecordStore indexed;
    QVERIFY(indexed.bind(copy));
    QCOMPARE(indexed.buildSearchIndex({}), SearchIndex::Result::Built);
    const QStringList fields{"[Title]",
                             "[Keywords]",
                             "[Author]",
                             "[Title] & [Keywords]",
                             "[Author] & [Title] & [Keywords]",
                             "[Keywords] & [Abstract]"};
    const QStringList wild{"*", "?", "#", "[a-c]", "[!x]", ""};
    int narrowed = 0;
    for (int i = 0; i < 400; ++i) {
        QString pattern = wild.at(int(random.bounded(qsizetype(wild.size()))));
        for (int k = int(random.bounded(3)) + 1; k > 0; --k)
            pattern += text(3) + wild.at(int(random.bounded(qsizetype(wild.size()))));
        pattern.replace(u'\'', QStringLiteral("''"));
        QString criteria = fields.at(int(random.bounded(qsizetype(fields.size())))) + " like '" + pattern + "'";
        if (random.bounded(4) == 0)
            criteria += " and not [Title] like '*" + text(2).replace(u'\'', QStringLiteral("''")) + "*'";
        if (!TrigramQuery::forCriteria(criteria).isEmpty())
            ++narrowed;
        const QList<qint32> expected = finds(scan, criteria);
        QCOMPARE(finds(indexed, criteria), expected);
        QCOMPARE(filtered(indexed, criteria), filtered(scan, criteria));
    }
    QVERIFY(narrowed > 100);
}

QTEST_GUILESS_MAIN(TstSearchIndex)
#include "tst_searchindex.moc"
