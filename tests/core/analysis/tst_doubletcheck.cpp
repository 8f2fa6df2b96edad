/*
 * Runs DoubletCheck against a real library file in a temporary folder and compares what it leaves
 * behind with hand-worked results. init() builds a fresh folder, store, found list, status model
 * and scripted port, and a check on top of them. A test that needs records calls open() first,
 * sets the boxes if the initial ones do not suit, and then calls checkDoublets(). The outcome is
 * read from four places: the returned group count, the found list through entries(), the stop and
 * break flags of the status model, and the calls recorded by the port. DoubletKey is also tested
 * alone, since it needs no library.
 */
#include "analysis/DoubletCheck.h"
#include "base/ScriptedPort.h"
#include "base/StatusModel.h"
#include "library/LibraryFile.h"
#include "library/RecordStore.h"
#include "search/FoundList.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace zitavo;

namespace {
// A record by its six checked fields: Author, Title, Source, Issue, Year, Page.
LiteratureRecord rec(const QString &source, const QString &issue, const QString &year, const QString &page,
                     const QString &author = QString(), const QString &title = QString())
{
    // The arguments do not follow box order: the four fields a record needs to take part come
    // first, while author and title come last and stay empty unless a test uses them.
    LiteratureRecord r;
    r[Field::Author] = author;
    r[Field::Title] = title;
    r[Field::Source] = source;
    r[Field::Issue] = issue;
    r[Field::Year] = year;
    r[Field::Page] = page;
    return r;
}

using Boxes = DoubletKey::Boxes;
// In box order, so Source, Issue and Year are on. panelAndBoxes() checks that a new DoubletCheck
// starts with this same set.
const Boxes kInitialBoxes{false, false, true, true, true, false};
} // namespace

using Records = QList<LiteratureRecord>;
// A found-list entry as "text:PNum", in list order.
using Entries = QStringList;
// The data table of groups() finds its column types through the metatype system, so Boxes has to
// be known there before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(Boxes)

// The doublet check: which records take part, the key of the chosen fields matched whole and
// exactly, the found-list entries of each group, the group count, and the walk's protocol.
class TstDoubletCheck : public QObject {
    Q_OBJECT
private slots:
    void init();
    void keyOfChosenFields();
    void groups_data();
    void groups();
    void manyKeysAreAllRemembered();
    void bytesThatAreNoUtf8MatchAsTheirText();
    void filteredRecordsTakeNoPart();
    void walkProtocol();
    void breakEndsTheWalk();
    void emptyLibraryCountsZero();
    void panelAndBoxes();

private:
    // Returns false on the first step that fails, so callers wrap it in QVERIFY to stop before
    // checking an incomplete library.
    bool open(const Records &records);
    Entries entries() const;

    // Members are destroyed from the bottom up: the check goes before the objects it was built on,
    // and the store goes before the folder that holds its file. Keep this order when adding
    // members.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedPort> m_port;
    std::unique_ptr<StatusModel> m_status;
    std::unique_ptr<RecordStore> m_store;
    std::unique_ptr<FoundList> m_found;
    std::unique_ptr<DoubletCheck> m_check;
};

// Qt Test calls this before each test function and each data row, so no row sees the records,
// found entries or recorded calls of the one before.
void TstDoubletCheck::init()
{
    // The old check and store go first, because assigning m_dir deletes the previous folder, and
    // the store would still be bound to a file in it.
    m_check.reset();
    m_store.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    m_port = std::make_unique<ScriptedPort>();
    m_status = std::make_unique<StatusModel>();
    m_store = std::make_unique<RecordStore>();
    m_found = std::make_unique<FoundList>();
    m_check = std::make_unique<DoubletCheck>(*m_store, *m_found, *m_status, *m_port);
}

// A new library with the records (PNums 1, 2, ...), bound, first record current.
bool TstDoubletCheck::open(const Records &records)
{
    const QString path = m_dir->filePath(QStringLiteral("doublets.mdb"));
    if (!LibraryFile::create(path, nullptr) || !m_store->bind(path))
        return false;
    {
        // The inner block destroys the batch before refresh() runs. An early return on a failed
        // insert ends it as well.
        RecordStore::Batch batch(*m_store);
        for (const LiteratureRecord &r : records)
            if (m_store->insertRecord(r) <= 0)
                return false;
    }
    return m_store->refresh();
}

Entries TstDoubletCheck::entries() const
{
    // The key has no separators, so "Nature121990:2" is Source Nature, Issue 12 and Year 1990 of
    // the record with PNum 2.
    Entries list;
    for (const FoundList::Entry &e : m_found->entries())
        list << QStringLiteral("%1:%2").arg(e.text).arg(e.pnum);
    return list;
}

void TstDoubletCheck::keyOfChosenFields()
{
    // build() answers two things: its return value says whether the record takes part, and key
    // receives the chosen fields joined without a separator, here "Nature" + "12(3)" + "1990".
    const LiteratureRecord r = rec("Nature", "12(3)", "1990", "1-5", "Smith, J.", "On cells");
    QString key;
    QVERIFY(DoubletKey(kInitialBoxes).build(r, key));
    QCOMPARE(key, QStringLiteral("Nature12(3)1990"));
    // Box order, not the table's: Issue before Year.
    QVERIFY(DoubletKey({true, true, false, true, true, true}).build(r, key));
    QCOMPARE(key, QStringLiteral("Smith, J.On cells12(3)19901-5"));
    // Empty braces turn all six boxes off. The record still takes part, and the key text of the
    // call before is replaced by an empty one.
    QVERIFY(DoubletKey({}).build(r, key));
    QCOMPARE(key, QString());
    // fields() names what has to be read, not just what forms the key: the ticked Author, plus the
    // four fields that decide about taking part.
    QCOMPARE(DoubletKey({true, false, false, false, false, false}).fields(),
             (QList<Field>{Field::Author, Field::Source, Field::Issue, Field::Year, Field::Page}));
    // Only Source, Issue, Year and Page decide who takes part, whatever the boxes.
    QVERIFY(!DoubletKey({true, true, true, true, true, false}).build(rec("Nature", "12", "1990", ""), key));
    QVERIFY(!DoubletKey({true, true, false, false, false, false}).build(rec("", "12", "1990", "1"), key));
    // A single blank counts as filled, so the values are not trimmed before the test for empty.
    QVERIFY(DoubletKey(kInitialBoxes).build(rec(" ", " ", " ", " "), key));
}

// Each row gives the records, the boxes, the expected entries in exact order and the number of
// groups. PNums follow the order of the records, starting at 1.
void TstDoubletCheck::groups_data()
{
    QTest::addColumn<Records>("records");
    QTest::addColumn<Boxes>("boxes");
    QTest::addColumn<Entries>("expected");
    QTest::addColumn<int>("count");

    QTest::newRow("two articles of one issue")
        << Records{rec("Nature", "12", "1990", "1-5"), rec("Nature", "12", "1990", "6-9")} << kInitialBoxes
        << Entries{"Nature121990:2", "Nature121990:1"} << 1;
    // When the second record matches the first, both are listed, the later one on top; the third
    // then adds only itself. The count stays 1 because it counts groups, not records.
    QTest::newRow("three records, one group")
        << Records{rec("Cell", "4", "1991", "1"), rec("Cell", "4", "1991", "2"), rec("Cell", "4", "1991", "3")}
        << kInitialBoxes << Entries{"Cell41991:2", "Cell41991:1", "Cell41991:3"} << 1;
    // The walk completes the Nature pair at record 3 and the Cell pair at record 4, yet Cell is
    // listed first. Blood occurs once and gets no entry.
    QTest::newRow("groups sorted by key")
        << Records{rec("Nature", "1", "1990", "1"), rec("Cell", "1", "1990", "1"), rec("Nature", "1", "1990", "2"),
                   rec("Cell", "1", "1990", "2"), rec("Blood", "1", "1990", "1")}
        << kInitialBoxes << Entries{"Cell11990:4", "Cell11990:2", "Nature11990:3", "Nature11990:1"} << 2;
    // Record 1 lacks a page and record 3 a year, so record 2 is left alone with nothing to match,
    // even though all keys would be empty.
    QTest::newRow("a record without a page never takes part")
        << Records{rec("Nature", "12", "1990", ""), rec("Nature", "12", "1990", "6"), rec("Nature", "12", "", "6")}
        << Boxes{} << Entries{} << 0;
    // Record 1 has no issue and drops out. The other three share the empty key, so "the first" is
    // record 2 and the entries have no text before the colon.
    QTest::newRow("no box on: every record that takes part matches the first")
        << Records{rec("Cell", "", "1990", "1"), rec("Nature", "1", "1990", "1"), rec("Blood", "2", "1991", "7"),
                   rec("Cell", "3", "1992", "9")}
        << Boxes{} << Entries{":3", ":2", ":4"} << 1;
    QTest::newRow("letter case counts") << Records{rec("Nature", "12", "1990", "1"), rec("NATURE", "12", "1990", "1")}
                                        << kInitialBoxes << Entries{} << 0;
    QTest::newRow("blanks count") << Records{rec("Nature", "12", "1990", "1"), rec("Nature ", "12", "1990", "1")}
                                  << kInitialBoxes << Entries{} << 0;
    // A key is never found inside a longer one, nor inside a record number.
    QTest::newRow("Cell is not J Cell") << Records{rec("J Cell", "5", "1990", "1"), rec("Cell", "5", "1990", "2")}
                                        << kInitialBoxes << Entries{} << 0;
    // Only Page forms the key: "x" for record 1 and "1" for record 2. That "1" is also the PNum of
    // record 1 and must not be taken for a match.
    QTest::newRow("a key that is a stored number")
        << Records{rec("Cell", "5", "1990", "x"), rec("Cell", "5", "1990", "1")}
        << Boxes{false, false, false, false, false, true} << Entries{} << 0;
    // Source, Issue and Year differ but are not ticked, so records 1 and 2 match. The capital C in
    // the third title keeps it out.
    QTest::newRow("authors and title") << Records{rec("A", "1", "1990", "1", "Smith", "On cells"),
                                                  rec("B", "2", "1991", "2", "Smith", "On cells"),
                                                  rec("C", "3", "1992", "3", "Smith", "On Cells")}
                                       << Boxes{true, true, false, false, false, false}
                                       << Entries{"SmithOn cells:2", "SmithOn cells:1"} << 1;
}

void TstDoubletCheck::groups()
{
    QFETCH(Records, records);
    QFETCH(Boxes, boxes);
    QFETCH(Entries, expected);
    QFETCH(int, count);
    QVERIFY(open(records));
    // Sets all six boxes, because a new check starts with three of them on and a row may want them
    // off.
    for (int i = 0; i < DoubletKey::kBoxCount; ++i)
        m_check->setBoxChecked(i, boxes[size_t(i)]);
    const DoubletCheck::Outcome outcome = m_check->checkDoublets();
    QCOMPARE(entries(), expected);
    QCOMPARE(outcome.groups, count);
    QVERIFY(!outcome.broken);
    // The number in the message is the group count, so the row with three records in one group
    // also expects 1.
    QCOMPARE(m_port->messageTexts(), QStringList{QStringLiteral(" %1 records might be doublets").arg(count)});
}

void TstDoubletCheck::manyKeysAreAllRemembered()
{
    // Far more key text than any fixed store would hold: the last record's doublet is found.
    Records records;
    for (int i = 0; i < 20000; ++i)
        records << rec(QStringLiteral("Journal of Experimental Results, Volume of the Year %1").arg(i), "1", "1990",
                       "1");
    // Gets PNum 20001 and repeats the source of record 20000. Only the page differs, and Page is
    // not ticked, so the keys are equal.
    records << rec(records.last()[Field::Source], "1", "1990", "2");
    QVERIFY(open(records));
    QCOMPARE(m_check->checkDoublets().groups, 1);
    QCOMPARE(m_found->pnums(), (QList<qint32>{20001, 20000}));
}

// A library written by another program may hold bytes that are no UTF-8: they read as the
// replacement character, and keys match as those texts do.
void TstDoubletCheck::bytesThatAreNoUtf8MatchAsTheirText()
{
    // Records 1 to 3 are placeholders whose sources are overwritten below. Records 4 and 5 form a
    // proper pair to compare with.
    QVERIFY(open({rec("a", "12", "1990", "1"), rec("b", "12", "1990", "2"), rec("c", "12", "1990", "3"),
                  rec("M\u00fcller", "12", "1990", "4"), rec("M\u00fcller", "12", "1990", "5")}));
    // 0xFF and 0xFE are never part of UTF-8; "M\xc3" ends in the middle of a character.
    QVERIFY(m_store->database().exec(
        QStringLiteral("UPDATE Literature SET Source = CAST(X'4EFF' AS TEXT) WHERE PNum = 1;"
                       "UPDATE Literature SET Source = CAST(X'4EFE' AS TEXT) WHERE PNum = 2;"
                       "UPDATE Literature SET Source = CAST(X'4DC3' AS TEXT) WHERE PNum = 3;")));
    // The rows were changed by plain SQL behind the store, so it has to read them again before the
    // walk.
    QVERIFY(m_store->refresh());
    QCOMPARE(m_check->checkDoublets().groups, 2);
    // 4E FF and 4E FE both read as N plus the replacement character and match. 4D C3 reads as M
    // plus that character and stays alone, although the bytes of "Mü" also begin with 4D C3.
    QCOMPARE(entries(), (Entries{QStringLiteral("M\u00fcller121990:5"), QStringLiteral("M\u00fcller121990:4"),
                                 QStringLiteral("N\ufffd121990:2"), QStringLiteral("N\ufffd121990:1")}));
}

void TstDoubletCheck::filteredRecordsTakeNoPart()
{
    // The filter leaves records 2 and 3. If record 1 took part as well, the list would be 2, 1, 3
    // instead of 3, 2.
    QVERIFY(open({rec("Nature", "1", "1990", "1"), rec("Nature", "1", "1990", "2"), rec("Nature", "1", "1990", "3")}));
    QVERIFY(m_store->applyFilter(*Criteria::parse(QStringLiteral("PNum > 1"))));
    QCOMPARE(m_check->checkDoublets().groups, 1);
    QCOMPARE(m_found->pnums(), (QList<qint32>{3, 2}));
    QVERIFY(m_store->isFiltered());
}

void TstDoubletCheck::walkProtocol()
{
    QVERIFY(open({rec("Nature", "1", "1990", "1"), rec("Nature", "1", "1990", "2"), rec("Cell", "1", "1990", "2")}));
    // The check has to replace this entry: the list compared below holds the new pair and nothing
    // else.
    m_found->add(QStringLiteral("an earlier search"), 3);
    // Moves away from the first record, so that currentPNum() being 1 afterwards shows that the
    // check went back there.
    QVERIFY(m_store->findNumber(3));
    m_check->showPanel();
    // The spies are attached after the setup, so they count only what checkDoublets() itself
    // sends.
    QSignalSpy tabs(m_check.get(), &DoubletCheck::registerTabRequested);
    QSignalSpy stopPanel(m_status.get(), &StatusModel::stopPanelVisibleChanged);
    int stopShownAtEvents = 0;
    // Adds 1 each time events are processed while the stop panel is shown. The lambda refers to a
    // local variable, so it must not be called after this test; init() gives the next one a new
    // port.
    m_port->setOnProcessEvents([&] { stopShownAtEvents += m_status->stopPanelVisible(); });

    QCOMPARE(m_check->checkDoublets().groups, 1);
    QVERIFY(!m_check->isPanelVisible());
    QCOMPARE(tabs.size(), 1);
    QCOMPARE(tabs.at(0).at(0).toInt(), 4);
    QVERIFY(stopShownAtEvents > 0);
    // Two changes: the panel is shown once for the walk and hidden once after it.
    QCOMPARE(stopPanel.size(), 2);
    QVERIFY(!m_status->stopPanelVisible());
    QCOMPARE(m_found->pnums(), (QList<qint32>{2, 1}));
    QCOMPARE(m_store->currentPNum(), 1);
    QCOMPARE(m_check->doubletCount(), 1);
    // The beep, then the count; the pointer is back before the message.
    const QList<ScriptedPort::Call> &calls = m_port->calls();
    // The calls are indexed from the end, so the test does not depend on how many calls the walk
    // itself makes.
    QCOMPARE(calls.last().kind, ScriptedPort::Call::Kind::Message);
    QCOMPARE(calls.last().title, QStringLiteral("Hey!"));
    QCOMPARE(calls.last().text, QStringLiteral(" 1 records might be doublets"));
    QCOMPARE(calls.last().buttons, Buttons::Ok);
    QCOMPARE(calls.at(calls.size() - 2).kind, ScriptedPort::Call::Kind::Beep);
    QCOMPARE(calls.at(calls.size() - 3).kind, ScriptedPort::Call::Kind::Busy);
    QVERIFY(!calls.at(calls.size() - 3).busy);
}

void TstDoubletCheck::breakEndsTheWalk()
{
    QVERIFY(open({rec("Nature", "1", "1990", "1"), rec("Nature", "1", "1990", "2"), rec("Nature", "1", "1990", "3")}));
    QVERIFY(m_store->findNumber(2));
    // Requests a break whenever events are processed. All three records share one key, so an
    // unbroken walk would count 1 group where this one reports 0.
    m_port->setOnProcessEvents([this] { m_status->setBreakRequested(true); });
    const DoubletCheck::Outcome outcome = m_check->checkDoublets();
    QVERIFY(outcome.broken);
    QCOMPARE(outcome.groups, 0);
    // The check clears the request itself; the normal run at the end of this test relies on that.
    QVERIFY(!m_status->breakRequested());
    QVERIFY(!m_status->stopPanelVisible());
    QCOMPARE(m_store->currentPNum(), 1);
    QCOMPARE(m_port->messageTexts(), QStringList{QStringLiteral(" 0 records might be doublets")});
    QCOMPARE(m_port->beeps(), 1);
    // The next check runs normally.
    m_port->setOnProcessEvents({});
    QCOMPARE(m_check->checkDoublets().groups, 1);
}

void TstDoubletCheck::emptyLibraryCountsZero()
{
    // A bound library without records is valid: the walk has nothing to visit, but the message
    // still appears, with 0.
    QVERIFY(open({}));
    QCOMPARE(m_store->recordCount(), 0);
    QCOMPARE(m_check->checkDoublets().groups, 0);
    QCOMPARE(m_port->messageTexts(), QStringList{QStringLiteral(" 0 records might be doublets")});
    QVERIFY(!m_status->stopPanelVisible());
}

void TstDoubletCheck::panelAndBoxes()
{
    for (int i = 0; i < DoubletKey::kBoxCount; ++i)
        QCOMPARE(m_check->isBoxChecked(i), i >= 2 && i <= 4);
    QCOMPARE(DoubletKey::boxField(0), Field::Author);
    QCOMPARE(DoubletKey::boxField(3), Field::Issue);
    QCOMPARE(DoubletKey::boxField(5), Field::Page);
    QSignalSpy boxes(m_check.get(), &DoubletCheck::boxCheckedChanged);
    // Three calls, one signal: setting a box to the value it has is silent, and index 9, beyond
    // the last box, is ignored and reads as unchecked.
    m_check->setBoxChecked(5, true);
    m_check->setBoxChecked(5, true);
    m_check->setBoxChecked(9, true);
    QCOMPARE(boxes.size(), 1);
    QVERIFY(m_check->isBoxChecked(5));
    QVERIFY(!m_check->isBoxChecked(9));
    QSignalSpy panel(m_check.get(), &DoubletCheck::panelVisibleChanged);
    m_check->showPanel();
    m_check->showPanel();
    m_check->hidePanel();
    m_check->hidePanel();
    // Showing and then hiding can change the state at most twice, so three signals mean that a
    // call which changes nothing can still signal here, unlike with the boxes.
    QCOMPARE(panel.size(), 3);
    QVERIFY(!m_check->isPanelVisible());
}

// Runs on a QCoreApplication, so no display is needed. The .moc include has to follow because a
// class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TstDoubletCheck)
#include "tst_doubletcheck.moc"
