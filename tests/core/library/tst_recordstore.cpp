/*
 * Drives a RecordStore through small throwaway libraries and checks what its form, its position
 * and the file hold after moves, edits, finds, filters, scans and failures. Test libraries come
 * from create(), which fills numbered records whose keywords alternate, or from createWithGaps(),
 * which then removes two of them, so expected numbers can be worked out by hand. A good part of
 * the tests sets a small number chunk, leaving a bound store with a partly read list of record
 * numbers, and checks that results do not depend on how much was read. Whether that list grows
 * further in the background depends on the event loop turning, so the places where a test waits
 * for events are part of what it checks. All files lie in one temporary directory shared by the
 * tests, and a library must be closed before its name is used again.
 */
#include "library/LibraryFile.h"
#include "library/RecordStore.h"
#include "library/SqliteDatabase.h"

#include <functional>
#include <utility>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace zitavo;

namespace {

// Leaves the record number unset, because insertRecord hands out the number and returns it. The
// author is the same in all these records, so tests tell them apart by title and keywords.
LiteratureRecord makeRecord(const QString &title, const QString &keywords = QString())
{
    LiteratureRecord r;
    r[Field::Title] = title;
    r[Field::Keywords] = keywords;
    r[Field::Author] = QStringLiteral("Smith, J.");
    return r;
}

} // namespace

// Qt Test runs the private slots as tests, apart from init(), which it calls before each test
// function and data row, and the slots ending in _data, which supply the rows for the test of the
// same name. A new test has to be declared here to run at all.
class TstRecordStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void schemaIsExact();
    void createRefusesExistingFile();
    void movesAndEof();
    void addNewInsertsWithNextNumber();
    void numbersAreNeverReused();
    void leaveRunsHandlerAndSavesOrDiscards();
    void deleteKeepsPositionForSuccessor();
    void findByNumberAndCriteria();
    void findShowsTheStoredRecord_data();
    void findShowsTheStoredRecord();
    void filterBindsOnlyMatches();
    void filterOffKeepsTheNumbersUnlessTheFileChanged_data();
    void filterOffKeepsTheNumbersUnlessTheFileChanged();
    void idleLoadingWaitsWhileAFilterOrScanWalks();
    void scanVisitsBoundSetInOrder();
    void scanReadingAheadVisitsTheSameRows_data();
    void scanReadingAheadVisitsTheSameRows();
    void tableReaderStopsAtAReadError();
    void everyCharacterComesBack();
    void badFiles_data();
    void badFiles();
    void readOnlyLibraryBrowsesAndReportsSave();
    void batchCommitsFinishedRecords();
    void numbersWhileLoading_data();
    void numbersWhileLoading();
    void numbersLoadWhileIdle();
    void idleLoadingWaitsWhileAFindWalks();
    void findByNumberReadsNoFurther();

private:
    QString create(const QString &name, int records);
    // Ten records without the numbers 3 and 7, with or without the PrimaryKey index.
    QString createWithGaps(bool primaryKey);
    // Lives as long as the test object and takes its files with it when destroyed. Tests share it,
    // so a file name used twice means the same file.
    QTemporaryDir m_dir;
};

// A failed QVERIFY here makes Qt Test skip the test body, so no test goes on to build paths in a
// directory that could not be made.
void TstRecordStore::init()
{
    QVERIFY(m_dir.isValid());
}

// Builds a library with the records 1 to n, titled "Title 1" to "Title n". Odd numbers get the
// keywords "apoptosis; p53" and even ones "cell cycle", which is where the expected hits come
// from: with 5 records a search for apoptosis gives 1, 3 and 5. Returns a null path if the library
// cannot be created.
QString TstRecordStore::create(const QString &name, int records)
{
    const QString path = m_dir.filePath(name);
    // LibraryFile::create refuses a path that exists. Data-driven tests call this once per row
    // with the same name, so the file of the row before has to go first.
    QFile::remove(path);
    QString error;
    if (!LibraryFile::create(path, &error))
        return QString();
    // The batch is declared after the store and so is destroyed before it: the batch ends while
    // its store is still bound, and the library is closed by the time the caller gets the path.
    RecordStore store;
    store.bind(path);
    RecordStore::Batch batch(store);
    for (int i = 1; i <= records; ++i)
        store.insertRecord(makeRecord(QStringLiteral("Title %1").arg(i),
                                      i % 2 ? QStringLiteral("apoptosis; p53") : QStringLiteral("cell cycle")));
    return path;
}

void TstRecordStore::schemaIsExact()
{
    const QString path = create("schema.mdb", 0);
    SqliteDatabase db;
    QVERIFY(db.open(path, SqliteDatabase::Mode::ReadOnly));
    SqliteStatement st = db.prepare("PRAGMA table_info(Literature)");
    QStringList names;
    while (st.step())
        names << st.columnText(1);
    QCOMPARE(names, (QStringList{"PNum", "Author", "Title", "Source", "Year", "Issue", "Page", "Keywords", "Abstract",
                                 "Storage"}));
    SqliteStatement idx = db.prepare("SELECT sql FROM sqlite_master WHERE name = 'PrimaryKey'");
    QVERIFY(idx.step());
    QVERIFY(idx.columnText(0).contains("UNIQUE INDEX PrimaryKey ON Literature (PNum)"));
    SqliteStatement app = db.prepare("PRAGMA application_id");
    QVERIFY(app.step());
    QCOMPARE(app.columnInt(0), qint64(LibraryFile::kApplicationId));
    SqliteStatement loc = db.prepare("SELECT Value FROM LibraryProperties WHERE Name = 'Locale'");
    QVERIFY(loc.step());
    QCOMPARE(loc.columnText(0), QStringLiteral(";LANGID=0x0809;CP=1252;COUNTRY=0"));
}

void TstRecordStore::createRefusesExistingFile()
{
    // The file is given content that is no library, so that a create which truncated or overwrote
    // it would show up in the bytes read back below.
    const QString path = m_dir.filePath("exists.mdb");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a library");
    f.close();
    QString error;
    QVERIFY(!LibraryFile::create(path, &error));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("not a library"));
    // A missing parent folder is an error too: create does not make the folders on the way.
    QVERIFY(!LibraryFile::create(m_dir.filePath("no/such/folder.mdb"), &error));
}

// Walks off both ends of a three-record set. The places past the last record and before the first
// are positions of their own, reached by a move that succeeds and having no current record.
void TstRecordStore::movesAndEof()
{
    RecordStore store;
    QVERIFY(store.bind(create("moves.mdb", 3)));
    QCOMPARE(store.recordCount(), 3);
    QCOMPARE(store.currentPNum(), 1);
    QCOMPARE(store.form().text(Field::Title), QStringLiteral("Title 1"));
    QVERIFY(store.moveNext());
    QVERIFY(store.moveNext());
    QCOMPARE(store.currentPNum(), 3);
    // The percentage counts the records before the current one: record 3 of 3 has the index 2, and
    // 2 * 100 / 3 is cut to 66. So the last record does not show 100.
    QCOMPARE(store.percentPosition(), 66);
    // The move from the last record to the end still returns true. The next one, made from the
    // end, returns false, and that is what ends a "while (moveNext())" loop.
    QVERIFY(store.moveNext());
    QVERIFY(store.isEof());
    QVERIFY(!store.hasCurrent());
    // At the end the form is empty; it does not go on showing the last record.
    QCOMPARE(store.form().text(Field::Title), QString());
    QVERIFY(!store.moveNext());
    QVERIFY(store.moveLast());
    QCOMPARE(store.currentPNum(), 3);
    store.moveNext(RecordStore::AtEnds::Stop); // the navigation bar stops at the last record
    QCOMPARE(store.currentPNum(), 3);
    QVERIFY(store.moveFirst());
    QVERIFY(store.movePrevious());
    QVERIFY(store.isBof());
}

void TstRecordStore::addNewInsertsWithNextNumber()
{
    RecordStore store;
    QVERIFY(store.bind(create("add.mdb", 2)));
    store.addNew();
    QVERIFY(store.isAdding());
    store.form().setText(Field::Title, "New one");
    QVERIFY(store.saveEdits());
    // The record current before the addition is current again; MoveLast reaches the new one.
    QCOMPARE(store.currentPNum(), 1);
    QVERIFY(store.moveLast());
    QCOMPARE(store.currentPNum(), 3);
    QCOMPARE(store.form().text(Field::Title), QStringLiteral("New one"));
    QCOMPARE(store.recordCount(), 3);
}

// Deletes the highest number, 3, and adds a record. Taking the highest number left plus one would
// give 3 again; the expected 4 shows that the store remembers numbers already handed out.
void TstRecordStore::numbersAreNeverReused()
{
    RecordStore store;
    QVERIFY(store.bind(create("reuse.mdb", 3)));
    QVERIFY(store.moveLast());
    QVERIFY(store.deleteCurrent());
    store.addNew();
    QVERIFY(store.saveEdits());
    QVERIFY(store.moveLast());
    QCOMPARE(store.currentPNum(), 4);
}

// Follows two edits through the leave handler. The edit of record 1 is answered with save, the
// edit of record 2 with discard, and going back and forth shows which of the two titles was
// stored.
void TstRecordStore::leaveRunsHandlerAndSavesOrDiscards()
{
    const QString path = create("leave.mdb", 2);
    RecordStore store;
    QVERIFY(store.bind(path));
    QList<RecordStore::LeaveReason> reasons;
    bool answer = true;
    // The handler answers by writing to save. It captures answer by reference, so changing that
    // variable below changes the reply without setting a new handler.
    store.setRecordLeaveHandler([&](RecordStore::LeaveReason reason, bool &save) {
        reasons << reason;
        save = answer;
    });
    store.form().setText(Field::Title, "Edited");
    QVERIFY(store.moveNext());
    QCOMPARE(reasons.size(), 1);
    answer = false;
    store.form().setText(Field::Title, "Discarded");
    QVERIFY(store.moveFirst());
    // Coming back to record 1 shows "Edited", so the first answer stored it. The move after that
    // shows "Title 2" and not "Discarded", so the second answer threw the edit away.
    QCOMPARE(store.form().text(Field::Title), QStringLiteral("Edited"));
    QVERIFY(store.moveNext());
    QCOMPARE(store.form().text(Field::Title), QStringLiteral("Title 2"));
    // Unchanged records pass without the handler being asked to save.
    QVERIFY(!store.form().isChanged());
    // The first store lets go of the library before a second one binds it, so the title checked
    // last is read from the file and not from anything the first store still holds.
    store.unbind();
    RecordStore again;
    QVERIFY(again.bind(path));
    QCOMPARE(again.form().text(Field::Title), QStringLiteral("Edited"));
}

// After a delete there is no current record, but the place is kept: the next moveNext lands on the
// record that followed. Deleting 2 of 1, 2, 3 and moving on gives 3, not the end. Deleting 3 as
// well leaves nothing behind it, so the same move then reaches the end.
void TstRecordStore::deleteKeepsPositionForSuccessor()
{
    RecordStore store;
    QVERIFY(store.bind(create("delete.mdb", 3)));
    QVERIFY(store.moveNext());
    QVERIFY(store.deleteCurrent());
    QVERIFY(!store.hasCurrent());
    QVERIFY(store.moveNext());
    QCOMPARE(store.currentPNum(), 3);
    QVERIFY(store.deleteCurrent());
    QVERIFY(store.moveNext());
    QVERIFY(store.isEof());
    QVERIFY(store.moveLast());
    QCOMPARE(store.currentPNum(), 1);
}

void TstRecordStore::findByNumberAndCriteria()
{
    RecordStore store;
    QVERIFY(store.bind(create("find.mdb", 5)));
    QVERIFY(store.findFirst("PNum = 4"));
    QCOMPARE(store.currentPNum(), 4);
    // A find without a hit sets noMatch and leaves the current record alone, so 4 stays current.
    // Callers can try a search without saving the position first.
    QVERIFY(!store.findFirst("PNum=99"));
    QVERIFY(store.noMatch());
    QCOMPARE(store.currentPNum(), 4);
    QVERIFY(store.moveFirst());
    // The pattern is in capitals and the stored keywords in small letters, so these hits also show
    // that like ignores case. The matches are the odd records 1, 3 and 5.
    QVERIFY(store.findFirst("[Keywords] like '*APOPTOSIS*'"));
    QCOMPARE(store.currentPNum(), 1);
    QVERIFY(store.findNext("[Keywords] like '*APOPTOSIS*'"));
    QCOMPARE(store.currentPNum(), 3);
    QVERIFY(store.findNext("[Keywords] like '*APOPTOSIS*'"));
    QCOMPARE(store.currentPNum(), 5);
    QVERIFY(!store.findNext("[Keywords] like '*APOPTOSIS*'"));
    QVERIFY(store.noMatch());
    QString error;
    // The quote inside the pattern ends it early, so the criteria does not parse. The find fails
    // with a message, unlike a search that merely has no hit.
    QVERIFY(!store.findFirst("[Title] like 'a'b'", &error));
    QVERIFY(!error.isEmpty());
}

// A find shows the record it found as stored, also when a save rule wrote that record on the way:
// with the set's numbers all read, and while they load (the find then passes every row).
void TstRecordStore::findShowsTheStoredRecord_data()
{
    QTest::addColumn<int>("chunk");
    QTest::addColumn<bool>("indexed");
    QTest::newRow("numbers complete") << RecordSet::kDefaultChunk << false;
    QTest::newRow("numbers loading") << 1 << false;
    QTest::newRow("through the index, numbers loading") << 1 << true;
}

// Takes three hits, 1, 3 and 5, and after each compares the form with the record read afresh from
// the library. A write to record 3 is slipped in between the first two, which would expose a form
// filled from a row read before the write.
void TstRecordStore::findShowsTheStoredRecord()
{
    QFETCH(int, chunk);
    QFETCH(bool, indexed);
    RecordStore store;
    store.setNumberChunk(chunk);
    QVERIFY(store.bind(create("findform.mdb", 5)));
    if (indexed)
        QCOMPARE(store.buildSearchIndex({}), SearchIndex::Result::Built);
    // Makes sure the row tests the state it is named for: with five records a chunk of 1 must
    // leave the list unfinished, also after the search index was built, while the default chunk
    // must have read it whole.
    QCOMPARE(store.numbersComplete(), chunk > 5);
    const QString criteria = QStringLiteral("[Keywords] like '*APOPTOSIS*'");
    auto shownAsStored = [&store] {
        LiteratureRecord stored;
        return store.readRecord(store.currentPNum(), stored) && store.form().record().fields == stored.fields;
    };
    QVERIFY(store.findFirst(criteria));
    QCOMPARE(store.currentPNum(), 1);
    QVERIFY(shownAsStored());
    // Written once, on the way from the first hit to the second.
    bool written = false;
    // Leaving the edited record 1 calls this handler while findNext is under way. std::exchange
    // returns the old value of written, so record 3 is rewritten on the first call and left alone
    // on later ones. The record is read whole before its title is changed, because updateRecord is
    // given a complete record.
    store.setRecordLeaveHandler([&store, &written](RecordStore::LeaveReason, bool &save) {
        save = true;
        LiteratureRecord third;
        if (!std::exchange(written, true) && store.readRecord(3, third)) {
            third[Field::Title] = QStringLiteral("Written on the way");
            store.updateRecord(third);
        }
    });
    store.form().setText(Field::Title, QStringLiteral("Edited"));
    QVERIFY(store.findNext(criteria));
    QCOMPARE(store.currentPNum(), 3);
    QCOMPARE(store.form().text(Field::Title), QStringLiteral("Written on the way"));
    QVERIFY(shownAsStored());
    QVERIFY(store.findNext(criteria));
    QCOMPARE(store.currentPNum(), 5);
    QVERIFY(shownAsStored());
    // The last hit's place, asked only now (the list of numbers was not read up to it for the
    // find through the index).
    QVERIFY(store.walkProgress() >= 0 && store.walkProgress() < 100);
    QVERIFY(store.hasCurrent() && !store.isEof());
    // Positions count from 0, so record 5 of five is at 4.
    QCOMPARE(store.position(), qsizetype(4));
    QCOMPARE(store.recordCount(), 5);
    QVERIFY(!store.findNext(criteria));
    QCOMPARE(store.currentPNum(), 5);
}

// A filter narrows the bound set itself: the even records 2, 4 and 6 are the count, the first of
// them becomes current, and finds look no further than these three. refresh() drops the filter and
// brings back all six.
void TstRecordStore::filterBindsOnlyMatches()
{
    RecordStore store;
    QVERIFY(store.bind(create("filter.mdb", 6)));
    QVERIFY(store.applyFilter(*Criteria::parse("[Keywords] like '*cell*'")));
    QVERIFY(store.isFiltered());
    QCOMPARE(store.recordCount(), 3);
    QCOMPARE(store.currentPNum(), 2);
    QVERIFY(store.findFirst("PNum = 3") == false); // not in the filtered set
    QVERIFY(store.findFirst("[Title] like '*6'"));
    QCOMPARE(store.currentPNum(), 6);
    QString error;
    QVERIFY(!Criteria::parse("[Title] like '", &error)); // a filter that does not parse is never applied
    QVERIFY(store.refresh());
    QVERIFY(!store.isFiltered());
    QCOMPARE(store.recordCount(), 6);
}

// Filter off gives back the whole table's numbers kept when the filter came on (or gathered by
// its walk while they were still loading) as long as the file is as it was, and reads them
// again once a row was added (or changed or removed).
void TstRecordStore::filterOffKeepsTheNumbersUnlessTheFileChanged_data()
{
    QTest::addColumn<bool>("loading");
    QTest::addColumn<bool>("addWhileFiltered");
    QTest::addColumn<std::vector<qint32>>("numbers");
    QTest::newRow("file unchanged") << false << false << std::vector<qint32>{1, 2, 3, 4, 5, 6};
    QTest::newRow("record added") << false << true << std::vector<qint32>{1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("numbers still loading") << true << false << std::vector<qint32>{1, 2, 4, 5, 6, 8, 9, 10};
    QTest::newRow("still loading, record added") << true << true << std::vector<qint32>{1, 2, 4, 5, 6, 8, 9, 10, 11};
}

// Applies a filter, adds a record under it in some rows, then calls refresh() and compares the
// whole list of numbers. It runs both with the list complete before the filter and with it still
// loading in chunks of 2.
void TstRecordStore::filterOffKeepsTheNumbersUnlessTheFileChanged()
{
    QFETCH(bool, loading);
    QFETCH(bool, addWhileFiltered);
    QFETCH(std::vector<qint32>, numbers);
    RecordStore store;
    if (loading) {
        store.setNumberChunk(2);
        QVERIFY(store.bind(createWithGaps(false)));
        QVERIFY(!store.numbersComplete());
    } else {
        QVERIFY(store.bind(create("keep.mdb", 6)));
    }
    // With a step, as the program filters: the walk tests every record.
    QVERIFY(store.applyFilter(*Criteria::parse("PNum > 4"), nullptr, [](int) { return true; }));
    if (addWhileFiltered) {
        LiteratureRecord r;
        r[Field::Title] = QStringLiteral("added");
        // The number returned by the insert must be the last one expected: 7 after six records,
        // and 11 in the library with gaps, where the highest is 10. The free numbers 3 and 7 are
        // not filled.
        QCOMPARE(store.insertRecord(r), numbers.back());
    }
    QVERIFY(store.refresh());
    QVERIFY(!store.isFiltered());
    if (!addWhileFiltered)
        QVERIFY(store.numbersComplete()); // given back, not read again
    QCOMPARE(store.recordNumbers(), numbers);
    QCOMPARE(store.recordCount(), int(numbers.size()));
    QCOMPARE(store.currentPNum(), 1);
}

// A filter and a scan read the whole table while they let events through: the numbers are not
// loaded beside them meanwhile (that read the table a second time), and load afterwards.
void TstRecordStore::idleLoadingWaitsWhileAFilterOrScanWalks()
{
    for (const bool filter : {true, false}) {
        RecordStore store;
        store.setNumberChunk(2);
        QVERIFY(store.bind(createWithGaps(false)));
        bool loadedBeside = false;
        const auto pause = [&] {
            QTest::qWait(50); // the idle loading would read every chunk by now
            // Keeps a true value once seen, so a list that was complete during an early pause
            // still counts after later ones.
            loadedBeside = loadedBeside || store.numbersComplete();
        };
        if (filter) {
            QVERIFY(store.applyFilter(*Criteria::parse("PNum > 4"), nullptr, [&](int) {
                pause();
                return true;
            }));
            QVERIFY(store.refresh());
        } else {
            bool first = true;
            QVERIFY(store.scan({Field::Title}, [&](qsizetype, qint32, const QStringList &) {
                // One pause at the first row is enough, as the rest of the table is still ahead
                // then. std::exchange yields true for that row and false from there on.
                if (std::exchange(first, false))
                    pause();
                return true;
            }));
        }
        QVERIFY(!loadedBeside);
        // Once the walk is over the event loop may load the numbers again, and this waits for it.
        // The filter was taken off above, since recordNumbers() has to list the whole table and
        // not the matches.
        QTRY_VERIFY(store.numbersComplete());
        QCOMPARE(store.recordNumbers(), (std::vector<qint32>{1, 2, 4, 5, 6, 8, 9, 10}));
    }
}

void TstRecordStore::scanVisitsBoundSetInOrder()
{
    RecordStore store;
    QVERIFY(store.bind(create("scan.mdb", 6)));
    QList<qint32> seen;
    QVERIFY(store.scan({Field::Title}, [&](qsizetype index, qint32 pnum, const QStringList &values) {
        seen << pnum;
        // The index counts from 0 within the bound set. The number was just added to seen, so the
        // row's index must be one less than the size: record 1 comes with index 0.
        return values.at(0) == QStringLiteral("Title %1").arg(pnum) && index == seen.size() - 1;
    }));
    QCOMPARE(seen, (QList<qint32>{1, 2, 3, 4, 5, 6}));
    QVERIFY(store.applyFilter(*Criteria::parse("PNum > 4")));
    seen.clear();
    QVERIFY(store.scan({}, [&](qsizetype, qint32 pnum, const QStringList &) {
        seen << pnum;
        return true;
    }));
    QCOMPARE(seen, (QList<qint32>{5, 6}));
}

// Read ahead on a second thread, a scan visits the same rows with the same texts as one that
// reads as it goes: over batches of many rows, a row larger than a batch, and a walk that stops.
void TstRecordStore::scanReadingAheadVisitsTheSameRows_data()
{
    QTest::addColumn<qsizetype>("stopAfter");
    QTest::newRow("whole table") << qsizetype(-1);
    QTest::newRow("stopped inside a batch") << qsizetype(700);
}

// Writes each visited row into a string and compares the list from a plain walk with the one from
// a walk reading ahead. The library holds 1500 ordinary records, then one with an abstract of over
// three million characters, then a small one behind it.
void TstRecordStore::scanReadingAheadVisitsTheSameRows()
{
    QFETCH(qsizetype, stopAfter);
    const QString path = create("ahead.mdb", 1500);
    {
        RecordStore store;
        QVERIFY(store.bind(path));
        LiteratureRecord large = makeRecord(QStringLiteral("Large"), QStringLiteral("apoptosis"));
        large[Field::Abstract] = QString(3 << 20, u'x') + QStringLiteral("end");
        QVERIFY(store.insertRecord(large) > 0);
        QVERIFY(store.insertRecord(makeRecord(QStringLiteral("Behind it"), QString())) > 0);
    }
    auto visit = [&](bool ahead) {
        RecordStore store;
        store.setReadAhead(ahead);
        store.bind(path);
        QStringList seen;
        // The fields asked for start at column 1 in the order given, with the title at 1, the
        // abstract at 2 and the keywords at 3. For the abstract its length is noted, which keeps
        // the compared strings short.
        const bool read = store.scanRows(
            {Field::Title, Field::Abstract, Field::Keywords}, [&](qsizetype index, qint32 pnum, const ScanRow &row) {
                int length = 0;
                const char *title = row.columnUtf8(1, &length);
                seen << QStringLiteral("%1 %2 %3 %4 %5")
                            .arg(index)
                            .arg(pnum)
                            .arg(QString::fromUtf8(title, length), QString::number(row.columnText(2).size()),
                                 row.columnText(3));
                // Returning false stops the walk, and the row that stops it has already been
                // noted. Stopping at index 700 thus leaves 701 entries, while -1 matches no index
                // and lets all 1502 rows through. A walk stopped this way still reports success.
                return index != stopAfter;
            });
        return read ? seen : QStringList();
    };
    const QStringList direct = visit(false);
    // This check has to come before the comparison: two failed walks would both give empty lists
    // and so compare as equal.
    QCOMPARE(direct.size(), stopAfter < 0 ? 1502 : stopAfter + 1);
    QCOMPARE(visit(true), direct);
}

// A read error part-way ends the walk after the rows before it, read ahead or not, and the
// reader says it did not reach the end.
void TstRecordStore::tableReaderStopsAtAReadError()
{
    RecordStore store;
    QVERIFY(store.bind(create("readerror.mdb", 1500)));
    for (const bool ahead : {false, true}) {
        // abs() of the smallest integer is an overflow, which SQLite reports as an error.
        SqliteStatement st = store.database().prepare(
            QStringLiteral("SELECT PNum, CASE WHEN PNum = 1100 THEN abs(-9223372036854775807 - 1) ELSE Title END "
                           "FROM Literature ORDER BY PNum"));
        QVERIFY(st.isValid());
        TableReader reader(st, 1, ahead);
        qint32 last = 0;
        while (reader.step()) {
            QCOMPARE(reader.pnum(), last + 1);
            QCOMPARE(reader.row().columnText(1), QStringLiteral("Title %1").arg(reader.pnum()));
            last = reader.pnum();
        }
        QCOMPARE(last, 1099);
        // step() returns false at the end and on an error alike, and isDone() tells the two apart.
        // A further step() must stay false and not start the query over.
        QVERIFY(!reader.isDone());
        QVERIFY(!reader.step());
    }
}

// Sends awkward characters through the ways a text comes back: readRecord, the form, a scan and a
// pattern search. The risks are a decoder that swallows a leading byte-order mark, a length taken
// up to the first NUL, and surrogate pairs.
void TstRecordStore::everyCharacterComesBack()
{
    // A zero-width no-break space (the byte-order mark's character) at the start of a field,
    // a NUL inside one, and characters beyond the Basic Multilingual Plane.
    LiteratureRecord record;
    record[Field::Title] = QChar(0xFEFF) + QStringLiteral("Title");
    record[Field::Author] = QString(2, QChar(0xFEFF));
    record[Field::Abstract] = QStringLiteral("a") + QChar(0) + QStringLiteral("b 😀");
    RecordStore store;
    QVERIFY(store.bind(create("characters.mdb", 0)));
    const qint32 pnum = store.insertRecord(record);
    QVERIFY(pnum > 0);
    LiteratureRecord stored;
    QVERIFY(store.readRecord(pnum, stored));
    QCOMPARE(stored.fields, record.fields);
    QVERIFY(store.findNumber(pnum));
    QCOMPARE(store.form().text(Field::Title), record[Field::Title]);
    QVERIFY(store.scan({Field::Title, Field::Author, Field::Abstract}, [&](qsizetype, qint32 n, const QStringList &v) {
        return n != pnum || v == QStringList{record[Field::Title], record[Field::Author], record[Field::Abstract]};
    }));
    // The search pattern starts with the same mark and has no wildcard, so it matches only if the
    // mark was kept in both the pattern and the stored title. The small t is covered by like
    // ignoring case.
    QVERIFY(store.findFirst(QStringLiteral("[Title] like '") + QChar(0xFEFF) + QStringLiteral("title'")));
    QCOMPARE(store.currentPNum(), pnum);
}

// The rows range from bytes that are no database to real SQLite databases with the wrong tables.
// An empty file is a case of its own, because SQLite itself opens one as a database without
// tables.
void TstRecordStore::badFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("sql");
    QTest::newRow("text file") << QByteArray("hello, I am text\r\n") << QString();
    QTest::newRow("empty file") << QByteArray() << QString();
    QTest::newRow("no Literature table") << QByteArray() << QStringLiteral("CREATE TABLE Other (x)");
    QTest::newRow("other columns") << QByteArray()
                                   << QStringLiteral("CREATE TABLE Literature (PNum INTEGER, Name TEXT)");
}

void TstRecordStore::badFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, sql);
    // The name holds a letter outside ASCII and the spaces of the row's tag, so the path handling
    // is tested along with the content.
    const QString path = m_dir.filePath(QStringLiteral("bad ä %1.mdb").arg(QTest::currentDataTag()));
    if (sql.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    } else {
        SqliteDatabase db;
        QVERIFY(db.open(path, SqliteDatabase::Mode::Create));
        QVERIFY(db.exec(sql));
    }
    QFile before(path);
    QVERIFY(before.open(QIODevice::ReadOnly));
    // The bytes are kept to show that a refused bind leaves the file as it was, with nothing
    // created in it or repaired.
    const QByteArray bytes = before.readAll();
    RecordStore store;
    QString error;
    QVERIFY(!store.bind(path, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!store.isBound());
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), bytes);
    // A path in a missing folder and the path of a folder itself must fail as well.
    QVERIFY(!store.bind(m_dir.filePath("missing/none.mdb"), &error));
    QVERIFY(!store.bind(m_dir.path(), &error));
}

// Editing is possible on a read-only library, but the save on leaving fails. The move goes ahead
// all the same, storeError comes exactly once with kSaveFailed, and the form shows the stored
// title of record 1.
void TstRecordStore::readOnlyLibraryBrowsesAndReportsSave()
{
    const QString path = create("readonly.mdb", 2);
    RecordStore store;
    QVERIFY(store.bind(path, nullptr, true));
    QVERIFY(store.isReadOnly());
    QVERIFY(store.moveNext());
    QList<int> errors;
    connect(&store, &RecordStore::storeError, this, [&](int code, const QString &) { errors << code; });
    store.form().setText(Field::Title, "cannot be saved");
    QVERIFY(store.moveFirst());
    QCOMPARE(errors, QList<int>{RecordStore::kSaveFailed});
    QCOMPARE(store.form().text(Field::Title), QStringLiteral("Title 1"));
}

// The inner block ends the batch and then closes its store. Only after that does a second store
// count the records, so the 100 found are those that reached the file.
void TstRecordStore::batchCommitsFinishedRecords()
{
    const QString path = create("batch.mdb", 0);
    {
        RecordStore store;
        QVERIFY(store.bind(path));
        RecordStore::Batch batch(store);
        for (int i = 0; i < 100; ++i)
            QVERIFY(store.insertRecord(makeRecord("batch")) > 0);
    }
    RecordStore store;
    QVERIFY(store.bind(path));
    QCOMPARE(store.recordCount(), 100);
}

// Leaves the eight numbers 1, 2, 4, 5, 6, 8, 9, 10, at the positions 0 to 7. As 3 and 7 were odd,
// a search for apoptosis now gives 1, 5 and 9. The rows are deleted through a plain database
// connection, after the store that wrote them was closed.
QString TstRecordStore::createWithGaps(bool primaryKey)
{
    const QString path = create(primaryKey ? "gaps-pk.mdb" : "gaps.mdb", 10);
    SqliteDatabase db;
    if (!db.open(path, SqliteDatabase::Mode::ReadWrite))
        return QString();
    db.exec(QStringLiteral("DELETE FROM Literature WHERE PNum IN (3, 7)"));
    if (!primaryKey)
        db.exec(QStringLiteral("DROP INDEX PrimaryKey"));
    return path;
}

void TstRecordStore::numbersWhileLoading_data()
{
    QTest::addColumn<int>("chunk");
    QTest::addColumn<bool>("primaryKey");
    // For the eight records left, chunks of 1 and 2 come out even, while 3 and 5 end with a partly
    // filled chunk.
    for (int chunk : {1, 2, 3, 5})
        for (bool primaryKey : {true, false})
            QTest::addRow("chunk %d, %s", chunk, primaryKey ? "index" : "no index") << chunk << primaryKey;
}

// Every operation gives on a store that has read only the first numbers what it gives on one
// that has read them all.
void TstRecordStore::numbersWhileLoading()
{
    QFETCH(int, chunk);
    QFETCH(bool, primaryKey);
    const QString path = createWithGaps(primaryKey);
    QVERIFY(!path.isEmpty());
    const QString apoptosis = QStringLiteral("[Keywords] like '*apoptosis*'");
    using Op = std::function<QString(RecordStore &)>;
    // Puts the current number and the three state flags into one piece of text, so a walk records
    // every place it passed, the ends included.
    auto where = [](RecordStore &s) {
        return QStringLiteral("%1/%2/%3/%4 ").arg(s.currentPNum()).arg(s.hasCurrent()).arg(s.isBof()).arg(s.isEof());
    };
    const QList<QPair<const char *, Op>> ops{
        {"count", [](RecordStore &s) { return QString::number(s.recordCount()); }},
        {"goto and percent",
         [&](RecordStore &s) {
             // Record 9 has six records before it, so its position is 6 and its percentage 6 * 100
             // / 8 = 75. A store that divided by the numbers read so far would give another
             // figure.
             const bool found = s.findNumber(9);
             return where(s) + QStringLiteral("%1 %2 %3").arg(found).arg(s.percentPosition()).arg(s.position());
         }},
        {"goto by criteria",
         [&](RecordStore &s) {
             const bool found = s.findFirst(QStringLiteral("PNum=8")) && !s.findFirst(QStringLiteral("PNum=7"));
             return where(s) + QString::number(found) + QString::number(s.percentPosition());
         }},
        {"moves to the end",
         [&](RecordStore &s) {
             QString seen = where(s);
             while (s.moveNext())
                 seen += where(s);
             return seen + QString::number(s.percentPosition());
         }},
        {"last and back",
         [&](RecordStore &s) {
             // Starts at the last record and takes note before each step back. The step to the
             // place before the first record succeeds, so that place is noted too before the loop
             // ends.
             QString seen;
             s.moveLast();
             do
                 seen += where(s);
             while (s.movePrevious());
             return seen;
         }},
        {"navigation bar",
         [&](RecordStore &s) {
             QString seen;
             // Ten moves among eight records: seven reach the last one and the other three must
             // stay there.
             for (int i = 0; i < 10; ++i) {
                 s.moveNext(RecordStore::AtEnds::Stop);
                 seen += where(s);
             }
             return seen;
         }},
        {"find walk",
         [&](RecordStore &s) {
             QString seen;
             for (bool hit = s.findFirst(apoptosis); hit; hit = s.findNext(apoptosis))
                 seen += where(s) + QString::number(s.position());
             // The walk passed every number: the list is complete without reading it again.
             return seen + QString::number(s.numbersComplete());
         }},
        {"scan",
         [&](RecordStore &s) {
             QString seen;
             s.scan({Field::Title}, [&](qsizetype index, qint32 pnum, const QStringList &values) {
                 seen += QStringLiteral("%1:%2:%3 ").arg(index).arg(pnum).arg(values.at(0));
                 return true;
             });
             return seen + QString::number(s.numbersComplete());
         }},
        {"delete at the edge",
         [&](RecordStore &s) {
             // With a chunk of 2 record 2 is the last number of the first chunk, so after the
             // delete the successor, 4, has to be loaded. Deleting 10 tests the true end of the
             // table, where moving on must reach the end and the count must be 6.
             s.findNumber(2);
             s.deleteCurrent();
             s.moveNext();
             QString seen = where(s);
             s.findNumber(10);
             s.deleteCurrent();
             s.moveNext();
             return seen + where(s) + QString::number(s.recordCount());
         }},
        {"insert while loading",
         [&](RecordStore &s) {
             // The new record gets 11 while numbers before it may still be unread. It must end up
             // behind them, counted once, which gives 9 records with 11 as the last.
             const qint32 added = s.insertRecord(makeRecord(QStringLiteral("New")));
             s.moveLast();
             return where(s) + QStringLiteral("%1 %2 %3").arg(added).arg(s.recordCount()).arg(s.contains(added));
         }},
        {"contains",
         [](RecordStore &s) {
             // Asks for 10, which may not be loaded yet, for the deleted 7 and for 11, which was
             // not given out. The answers must be yes, no and no.
             return QStringLiteral("%1%2%3").arg(s.contains(10)).arg(s.contains(7)).arg(s.contains(11));
         }},
        {"filter and back",
         [&](RecordStore &s) {
             s.applyFilter(*Criteria::parse(apoptosis));
             QString seen = QString::number(s.recordCount());
             s.refresh();
             while (s.moveNext())
                 seen += where(s);
             return seen + QString::number(s.recordCount());
         }},
    };
    for (const auto &[name, op] : ops) {
        // Each operation on fresh copies: a store reading one chunk at a time, and one reading all.
        const QString copy = m_dir.filePath(QStringLiteral("copy.mdb"));
        QFile::remove(copy);
        QVERIFY(QFile::copy(path, copy));
        RecordStore lazy;
        lazy.setNumberChunk(chunk);
        QVERIFY(lazy.bind(copy));
        // Guards the comparison itself: were the list already complete after bind, both stores
        // would be in the same state and the test would prove nothing.
        QVERIFY2(!lazy.numbersComplete() || chunk >= 8, name);
        QCOMPARE(lazy.currentPNum(), 1);
        const QString lazyResult = op(lazy);
        // The list is taken before unbind(), as it belongs to the bound library. The store then
        // lets go of the copy so that the file can be replaced, because the operation may have
        // changed it.
        const std::vector<qint32> lazyNumbers = lazy.recordNumbers();
        lazy.unbind();
        QFile::remove(copy);
        QVERIFY(QFile::copy(path, copy));
        RecordStore whole;
        QVERIFY(whole.bind(copy));
        QVERIFY(whole.numbersComplete());
        const QString wholeResult = op(whole);
        QVERIFY2(lazyResult == wholeResult,
                 qPrintable(QStringLiteral("%1: %2 against %3").arg(name, lazyResult, wholeResult)));
        QCOMPARE(lazyNumbers, whole.recordNumbers());
    }
}

void TstRecordStore::numbersLoadWhileIdle()
{
    RecordStore store;
    store.setNumberChunk(2);
    QVERIFY(store.bind(createWithGaps(false)));
    QVERIFY(!store.numbersComplete());
    // The spy is set up before events run again, so it sees the signal whichever turn of the event
    // loop finishes the list. The chunks on the way stay silent: the count is reported once, as 8,
    // and the current record does not move.
    QSignalSpy counted(&store, &RecordStore::recordCountChanged);
    QTRY_VERIFY(store.numbersComplete());
    QCOMPARE(counted.count(), 1);
    QCOMPARE(counted.at(0).at(0).toInt(), 8);
    QCOMPARE(store.recordNumbers(), (std::vector<qint32>{1, 2, 4, 5, 6, 8, 9, 10}));
    QCOMPARE(store.currentPNum(), 1);
}

void TstRecordStore::idleLoadingWaitsWhileAFindWalks()
{
    // A find that walks the table fills the numbers on its way: loading them beside it in the
    // walk's passes of events would read the table twice.
    const QString criteria = QStringLiteral("Keywords LIKE '*apoptosis*'");
    {
        // The block closes this store before the second half calls createWithGaps again, which
        // removes and rebuilds the file of the same name.
        RecordStore store;
        store.setNumberChunk(2);
        QVERIFY(store.bind(createWithGaps(false)));
        QVERIFY(store.findFirst(criteria));
        QCOMPARE(store.currentPNum(), 1);
        // Lets events run between two finds. The walk begun by findFirst counts as under way
        // although the call has returned, so the list must still be incomplete afterwards. The
        // hits 1, 5 and 9 and the final miss then take the walk to the end of the table, which
        // completes it.
        QTest::qWait(100);
        QVERIFY(!store.numbersComplete());
        QVERIFY(store.findNext(criteria));
        QCOMPARE(store.currentPNum(), 5);
        QVERIFY(store.findNext(criteria));
        QCOMPARE(store.currentPNum(), 9);
        QVERIFY(!store.findNext(criteria));
        QVERIFY(store.numbersComplete());
        QCOMPARE(store.recordNumbers(), (std::vector<qint32>{1, 2, 4, 5, 6, 8, 9, 10}));
    }
    // A walk left half-way (the record made current by its number) lets the loading go on.
    RecordStore store;
    store.setNumberChunk(2);
    QVERIFY(store.bind(createWithGaps(false)));
    QVERIFY(store.findFirst(criteria));
    // Making a record current by its number gives up the walk, so no further findNext is needed
    // before the loading may go on.
    QVERIFY(store.findNumber(2));
    QTRY_VERIFY(store.numbersComplete());
    QCOMPARE(store.recordNumbers(), (std::vector<qint32>{1, 2, 4, 5, 6, 8, 9, 10}));
}

void TstRecordStore::findByNumberReadsNoFurther()
{
    // A criteria that names one record number is found by its number: the list of numbers is
    // read up to it, not the whole table.
    RecordStore store;
    store.setNumberChunk(2);
    QVERIFY(store.bind(createWithGaps(true)));
    // Nothing in this test waits for events, so idle loading gets no turn and the list grows only
    // as far as the calls themselves read it.
    QVERIFY(!store.numbersComplete());
    QVERIFY(store.findFirst(QStringLiteral("[PNum] = 4")));
    QCOMPARE(store.currentPNum(), 4);
    // A number occurs once, so there is no next hit. The miss leaves 4 current, as does the search
    // for the deleted 3 below, and neither reads the list to its end.
    QVERIFY(!store.findNext(QStringLiteral("[PNum] = 4")));
    QCOMPARE(store.currentPNum(), 4);
    QVERIFY(!store.findFirst(QStringLiteral("PNum = 3")));
    QVERIFY(store.noMatch());
    QVERIFY(!store.numbersComplete());
    QVERIFY(store.findNumber(9));
    QCOMPARE(store.currentPNum(), 9);
    QVERIFY(!store.findNumber(7));
    QCOMPARE(store.currentPNum(), 9);
}

// Sets up an application object without a GUI. It supplies the event loop that the waits and the
// idle loading depend on. The moc include has to follow because the class with Q_OBJECT is defined
// in a source file and not in a header.
QTEST_GUILESS_MAIN(TstRecordStore)
#include "tst_recordstore.moc"
