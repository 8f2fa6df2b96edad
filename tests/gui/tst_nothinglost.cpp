/*
 * Checks that typed and stored text survives cancelled commands, imports, refused deletions,
 * duplicates and undo. Most tests start with createLibrary, which stores four titled records,
 * makes the first one current and empties the port's record of messages. Text then goes in through
 * typeTitle, as keys sent to the title box, and an answer is queued before the step that will ask.
 * Afterwards the form shows what is being edited while storedTitle reads what the store holds, and
 * many checks rest on the difference between the two.
 */
#include "MainWindowSetup.h"
#include "base/ScriptedPort.h"
#include "library/LibraryFile.h"
#include "library/LibraryMessages.h"
#include "gui/library/RecordFormView.h"
#include "gui/shell/MainWindow.h"
#include "shell/Program.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace zitavo;

// Nothing a user typed or stored is lost, on the real main window with scripted answers:
// Cancel at "Save changes ?" means stay, the boxes take no typing without a record, imports
// store every record, a left-over break never stops a walk, destructive questions default
// to No, and the Edit menu's undo names its step.
class TstNothingLost : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cancelKeepsTheEdit_data();
    void cancelKeepsTheEdit();
    void noTypingWithoutACurrentRecord();
    void medlineImportStoresEveryRecord();
    void registerRefreshAfterACancelFillsTheRegister();
    void enterAtTheDeleteQuestionKeepsTheRecord();
    void killAsksNamingTheFile();
    void duplicateAnsweredNoLeavesNoRecord();
    void textTypedBackIsNoChange();
    void undoMenuNamesTheStep();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QWidget *widget(const QString &name) const { return m_window->findChild<QWidget *>(name); }
    void trigger(const QString &action) { m_window->action(action)->trigger(); }
    // A library of records 1 to 4 (titles "one" to "four") in the window.
    void createLibrary();
    // Types into the title box of the record form as a user would.
    void typeTitle(const QString &text);
    // Reads the record through the store, past the form, so an unsaved edit does not show. A
    // number without a record gives "<missing>", which cannot be mistaken for an empty title.
    QString storedTitle(qint32 pnum);

    // The window uses the program and the program uses the port, so they are declared in that
    // order and destroyed in reverse.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedPort> m_port;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<MainWindow> m_window;
};

void TstNothingLost::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Files named without a folder land in the temporary one and disappear with it.
    QDir::setCurrent(m_dir->path());
    m_port = std::make_unique<ScriptedPort>();
    QVERIFY(showMainWindow(*m_port, m_program, m_window));
}

void TstNothingLost::cleanup()
{
    takeDown(m_window, m_program, m_port, m_dir);
}

void TstNothingLost::createLibrary()
{
    m_port->queueFile(path("lib.mdb"));
    trigger("MnuCreate");
    // A failed check in a helper only leaves the helper. The calling test is marked as failed but
    // runs on, so later failures may just follow from this one.
    QVERIFY(m_program->store().isBound());
    RecordStore &store = m_program->store();
    const QStringList titles = {"one", "two", "three", "four"};
    for (int i = 0; i < titles.size(); ++i) {
        // Creating the library has already made record 1. Adding in the first round too would
        // leave an empty record and shift every number by one.
        if (i > 0)
            trigger("MnuAddrecord");
        store.form().setText(Field::Title, titles.at(i));
        // Saved at once, so that the next addition and the move below find no pending edit and ask
        // nothing.
        QVERIFY(store.saveEdits());
    }
    QVERIFY(store.moveFirst());
    // Drops what creating the library left on the port, so that a test can count its own messages
    // from zero.
    m_port->clear();
}

void TstNothingLost::typeTitle(const QString &text)
{
    auto *box = qobject_cast<QPlainTextEdit *>(m_window->recordForm()->box(Field::Title));
    QVERIFY(box);
    box->setFocus();
    // The text is added behind what is there: on record 2, " typed" gives "two typed". At the
    // start of the box it would give " typedtwo".
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, text);
}

QString TstNothingLost::storedTitle(qint32 pnum)
{
    LiteratureRecord record;
    return m_program->store().readRecord(pnum, record) ? record[Field::Title] : QStringLiteral("<missing>");
}

void TstNothingLost::cancelKeepsTheEdit_data()
{
    // The word picks the branch in the test; the row names are for the report. A new word without
    // a branch of its own would do nothing and fail at the check for the question.
    QTest::addColumn<QString>("what");
    QTest::newRow("move (Alt+Right)") << "move";
    QTest::newRow("close box") << "close";
    QTest::newRow("Exit Program") << "exit";
    QTest::newRow("Open Database") << "open";
    QTest::newRow("Create Database") << "create";
    QTest::newRow("Close current Database") << "closeDatabase";
}

void TstNothingLost::cancelKeepsTheEdit()
{
    QFETCH(QString, what);
    createLibrary();
    // Record 2 has a record on either side, so only the Cancel can be what stops the move.
    QVERIFY(m_program->store().findNumber(2));
    typeTitle(QStringLiteral(" typed"));
    QVERIFY(m_program->form().isChanged());
    m_port->queueAnswer(Answer::Cancel);
    if (what == QLatin1String("move")) {
        QTest::keyClick(m_window->recordForm()->box(Field::Title), Qt::Key_Right, Qt::AltModifier);
    } else if (what == QLatin1String("close")) {
        // close() gives false when the window refuses the close event. The program must not have
        // ended either, since its ending steps run once.
        QVERIFY(!m_window->close());
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_program->hasEnded());
    } else if (what == QLatin1String("exit")) {
        trigger("MnuExit");
        QVERIFY(!m_program->hasEnded());
    } else if (what == QLatin1String("open")) {
        m_port->queueFile(path("other.mdb"));
        // A proper library is waiting under that name, so opening it would succeed. That lib.mdb
        // stays open is then due to the Cancel alone.
        QVERIFY(LibraryFile::create(path("other.mdb"), nullptr));
        trigger("MnuOpen");
    } else if (what == QLatin1String("create")) {
        m_port->queueFile(path("new.mdb"));
        trigger("MnuCreate");
        // The Cancel has to take effect before the new file is made; otherwise an unwanted library
        // would be left on the disk.
        QVERIFY(!QFile::exists(path("new.mdb")));
    } else if (what == QLatin1String("closeDatabase")) {
        trigger("MnuCloseDatabase");
    }
    QVERIFY(m_port->messageTexts().contains(QStringLiteral("Save changes ?")));
    // The library is still open, the same record current, the edit in the form, unsaved.
    RecordStore &store = m_program->store();
    QVERIFY(store.isBound());
    QCOMPARE(store.databasePath(), path("lib.mdb"));
    QCOMPARE(store.currentPNum(), 2);
    QVERIFY(m_program->form().isChanged());
    QCOMPARE(m_program->form().text(Field::Title), QStringLiteral("two typed"));
    QCOMPARE(m_window->recordForm()->boxText(Field::Title), QStringLiteral("two typed"));
    // The form says "two typed" and the store still says "two": the Cancel has neither saved the
    // edit nor dropped it.
    QCOMPARE(storedTitle(2), QStringLiteral("two"));
    QVERIFY(widget("fields_panel")->isVisible());
}

void TstNothingLost::noTypingWithoutACurrentRecord()
{
    createLibrary();
    RecordStore &store = m_program->store();
    QVERIFY(store.moveLast());
    QWidget *title = m_window->recordForm()->box(Field::Title);
    // Alt+Right on the last record: behind it, no current record.
    QTest::keyClick(title, Qt::Key_Right, Qt::AltModifier);
    QVERIFY(!store.hasCurrent());
    // The casts rely on the kinds of box used: the title is a multi-line box, the year a
    // single-line one. Both kinds have to be locked.
    QVERIFY(static_cast<QPlainTextEdit *>(title)->isReadOnly());
    QVERIFY(static_cast<QLineEdit *>(m_window->recordForm()->box(Field::Year))->isReadOnly());
    QCOMPARE(m_program->status().infoText(), LibraryMessages::noRecordToEdit);
    typeTitle(QStringLiteral("lost?"));
    // The keys reach the box, but it is read-only. Text accepted here would belong to no record
    // and could not be saved.
    QVERIFY(!m_program->form().isChanged());
    QCOMPARE(m_window->recordForm()->boxText(Field::Title), QString());
    // Back on a record the boxes take typing again.
    QTest::keyClick(title, Qt::Key_Left, Qt::AltModifier);
    // The place behind the last record is one step past 4, so a single step back gives 4 and not
    // 3.
    QCOMPARE(store.currentPNum(), 4);
    QVERIFY(!static_cast<QPlainTextEdit *>(title)->isReadOnly());
    typeTitle(QStringLiteral("!"));
    QCOMPARE(m_program->form().text(Field::Title), QStringLiteral("four!"));
}

void TstNothingLost::medlineImportStoresEveryRecord()
{
    createLibrary();
    // ZITAVO_TEST_DATA is a string literal set by the build; the compiler joins it with the rest
    // of the path.
    m_port->queueFile(QStringLiteral(ZITAVO_TEST_DATA "/medline/three-references.txt"));
    m_window->action("MnuMedline")->trigger();
    RecordStore &store = m_program->store();
    // All three references, the last one of the file included, stored with their numbers.
    QCOMPARE(store.recordCount(), 7);
    // Four records plus three references make seven, so the last reference has number 7. An import
    // that left it waiting in the form would stop at six stored records.
    QCOMPARE(storedTitle(7), QStringLiteral("Third reference, left in the form"));
    QCOMPARE(store.currentPNum(), 7);
    QVERIFY(!m_program->form().isChanged());
    QCOMPARE(m_program->status().infoText(), QStringLiteral("3 records imported."));
    // Leaving and even answering No loses nothing.
    m_port->queueAnswer(Answer::No);
    QVERIFY(store.moveFirst());
    QCOMPARE(storedTitle(7), QStringLiteral("Third reference, left in the form"));
}

void TstNothingLost::registerRefreshAfterACancelFillsTheRegister()
{
    createLibrary();
    RecordStore &store = m_program->store();
    // Goes to record 1, which createLibrary left current. It is the one record with a keyword.
    store.form().setText(Field::Keywords, QStringLiteral("Apoptosis"));
    QVERIFY(store.saveEdits());
    // A Cancel at "Save changes ?" leaves the break flag set.
    typeTitle(QStringLiteral(" x"));
    m_port->queueAnswer(Answer::Cancel);
    // The result is not checked, because the move is meant to fail: the pending " x" raises the
    // question and the Cancel stops it.
    store.moveNext();
    QVERIFY(m_program->status().breakRequested());
    // The No drops the " x", so that the refresh starts without a pending edit.
    m_port->queueAnswer(Answer::No);
    QVERIFY(store.moveFirst());
    m_program->setActiveRegister(Registers::KeysTab);
    auto *refresh = m_window->findChild<QToolButton *>(QStringLiteral("refresh_register_button"));
    QVERIFY(refresh);
    refresh->click();
    // A walk that obeyed the old break would stop early and leave the register empty. The keyword
    // was stored as "Apoptosis" and is listed in capitals.
    QCOMPARE(m_program->registers().keyRegister().entries(), QStringList{"APOPTOSIS"});
}

void TstNothingLost::enterAtTheDeleteQuestionKeepsTheRecord()
{
    createLibrary();
    QVERIFY(m_program->store().findNumber(3));
    // Enter takes the default button. With YesNoDefaultNo that is No, so a key pressed by mistake
    // deletes nothing.
    m_port->queueEnter();
    trigger("MnuDeleteRecord");
    QCOMPARE(m_port->messages().constLast().text, QStringLiteral("Really deleting Record ???"));
    QCOMPARE(m_port->messages().constLast().buttons, Buttons::YesNoDefaultNo);
    QCOMPARE(m_program->store().recordCount(), 4);
    QCOMPARE(storedTitle(3), QStringLiteral("three"));
    QCOMPARE(m_program->store().currentPNum(), 3);
}

void TstNothingLost::killAsksNamingTheFile()
{
    const QString victim = path("victim.mdb");
    QVERIFY(LibraryFile::create(victim, nullptr));
    m_port->queueFile(victim);
    m_port->queueEnter();
    trigger("MnuDeleteDatabase");
    QCOMPARE(m_port->messages().size(), 1);
    // The question holds the full path chosen in the dialog, so the user sees which file would go.
    QCOMPARE(m_port->messages().constFirst().text, LibraryMessages::killQuestion.arg(victim));
    QCOMPARE(m_port->messages().constFirst().buttons, Buttons::YesNoDefaultNo);
    QVERIFY(QFile::exists(victim));
    // The first round used up the queued file, so it is queued again. Only the expressed Yes
    // removes the file.
    m_port->queueFile(victim);
    m_port->queueAnswer(Answer::Yes);
    trigger("MnuDeleteDatabase");
    QVERIFY(!QFile::exists(victim));
}

void TstNothingLost::duplicateAnsweredNoLeavesNoRecord()
{
    createLibrary();
    RecordStore &store = m_program->store();
    QVERIFY(store.findNumber(2));
    trigger("MnuDuplicateRecord");
    QCOMPARE(m_program->form().text(Field::Title), QStringLiteral("two"));
    // The copy is so far only in the form, as an unsaved edit. It becomes a record when the user
    // answers Yes on leaving it.
    QVERIFY(m_program->form().isChanged());
    m_port->queueAnswer(Answer::No);
    QVERIFY(store.moveFirst());
    QCOMPARE(store.recordCount(), 4);
    // The refused copy would have had number 5. Nothing is stored there, not even an empty record.
    QCOMPARE(storedTitle(5), QStringLiteral("<missing>"));
    // Answered Yes, the copy is stored with the next number.
    QVERIFY(store.findNumber(2));
    trigger("MnuDuplicateRecord");
    m_port->queueAnswer(Answer::Yes);
    QVERIFY(store.moveFirst());
    QCOMPARE(store.recordCount(), 5);
    // The number 5 was not used up by the refused copy, so the second copy gets it.
    QCOMPARE(storedTitle(5), QStringLiteral("two"));
}

void TstNothingLost::textTypedBackIsNoChange()
{
    createLibrary();
    typeTitle(QStringLiteral("xy"));
    QVERIFY(m_program->form().isChanged());
    QWidget *title = m_window->recordForm()->box(Field::Title);
    QTest::keyClick(title, Qt::Key_Backspace);
    QTest::keyClick(title, Qt::Key_Backspace);
    QCOMPARE(m_program->form().text(Field::Title), QStringLiteral("one"));
    // Whether the form is changed depends on its text and not on keys having been pressed: "one",
    // "onexy" and back to "one" is no change.
    QVERIFY(!m_program->form().isChanged());
    // No answer is queued here. The move succeeds and the port has no message, so nothing was
    // asked.
    QVERIFY(m_program->store().moveNext());
    QVERIFY(m_port->messages().isEmpty());
}

void TstNothingLost::undoMenuNamesTheStep()
{
    createLibrary();
    auto *undo = m_window->findChild<QAction *>(QStringLiteral("MnuUndo"));
    auto *redo = m_window->findChild<QAction *>(QStringLiteral("MnuRedo"));
    QVERIFY(undo && redo);
    QCOMPARE(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(redo->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    QVERIFY(m_program->store().findNumber(3));
    typeTitle(QStringLiteral(" changed"));
    // The Yes stores "three changed" when record 3 is left, and this saving is the step that can
    // be undone.
    m_port->queueAnswer(Answer::Yes);
    QVERIFY(m_program->store().moveFirst());
    // The menu is not really opened, so its signal is sent by hand before the caption is read.
    emit m_window->menu("MnuAnalyse")->aboutToShow();
    QCOMPARE(undo->text().remove(QLatin1Char('&')), QStringLiteral("Undo Edit (record 3)"));
    // Ctrl+Z outside a text box: the step is taken back and its record shown.
    m_window->toolbar()->setFocus();
    undo->trigger();
    QCOMPARE(storedTitle(3), QStringLiteral("three"));
    // Record 1 was current before the undo. The window goes to record 3, so that the user sees
    // what was taken back.
    QCOMPARE(m_program->store().currentPNum(), 3);
    QCOMPARE(m_window->recordForm()->boxText(Field::Title), QStringLiteral("three"));
    QCOMPARE(m_port->messageTexts().constLast(),
             QStringLiteral("You should refresh the keyword- and source-register."));
    QCOMPARE(redo->text().remove(QLatin1Char('&')), QStringLiteral("Redo Edit (record 3)"));
    redo->trigger();
    // Undo and redo both write to the store: the title read there goes from "three changed" to
    // "three" and back.
    QCOMPARE(storedTitle(3), QStringLiteral("three changed"));
}

// The moc code is included below because the Q_OBJECT class stands in this source file.
QTEST_MAIN(TstNothingLost)
#include "tst_nothinglost.moc"
