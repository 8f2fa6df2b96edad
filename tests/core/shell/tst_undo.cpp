/*
 * Drives a complete Program through a ScriptedPort, which supplies the file names and answers a
 * user would give, and checks that changes to a library can be taken back and repeated. The tests
 * start from createLibrary() or LibraryFile::create(), change records through the editor, the
 * form, the search window or plain SQL, and read the outcome from the database, the history or the
 * messages the port collected. Answers have to be queued before the call that asks for them.
 * createDatabase() leaves a record 1 of its own in the new library, so the records added by
 * createLibrary() start at number 2.
 */
#include "base/ScriptedPort.h"
#include "library/LibraryFile.h"
#include "library/LibraryMessages.h"
#include "library/RecordStore.h"
#include "library/SqliteDatabase.h"
#include "shell/Program.h"

#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>

using namespace zitavo;

// The undo history through the program: each kind of step done, taken back and done again,
// with the library compared field by field; after closing and reopening; the bad cases (an
// older library, a read-only one, a damaged history, a record changed since).
class TstUndo : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void eachStep_data();
    void eachStep();
    void undoAfterReopening();
    void olderLibraryGetsItsHistoryAtTheFirstChange();
    void readOnlyLibraryBrowses();
    void damagedHistoryIsReportedOnceAndLeftAlone();
    void recordChangedSinceIsRefused();
    void historyKeepsTheNewestSteps();
    void undoShowsTheTouchedRecordAndOffersRefresh();

private:
    using Library = std::map<qint32, LiteratureRecord>;
    void createLibrary(int count);
    Library contents();
    void compare(const Library &actual, const Library &expected);

    // Members are destroyed in reverse order of declaration, so even without cleanup() the program
    // goes before the port it refers to, and the folder goes last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedPort> m_port;
    std::unique_ptr<Program> m_program;
    QString m_path;
};

// Qt Test calls this before each test function and before each data row of eachStep(), so no row
// sees the library or history of another. The file behind m_path does not exist yet; the test
// itself has to create it.
void TstUndo::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_port = std::make_unique<ScriptedPort>();
    m_program = std::make_unique<Program>(*m_port);
    m_path = m_dir->filePath(QStringLiteral("lib.mdb"));
}

// The order matters: the program holds a reference to the port, and the library file lies in the
// folder that QTemporaryDir deletes.
void TstUndo::cleanup()
{
    m_program.reset();
    m_port.reset();
    m_dir.reset();
}

// Makes a library at m_path with count filled records on top of the one createDatabase() adds.
// createLibrary(6) therefore gives records 1 to 7, with "fox 1" in record 2 and "fox 6" in record
// 7.
void TstUndo::createLibrary(int count)
{
    m_port->queueFile(m_path);
    m_program->library().createDatabase();
    RecordStore &store = m_program->store();
    QVERIFY(store.isBound());
    {
        // One StepScope around the loop turns the inserts into a single history step, which a
        // later undo text shows as "Add (5 records)". The scope object is destroyed before the
        // batch, and both are gone before refresh() runs.
        RecordStore::Batch batch(store);
        UndoHistory::StepScope step(store.history(), QStringLiteral("Add"));
        for (int i = 1; i <= count; ++i) {
            LiteratureRecord r;
            r[Field::Title] = QStringLiteral("fox %1").arg(i);
            r[Field::Author] = QStringLiteral("Author %1").arg(i);
            r[Field::Keywords] = QStringLiteral("k%1").arg(i % 3);
            QVERIFY(store.insertRecord(r) > 0);
        }
    }
    store.refresh();
    // Forgets the messages of the setup, because later tests compare the port's message list
    // exactly.
    m_port->clear();
}

// Reads the table with its own query instead of asking the store, so a comparison sees what the
// database holds and not what the form or the store has in memory. The map orders the rows by
// number, so the query needs no ORDER BY.
TstUndo::Library TstUndo::contents()
{
    Library all;
    LiteratureRecord r;
    SqliteStatement st = m_program->store().database().prepare(QStringLiteral(
        "SELECT PNum, Author, Title, Source, Year, Issue, Page, Keywords, Abstract, Storage FROM Literature"));
    while (st.step()) {
        r.pnum = qint32(st.columnInt(0));
        // Column 0 is the number, so column i + 1 goes into slot i. The names after PNum in the
        // query must keep the order of those slots.
        for (int i = 0; i < kFieldCount; ++i)
            r.fields[size_t(i)] = st.columnText(i + 1);
        all[r.pnum] = r;
    }
    return all;
}

// Equal sizes plus a match for each expected number mean that both sides hold the same set of
// records. Comparing field by field makes a failure show the two differing texts.
void TstUndo::compare(const Library &actual, const Library &expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (const auto &[pnum, record] : expected) {
        const auto it = actual.find(pnum);
        QVERIFY2(it != actual.end(), qPrintable(QStringLiteral("record %1 is missing").arg(pnum)));
        for (Field f : allFields())
            QCOMPARE(it->second[f], record[f]);
    }
}

// Each row names a branch of eachStep() and the description its history step must carry. After
// createLibrary(6) the highest number is 7, so the added record is 8. "fox" stands in records 2 to
// 7, which gives 2 for the first replacement and 6 records for the whole run.
void TstUndo::eachStep_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("description");
    QTest::newRow("saved edit") << "edit"
                                << "Edit: record 3";
    QTest::newRow("delete") << "delete"
                            << "Delete: record 3";
    QTest::newRow("add") << "add"
                         << "Add: record 8";
    QTest::newRow("Replace now") << "replace now"
                                 << "Replace now: record 2";
    QTest::newRow("Replace all") << "replace all"
                                 << "Replace all: 6 records";
    QTest::newRow("import") << "import"
                            << "Import: 3 records";
    // A drop changes the form just as typing does, so it is recorded as an ordinary edit.
    QTest::newRow("drop onto a field") << "drop"
                                       << "Edit: record 3";
}

// Performs one kind of change, then goes undo, redo, undo, comparing the whole library with the
// snapshots taken before and after the change.
void TstUndo::eachStep()
{
    QFETCH(QString, kind);
    QFETCH(QString, description);
    createLibrary(6);
    RecordStore &store = m_program->store();
    const Library before = contents();

    if (kind == QLatin1String("edit")) {
        QVERIFY(store.findNumber(3));
        store.form().setText(Field::Title, QStringLiteral("edited"));
        store.form().setText(Field::Abstract, QStringLiteral("new abstract"));
        // Leaving a changed record asks whether to save it; this answer is taken by the moveNext()
        // below.
        m_port->queueAnswer(Answer::Yes);
        QVERIFY(store.moveNext());
    } else if (kind == QLatin1String("delete")) {
        QVERIFY(store.findNumber(3));
        m_program->editor().deleteRecord();
    } else if (kind == QLatin1String("add")) {
        m_program->editor().addRecord();
    } else if (kind == QLatin1String("replace now") || kind == QLatin1String("replace all")) {
        SearchWindowState &window = m_program->search().window();
        window.setSelectedFields({QStringLiteral("Title")});
        window.setSearchText(QStringLiteral("fox"));
        window.setReplaceText(QStringLiteral("hen"));
        if (kind == QLatin1String("replace all")) {
            QCOMPARE(m_program->search().replacer().replaceAll(), SearchOutcome::Found);
        } else {
            // Yes replaces the first match, in record 2, and Cancel ends the run at the next one,
            // so the step covers a single record.
            m_port->queueAnswer(Answer::Yes);
            m_port->queueAnswer(Answer::Cancel);
            m_program->search().replacer().runReplace();
            store.cancelEdits();
        }
    } else if (kind == QLatin1String("import")) {
        m_port->queueFile(QStringLiteral(ZITAVO_TEST_DATA "/medline/three-references.txt"));
        m_program->imports().importFile(ImportFormat::Medline);
    } else if (kind == QLatin1String("drop")) {
        // A register entry dropped onto the keyword box, saved when the record is left.
        QVERIFY(store.findNumber(3));
        m_program->resultLists().drag().pressEntry(DragList::KeyRegister, QStringLiteral("DROPPED"), false);
        m_program->resultLists().drag().dropOnKeywords(store.form());
        QVERIFY(store.form().text(Field::Keywords).contains(QStringLiteral("DROPPED")));
        m_port->queueAnswer(Answer::Yes);
        QVERIFY(store.moveNext());
    }
    const Library after = contents();
    // Guards the test itself: if the change had done nothing, the comparisons after undo would
    // pass without proving anything.
    QVERIFY(after != before);
    const UndoHistory::Step step = store.history().nextUndo();
    QCOMPARE(step.description(), description);

    UndoHistory::Outcome undone = m_program->editor().undo();
    QVERIFY2(undone.ok, qPrintable(undone.error));
    compare(contents(), before);
    // The store keeps its own count, which has to follow the records that undo removes or brings
    // back.
    QCOMPARE(store.recordCount(), int(before.size()));
    UndoHistory::Outcome redone = m_program->editor().redo();
    QVERIFY2(redone.ok, qPrintable(redone.error));
    compare(contents(), after);
    QCOMPARE(store.recordCount(), int(after.size()));
    // And back once more: the swap holds both ways.
    QVERIFY(m_program->editor().undo().ok);
    compare(contents(), before);
}

// The history lives in the library file, so steps made before closing can be undone after opening
// it again.
void TstUndo::undoAfterReopening()
{
    createLibrary(4);
    RecordStore &store = m_program->store();
    const Library before = contents();
    QVERIFY(store.findNumber(2));
    m_program->editor().deleteRecord();
    QVERIFY(store.findNumber(4));
    store.form().setText(Field::Year, QStringLiteral("1999"));
    m_port->queueAnswer(Answer::Yes);
    // Moving away from record 4 saves the edit, which makes it the newer of the two steps.
    QVERIFY(store.moveFirst());
    m_program->library().closeDatabase();
    QVERIFY(!store.isBound());

    m_program->library().openDatabaseFile(m_path);
    QVERIFY(store.isBound());
    // Two steps in one call are taken back newest first: the edit of record 4, then the deletion
    // of record 2.
    const UndoHistory::Outcome outcome = store.undo(2);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    QCOMPARE(outcome.steps.size(), 2);
    QCOMPARE(outcome.steps.at(0).kind, QStringLiteral("Edit"));
    QCOMPARE(outcome.steps.at(1).kind, QStringLiteral("Delete"));
    compare(contents(), before);
    // Record 2 is back with its own number.
    QVERIFY(store.contains(2));
}

void TstUndo::olderLibraryGetsItsHistoryAtTheFirstChange()
{
    // A library as an older version wrote it: no history table.
    QString error;
    QVERIFY2(LibraryFile::create(m_path, &error), qPrintable(error));
    m_program->library().openDatabaseFile(m_path);
    RecordStore &store = m_program->store();
    QVERIFY(store.isBound());
    // Opening alone does not add the table. Until a change creates it, the list of steps is empty
    // and undo fails without harm to the library.
    QVERIFY(!store.history().hasTable());
    QVERIFY(store.history().steps().isEmpty());
    QVERIFY(!m_program->editor().undo().ok);
    m_program->editor().addRecord();
    QVERIFY(store.history().hasTable());
    QCOMPARE(store.history().steps().size(), 1);
    QVERIFY(m_program->editor().undo().ok);
    // LibraryFile::create() makes a library without a first record, so undoing the one addition
    // leaves it empty.
    QCOMPARE(store.recordCount(), 0);
}

void TstUndo::readOnlyLibraryBrowses()
{
    createLibrary(3);
    RecordStore &store = m_program->store();
    // Opened for reading only, as a file without write permission is.
    QVERIFY(store.bind(m_path, nullptr, true));
    QVERIFY(store.isReadOnly());
    QVERIFY(!store.canEdit());
    QCOMPARE(m_program->status().infoText(), LibraryMessages::readOnlyLibrary);
    QVERIFY(store.moveLast());
    // The starting record and the three added ones make 4 the last number.
    QCOMPARE(store.currentPNum(), 4);
    const UndoHistory::Outcome outcome = m_program->editor().undo();
    QVERIFY(!outcome.ok);
    QCOMPARE(m_port->messageTexts().constLast(), LibraryMessages::readOnlyLibrary);
    // A refused undo must not use up a step: the one from creating the library and the one from
    // createLibrary() are both still listed.
    QVERIFY(!store.history().hasTable() || store.history().steps().size() == 2);
}

void TstUndo::damagedHistoryIsReportedOnceAndLeftAlone()
{
    createLibrary(2);
    m_program->library().closeDatabase();
    {
        // The library is closed while the history table is swapped for one with a foreign layout.
        // The inner block ends this connection before the program opens the file again.
        SqliteDatabase db;
        QVERIFY(db.open(m_path, SqliteDatabase::Mode::ReadWrite));
        QVERIFY(db.exec(QStringLiteral("DROP TABLE ZitavoUndoStep")));
        QVERIFY(db.exec(QStringLiteral("CREATE TABLE ZitavoUndoStep (Something TEXT)")));
    }
    m_program->library().openDatabaseFile(m_path);
    RecordStore &store = m_program->store();
    m_port->clear();
    // Two changes: the records stay usable, the problem is told once.
    QVERIFY(store.findNumber(2));
    store.form().setText(Field::Title, QStringLiteral("first"));
    m_port->queueAnswer(Answer::Yes);
    QVERIFY(store.moveFirst());
    m_program->editor().addRecord();
    // Both the saved edit and the added record meet the damaged table, yet the message comes once.
    // Both changes are still carried out.
    QCOMPARE(m_port->messageTexts().count(LibraryMessages::historyDamaged), 1);
    LiteratureRecord stored;
    QVERIFY(store.readRecord(2, stored));
    QCOMPARE(stored[Field::Title], QStringLiteral("first"));
    // The table was left as it was.
    SqliteStatement st =
        store.database().prepare(QStringLiteral("SELECT count(*) FROM pragma_table_info('ZitavoUndoStep')"));
    QVERIFY(st.step());
    QCOMPARE(st.columnInt(0), 1);
}

// Undo compares the record with the state its step left behind. Where they differ, it refuses,
// names the record and keeps the newer text.
void TstUndo::recordChangedSinceIsRefused()
{
    createLibrary(3);
    RecordStore &store = m_program->store();
    QVERIFY(store.findNumber(2));
    store.form().setText(Field::Title, QStringLiteral("mine"));
    m_port->queueAnswer(Answer::Yes);
    QVERIFY(store.moveFirst());
    // Another program without history changes the record afterwards.
    QVERIFY(store.database().exec(QStringLiteral("UPDATE Literature SET Title = 'theirs' WHERE PNum = 2")));
    m_port->clear();
    const UndoHistory::Outcome outcome = m_program->editor().undo();
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.error, LibraryMessages::undoConflict.arg(2));
    QCOMPARE(m_port->messageTexts(), QStringList{LibraryMessages::undoConflict.arg(2)});
    LiteratureRecord stored;
    QVERIFY(store.readRecord(2, stored));
    QCOMPARE(stored[Field::Title], QStringLiteral("theirs"));
}

// With a limit of 5, the two steps of the setup and eight additions leave the five newest. The
// additions get numbers 3 to 10, and steps() lists the newest first, so its first entry concerns
// record 10.
void TstUndo::historyKeepsTheNewestSteps()
{
    createLibrary(1);
    RecordStore &store = m_program->store();
    store.history().setLimit(5);
    for (int i = 0; i < 8; ++i)
        m_program->editor().addRecord();
    const QList<UndoHistory::Step> steps = store.history().steps();
    QCOMPARE(steps.size(), 5);
    QCOMPARE(steps.constFirst().firstPNum, 10);
    // Dropping a step must also drop its saved record contents, so no rows may remain below the
    // oldest step kept.
    SqliteStatement rows =
        store.database().prepare(QStringLiteral("SELECT count(*) FROM ZitavoUndoRecord WHERE Step < ?"));
    rows.bind(1, steps.constLast().number);
    QVERIFY(rows.step());
    QCOMPARE(rows.columnInt(0), 0);
    // Compaction keeps the history.
    m_program->library().compactDatabase();
    // Compaction writes to a separate file, so the steps are counted there and not in the open
    // library.
    SqliteDatabase copy;
    QVERIFY(copy.open(LibraryCommands::compactTargetPath(m_path), SqliteDatabase::Mode::ReadOnly));
    SqliteStatement kept = copy.prepare(QStringLiteral("SELECT count(*) FROM ZitavoUndoStep"));
    QVERIFY(kept.step());
    QCOMPARE(kept.columnInt(0), 5);
}

void TstUndo::undoShowsTheTouchedRecordAndOffersRefresh()
{
    createLibrary(5);
    RecordStore &store = m_program->store();
    QVERIFY(store.findNumber(4));
    store.form().setText(Field::Source, QStringLiteral("Nature"));
    m_port->queueAnswer(Answer::Yes);
    // Saves the edit and moves to record 1, so that the undo has to bring record 4 back into view
    // by itself.
    QVERIFY(store.moveFirst());
    QCOMPARE(m_program->editor().undoText(), QStringLiteral("Undo Edit (record 4)"));
    m_port->clear();
    QVERIFY(m_program->editor().undo().ok);
    QCOMPARE(store.currentPNum(), 4);
    // createLibrary() fills no Source, so the value before the edit was empty.
    QCOMPARE(store.form().text(Field::Source), QString());
    QCOMPARE(m_port->messageTexts(), QStringList{"You should refresh the keyword- and source-register."});
    QCOMPARE(m_program->editor().redoText(), QStringLiteral("Redo Edit (record 4)"));
    // With the edit undone, the next step back is the batch of createLibrary(), counted as one
    // step of five records.
    QCOMPARE(m_program->editor().undoText(), QStringLiteral("Undo Add (5 records)"));
}

// Runs without a GUI application, since the port stands in for the dialogs.
QTEST_GUILESS_MAIN(TstUndo)
#include "tst_undo.moc"
