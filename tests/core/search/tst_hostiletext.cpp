/*
 * Runs each text of one shared table through search, filter and replace, with a fresh library for
 * each row. prepare() lets CriteriaEvaluator decide in memory whether the criteria are valid and
 * which records they select, and the controller working on the store has to agree. At the end
 * verifyTableIntact() compares the stored table with Case::records, which the replace test first
 * brings to the expected new texts.
 */
#include "SearchFixture.h"
#include "library/CriteriaEvaluator.h"
#include "search/SearchCriteriaBuilder.h"
#include "search/SearchMessages.h"
#include "search/TextReplacer.h"

#include <QtTest>

using namespace zitavo;
using namespace zitavo::test;

// Hostile search texts through the search, the filter and "Replace all" over a real library:
// each gives the failure message or the records that the criteria select in memory, and the
// table comes out whole, holding what it held (or exactly the replacements).
class TstHostileText : public QObject {
    Q_OBJECT
private slots:
    void searchFindsWhatTheCriteriaSelect_data() { addHostileTexts(); }
    void searchFindsWhatTheCriteriaSelect();
    void filterBindsWhatTheCriteriaSelect_data() { addHostileTexts(); }
    void filterBindsWhatTheCriteriaSelect();
    void replaceChangesOnlyWhatTheCriteriaSelect_data() { addHostileTexts(); }
    void replaceChangesOnlyWhatTheCriteriaSelect();

private:
    struct Case {
        // What the table should hold at the end of the test, with the PNums filled in by
        // prepare().
        QList<LiteratureRecord> records;
        QString text;
        QList<qint32> expected; // empty also when the text is refused
        bool valid = false;
    };
    static void addHostileTexts();
    // The library opened and the search window filled with the row's text.
    static bool prepare(SearchFixture &f, Case &c);
    static void verifyTableIntact(SearchFixture &f, const QList<LiteratureRecord> &records);
};

namespace {

const QStringList kFields{u"Title"_qs, u"Keywords"_qs, u"Abstract"_qs};

QString megabyte()
{
    // 1 << 20 is 1048576 characters.
    return QString(1 << 20, u'x');
}

// Each hostile text also stands in some record, so that the valid ones have something to find.
QList<LiteratureRecord> library()
{
    LiteratureRecord big = record(u"big"_qs);
    // The closing y makes the field longer than the search text, so it is found as a part of the
    // field and not as the whole.
    big[Field::Abstract] = megabyte() + u"y"_qs;
    // The order matters: the records get PNum 1 to 6 as they stand here, and prepare() numbers its
    // copies the same way.
    return {record(u"'; DROP TABLE Literature; --"_qs),
            record(u"Rock ] or 1=1 or [ roll"_qs),
            record(u"a * b"_qs, u"STAR"_qs),
            record(u"plain"_qs, u"APOPTOSIS"_qs),
            record(u"["_qs + QString(9999, u']')),
            big};
}

} // namespace

// The rows state no expected result, since prepare() works it out. A new text therefore needs only
// its row, and a record in library() if it should find something.
void TstHostileText::addHostileTexts()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("injection") << u"'; DROP TABLE Literature; --"_qs;
    // If this were read as criteria and not as text, the term 1=1 would hold for all records.
    QTest::newRow("always true") << u"] or 1=1 or ["_qs;
    QTest::newRow("star") << u"*"_qs;
    // Brackets nested 10000 deep, so a parser that calls itself once per level would go as deep.
    QTest::newRow("nested brackets") << QString(10000, u'[') + QString(10000, u']');
    QTest::newRow("open brackets") << QString(10000, u'[');
    QTest::newRow("nested parentheses") << QString(10000, u'(') + QString(10000, u')');
    QTest::newRow("megabyte") << megabyte();
    QTest::newRow("operator words") << u"plain or not and or"_qs;
}

bool TstHostileText::prepare(SearchFixture &f, Case &c)
{
    QFETCH(QString, text);
    c.records = library();
    c.text = text;
    if (!f.open(c.records))
        return false;
    for (int i = 0; i < c.records.size(); ++i)
        c.records[i].pnum = i + 1;
    CriteriaEvaluator evaluator;
    // The fields and the inclusive flag must be the same as those choose() sets below, where
    // inclusive is true by default. Otherwise the evaluator and the search would answer different
    // questions.
    c.valid = evaluator.setCriteria(buildSearchCriteria(kFields, true, text));
    // The records are visited by rising PNum, so the expected list is sorted, as the comparisons
    // in the tests need.
    for (const LiteratureRecord &r : std::as_const(c.records))
        if (evaluator.matches(r))
            c.expected.append(r.pnum);
    f.choose(kFields, text);
    return true;
}

// A failing check in here ends only this helper, but Qt Test still records the failure for the
// running test. That is why the tests call it last.
void TstHostileText::verifyTableIntact(SearchFixture &f, const QList<LiteratureRecord> &records)
{
    SqliteStatement check = f.store.database().prepare(u"PRAGMA integrity_check"_qs);
    QVERIFY(check.step());
    QCOMPARE(check.columnText(0), u"ok"_qs);
    SqliteStatement count = f.store.database().prepare(u"SELECT count(*) FROM Literature"_qs);
    QVERIFY(count.step());
    QCOMPARE(count.columnInt(0), qint64(records.size()));
    for (const LiteratureRecord &expected : records) {
        LiteratureRecord stored;
        QVERIFY(f.store.readRecord(expected.pnum, stored));
        // Fields that were never set are compared too. A null QString equals an empty one, so it
        // does not matter which of the two is read back.
        for (int i = 0; i < kFieldCount; ++i)
            QCOMPARE(stored.fields[size_t(i)], expected.fields[size_t(i)]);
    }
}

void TstHostileText::searchFindsWhatTheCriteriaSelect()
{
    SearchFixture f;
    Case c;
    QVERIFY(prepare(f, c));
    const SearchOutcome outcome = f.search.runSearch();
    if (!c.valid) {
        QCOMPARE(outcome, SearchOutcome::Failed);
        QCOMPARE(f.port.messageTexts(), QStringList{SearchMessages::searchFailed});
    } else {
        QCOMPARE(outcome, c.expected.isEmpty() ? SearchOutcome::NothingFound : SearchOutcome::Found);
        QList<qint32> found = f.search.foundList().pnums();
        // The found list is ordered by title, the expected numbers by PNum.
        std::sort(found.begin(), found.end());
        QCOMPARE(found, c.expected);
    }
    verifyTableIntact(f, c.records);
}

void TstHostileText::filterBindsWhatTheCriteriaSelect()
{
    SearchFixture f;
    Case c;
    QVERIFY(prepare(f, c));
    f.search.toggleFilter();
    if (!c.valid) {
        QCOMPARE(f.port.messageTexts(), QStringList{SearchMessages::searchFailed});
        QVERIFY(!f.search.filterActive());
        // A refused filter must leave all six records bound.
        QCOMPARE(f.store.recordCount(), int(c.records.size()));
    } else {
        QVERIFY(f.search.filterActive());
        QCOMPARE(QList<qint32>(f.store.recordNumbers().begin(), f.store.recordNumbers().end()), c.expected);
        f.search.toggleFilter();
        QVERIFY(!f.search.filterActive());
    }
    verifyTableIntact(f, c.records);
}

void TstHostileText::replaceChangesOnlyWhatTheCriteriaSelect()
{
    SearchFixture f;
    Case c;
    QVERIFY(prepare(f, c));
    f.search.window().setReplaceText(u"R"_qs);
    const SearchOutcome outcome = f.search.replacer().replaceAll();
    if (!c.valid) {
        QCOMPARE(outcome, SearchOutcome::Failed);
        QCOMPARE(f.port.messageTexts(), QStringList{SearchMessages::replaceFailed});
    } else {
        QCOMPARE(outcome, c.expected.isEmpty() ? SearchOutcome::NothingFound : SearchOutcome::Found);
        QCOMPARE(f.search.replacer().foundCount(), int(c.expected.size()));
        // Applies the same replacement in memory to the selected records only. The others keep
        // their old text in the copy, so a stray change in the table shows up in the last check.
        for (LiteratureRecord &r : c.records) {
            if (!c.expected.contains(r.pnum))
                continue;
            for (Field field : {Field::Title, Field::Keywords, Field::Abstract})
                r[field] = TextReplacer::replace(r[field], c.text, u"R"_qs, false).text;
        }
    }
    verifyTableIntact(f, c.records);
}

QTEST_GUILESS_MAIN(TstHostileText)
#include "tst_hostiletext.moc"
