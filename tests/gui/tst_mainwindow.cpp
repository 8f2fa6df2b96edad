/*
 * Runs the main window through its menus, keys and buttons, and compares what the window shows
 * with what the program behind it holds. init builds a fresh temporary folder, scripted port,
 * program and window before every test, and cleanup takes them down again, so no test sees the
 * library of another. The file names and answers a command will ask for are queued on the port
 * first; the command is then triggered and runs to its end, and the checks read the widgets, the
 * record store and the messages the port recorded. A queue call placed after its trigger would
 * come too late.
 */
#include "MainWindowSetup.h"
#include "base/ScriptedPort.h"
#include "gui/library/GotoDialog.h"
#include "gui/library/RecordFormView.h"
#include "library/LibraryFile.h"
#include "gui/shell/MainWindow.h"
#include "shell/Program.h"
#include "gui/shell/WindowElements.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace zitavo;

// Drives the real main window on the offscreen platform; dialogs are answered by script.
class TstMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startUpState();
    void everyElementHasOneWidget_data();
    void everyElementHasOneWidget();
    void menusHaveTheirCaptions();
    void createTypeMoveAndReadBack();
    void openTextFileShowsMessage();
    void createOnExistingNameAltersNothing();
    void altArrowsMoveOnlyWithAltAlone();
    void navigationButtonsMove();
    void editKeepsNonBreakingSpaces();
    void editKeepsLongSingleLineTexts();
    void closeAndExitRunEndingStepsInOrder();
    void gotoDialogFindsAndKeepsText();
    void deleteMakesSuccessorOrPredecessorCurrent();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Searches the whole widget tree by object name and gives null for a name the window lacks.
    // The tests use the result directly, so the names here must match the object names exactly.
    QWidget *widget(const QString &name) const { return m_window->findChild<QWidget *>(name); }
    // A disabled action ignores trigger(), just as a greyed entry ignores a click. A test that
    // triggers a command therefore also depends on the command being enabled at that moment.
    void trigger(const QString &action) { m_window->action(action)->trigger(); }

    // Declared in the order of their making. Members are destroyed in reverse, so the window would
    // go before the program, the program before the port and the folder last, even if cleanup had
    // not run.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedPort> m_port;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<MainWindow> m_window;
};

void TstMainWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Relative file names now resolve inside the temporary folder, so a library opened by its bare
    // name cannot touch the folder the test was started from.
    QDir::setCurrent(m_dir->path());
    m_port = std::make_unique<ScriptedPort>();
    // The port is handed over by reference and must exist before the program and the window are
    // made. If this check fails, Qt Test skips the test function itself.
    QVERIFY(showMainWindow(*m_port, m_program, m_window));
}

void TstMainWindow::cleanup()
{
    takeDown(m_window, m_program, m_port, m_dir);
}

void TstMainWindow::everyElementHasOneWidget_data()
{
    // One row for each entry of the name table, labelled with its object name. A new entry is
    // tested without any change here, and a failure names the element.
    QTest::addColumn<WindowElement>("element");
    for (const WindowElementName &entry : kWindowElementNames)
        QTest::newRow(entry.objectName) << entry.element;
}

// The command states reach the window through the one name table: each name finds exactly the
// one widget or menu entry it stands for, in the window itself (the search window is not searched).
void TstMainWindow::everyElementHasOneWidget()
{
    QFETCH(WindowElement, element);
    const QList<QObject *> found = WindowElements::find(m_window.get(), element);
    QCOMPARE(found.size(), 1);
    // The states are changed after the window was built, so the comparison below also shows that
    // the window follows the change and does not merely start with matching values.
    m_program->commands().enableDatabaseCommands();
    const CommandStates &states = m_program->commands();
    // Menu entries are judged by being enabled, widgets by being visible. ReplaceButton is only
    // checked for being found once. isVisible() is true only when the parents are shown too, so
    // this needs the window on screen.
    if (auto *action = qobject_cast<QAction *>(found.front()))
        QCOMPARE(action->isEnabled(), states.isEnabled(element));
    else if (element != WindowElement::ReplaceButton)
        QCOMPARE(static_cast<QWidget *>(found.front())->isVisible(), states.isVisible(element));
}

void TstMainWindow::startUpState()
{
    QCOMPARE(m_window->windowTitle(), QString());
    QVERIFY(!widget("fields_panel")->isVisible());
    QVERIFY(!widget("register_panel")->isVisible());
    QVERIFY(!m_window->toolButton("search_button")->isVisible());
    QVERIFY(!m_window->toolButton("cmdAdd")->isVisible());
    QVERIFY(m_window->toolButton("Picture1")->isVisible());
    for (const char *off : {"MnuCompact", "MnuCloseDatabase", "MnuStatistic"})
        QVERIFY2(!m_window->action(off)->isEnabled(), off);
    // A submenu has no enabled entry of its own in the parent menu; its menuAction() is what gets
    // greyed there.
    for (const char *off : {"MnuImporting", "MnuExporting", "MnuAnalyse"})
        QVERIFY2(!m_window->menu(off)->menuAction()->isEnabled(), off);
    for (const char *on :
         {"MnuCreate", "MnuOpen", "MnuRenameDatabase", "MnuDeleteDatabase", "MnuPrinterSetup", "MnuExit"})
        QVERIFY2(m_window->action(on)->isEnabled(), on);
    QCOMPARE(widget("Filter_Label")->property("text").toString(), QStringLiteral("OFF"));
    QVERIFY(!widget("SSPanel3")->isVisible());
}

void TstMainWindow::menusHaveTheirCaptions()
{
    QStringList top;
    // The ampersand marks the access key and is not part of the caption. It is removed from a
    // copy, so the action keeps its own text.
    for (QAction *a : m_window->menuBar()->actions())
        top << QString(a->text()).remove(u'&');
    QCOMPARE(top, (QStringList{"File", "Edit", "Statistics", "Chart"}));
    QStringList file;
    // Separators count as "-", so the grouping of the entries is checked along with their order.
    for (QAction *a : m_window->menu("MnuDatei")->actions())
        file << (a->isSeparator() ? QStringLiteral("-") : QString(a->text()).remove(u'&'));
    QCOMPARE(file, (QStringList{"Create Database", "Open Database", "Recent Databases", "-", "Import...", "Export...",
                                "-", "File Management", "-", "Printer Setup", "-", "Exit Program"}));
    QStringList import;
    for (QAction *a : m_window->menu("MnuImporting")->actions())
        import << a->objectName();
    // The first six import formats in their order; the newer exchange formats follow them.
    QCOMPARE(import.mid(0, 6),
             (QStringList{"MnuImport", "MnuMedline", "MnuImport_BA", "MnuMEDLARS", "MnuHTM", "MnuImportFieldFormat"}));
}

void TstMainWindow::createTypeMoveAndReadBack()
{
    // The blank and the umlaut make sure that such a path survives the dialog, the window title
    // and the later reopening.
    const QString lib = path("neu ü.mdb");
    m_port->queueFile(lib);
    trigger("MnuCreate");
    const auto dialog = m_port->fileDialogs().constFirst();
    QCOMPARE(dialog.title, QStringLiteral("New Database"));
    QCOMPARE(dialog.filter, QStringLiteral("All Files (*.*)|*.*|Library Files (*.mdb)|*.mdb"));
    // The filter holds two pairs of caption and pattern, so 2 is the second pair counted from one:
    // the library files, not all files.
    QCOMPARE(dialog.filterIndex, 2);
    QCOMPARE(m_window->windowTitle(), lib);
    QVERIFY(widget("fields_panel")->isVisible());
    QVERIFY(widget("register_panel")->isVisible());
    // A new library is not empty: it starts with record 1, which is current and can be typed into
    // at once.
    QCOMPARE(m_program->store().recordCount(), 1);
    QCOMPARE(widget("Record_Panel")->property("text").toString(), QStringLiteral(" 1"));

    auto *title = qobject_cast<QPlainTextEdit *>(widget("Title_text"));
    title->setFocus();
    QTest::keyClicks(title, "Apoptosis in rats");
    m_port->queueAnswer(Answer::Yes); // "Save changes ?"
    trigger("MnuAddrecord");          // adding saves without asking
    // A question would have been recorded as a message. The count of zero shows that the queued
    // Yes was not needed and that the typed title was saved silently.
    QCOMPARE(m_port->messages().size(), 0);
    QCOMPARE(m_program->store().recordCount(), 2);
    QCOMPARE(widget("Record_Panel")->property("text").toString(), QStringLiteral(" 2"));

    trigger("MnuCloseDatabase");
    QVERIFY(!widget("fields_panel")->isVisible());
    QCOMPARE(m_window->windowTitle(), QString());

    m_port->queueFile(lib);
    trigger("MnuOpen");
    QCOMPARE(m_window->windowTitle(), lib);
    // The box is the same widget as before the closing. Its text now comes from the reopened
    // library, which proves that adding a record wrote the title of record 1 to the file.
    QCOMPARE(title->toPlainText(), QStringLiteral("Apoptosis in rats"));
    QVERIFY(m_port->beeps() >= 1);
}

void TstMainWindow::openTextFileShowsMessage()
{
    const QString lib = path("x.mdb");
    QFile f(lib);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The name has the right extension and only the content is wrong, so the refusal must come
    // from reading the file.
    f.write("just text\r\n");
    f.close();
    m_port->queueFile(lib);
    trigger("MnuOpen");
    // The register files of "noname.mdb" are missing: their messages follow.
    QCOMPARE(m_port->messageTexts(), (QStringList{"This seems to be no proper Zitavo-database.",
                                                  "Source-Register not found.", "Keyword-Register not found."}));
    QCOMPARE(m_port->messages().constFirst().title, QStringLiteral("Zitavo"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("noname.mdb"));
    QVERIFY(!widget("fields_panel")->isVisible());
    QVERIFY(!m_window->menu("MnuImporting")->menuAction()->isEnabled());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Read back byte for byte: the refused opening must not have written to a file that belongs to
    // something else.
    QCOMPARE(f.readAll(), QByteArray("just text\r\n"));
}

void TstMainWindow::createOnExistingNameAltersNothing()
{
    const QString lib = path("old.mdb");
    // Made without the window, so that no library is open there when the command meets the
    // existing file.
    QVERIFY(LibraryFile::create(lib, nullptr));
    // The file object lives only inside the lambda and is closed when it returns, before the
    // window works on the same path.
    const QByteArray before = [&] {
        QFile f(lib);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    m_port->queueFile(lib);
    trigger("MnuCreate");
    QCOMPARE(m_port->messages().size(), 1);
    QVERIFY(!widget("fields_panel")->isVisible());
    // The attempt must stop before any companion file is made beside the old library.
    QVERIFY(!QFile::exists(path("old.key")));
    QFile f(lib);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void TstMainWindow::altArrowsMoveOnlyWithAltAlone()
{
    m_port->queueFile(path("moves.mdb"));
    trigger("MnuCreate");
    trigger("MnuAddrecord");
    trigger("MnuAddrecord");
    // Creating gives record 1, the two additions give 2 and 3, and the newest is current. The
    // moves below start from 3.
    QCOMPARE(m_program->store().currentPNum(), 3);
    QWidget *year = widget("Year_text");
    year->setFocus();
    QTest::keyClick(year, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(m_program->store().currentPNum(), 2);
    // With Control held as well, the key is no longer the move command: the record stays 2 instead
    // of going to 1.
    QTest::keyClick(year, Qt::Key_Left, Qt::AltModifier | Qt::ControlModifier);
    QCOMPARE(m_program->store().currentPNum(), 2);
    // Sent to another box than before, because the keys have to work from whichever box has the
    // focus.
    QTest::keyClick(widget("Abstract_Text"), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(m_program->store().currentPNum(), 3);
}

void TstMainWindow::navigationButtonsMove()
{
    m_port->queueFile(path("nav.mdb"));
    trigger("MnuCreate");
    trigger("MnuAddrecord");
    trigger("MnuAddrecord");
    // Each click starts where the one before it ended, so the rows cannot be reordered. From
    // record 3 the path is 1, 2, 3, then 3 again because next on the last record stays there, then
    // 2.
    const struct {
        const char *button;
        qint32 pnum;
    } clicks[] = {{"Data1_first", 1}, {"Data1_next", 2}, {"Data1_last", 3}, {"Data1_next", 3}, {"Data1_previous", 2}};
    for (const auto &c : clicks) {
        QTest::mouseClick(widget(QString::fromLatin1(c.button)), Qt::LeftButton);
        QCOMPARE(m_program->store().currentPNum(), c.pnum);
    }
}

void TstMainWindow::editKeepsNonBreakingSpaces()
{
    m_port->queueFile(path("nbsp.mdb"));
    trigger("MnuCreate");
    // QPlainTextEdit gives back a plain blank for a non-breaking one and a bare line feed for a
    // line end, so reading its text directly would lose both characters of this title.
    const QString title = QStringLiteral("10\u00a0mg\r\nin rats");
    m_program->form().setText(Field::Title, title);
    QCOMPARE(m_window->recordForm()->boxText(Field::Title), title);
    // Typing in the box writes the box's text back to the form: the other characters stay.
    auto *box = qobject_cast<QPlainTextEdit *>(widget("Title_text"));
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, "!");
    QCOMPARE(m_program->form().text(Field::Title), title + QStringLiteral("!"));
}

void TstMainWindow::editKeepsLongSingleLineTexts()
{
    m_port->queueFile(path("long.mdb"));
    trigger("MnuCreate");
    // A QLineEdit takes 32767 characters unless told otherwise, so 40000 would be cut off if the
    // limit were not raised.
    const QString page(40000, QLatin1Char('7'));
    m_program->form().setText(Field::Page, page);
    QCOMPARE(m_window->recordForm()->boxText(Field::Page), page);
    auto *box = qobject_cast<QLineEdit *>(widget("page_Text"));
    QVERIFY(box);
    box->setFocus();
    // Moves the caret behind the last digit without selecting. With a selection, the typed 8 would
    // replace the text instead of extending it.
    box->end(false);
    QTest::keyClicks(box, "8");
    QCOMPARE(m_program->form().text(Field::Page), page + QStringLiteral("8"));
}

void TstMainWindow::closeAndExitRunEndingStepsInOrder()
{
    QStringList steps;
    // The steps only note their names, so the list shows both that they ran and in which order
    // they were added.
    m_program->addEndingStep([&] { steps << "registers"; });
    m_program->addEndingStep([&] { steps << "format file"; });
    m_port->queueFile(path("end.mdb"));
    trigger("MnuCreate");
    auto *title = qobject_cast<QPlainTextEdit *>(widget("Title_text"));
    QTest::keyClicks(title, "unsaved");
    m_port->queueAnswer(Answer::Yes);
    m_window->close();
    QCOMPARE(steps, (QStringList{"registers", "format file"}));
    // One question for one closing: the Yes saves the title, and the ending steps bring up no
    // message of their own.
    QCOMPARE(m_port->messageTexts(), QStringList{"Save changes ?"});
    m_window->close(); // runs once
    QCOMPARE(steps.size(), 2);
    // The program lets go of the library before a second store opens it. The title is thus read
    // from the file and not from the form that was typed into.
    m_program->store().unbind();
    RecordStore check;
    QVERIFY(check.bind(path("end.mdb")));
    QCOMPARE(check.form().text(Field::Title), QStringLiteral("unsaved"));
}

void TstMainWindow::gotoDialogFindsAndKeepsText()
{
    m_port->queueFile(path("goto.mdb"));
    trigger("MnuCreate");
    trigger("MnuAddrecord");
    trigger("MnuAddrecord");
    QTest::mouseClick(widget("Record_Panel"), Qt::LeftButton);
    GotoDialog *dialog = m_window->gotoDialog();
    QVERIFY(dialog->isVisible());
    // The dialog opens with 1, although record 3 is current: it does not take over the current
    // number.
    QCOMPARE(dialog->numberBox()->text(), QStringLiteral("1"));
    dialog->numberBox()->setText("2");
    QTest::keyClick(dialog->numberBox(), Qt::Key_Return);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(m_program->store().currentPNum(), 2);
    // Not a number, or a number without a record: nothing changes and nothing is reported.
    for (const char *text : {"abc", "PNum", "99", "2 or 1=1"}) {
        dialog->numberBox()->setText(text);
        // Called directly, because the dialog is hidden by now. Each text must leave record 2
        // current, also 99, which is a number but has no record.
        dialog->go();
        QCOMPARE(m_program->store().currentPNum(), 2);
    }
    QCOMPARE(m_port->messages().size(), 0);
    QTest::mouseClick(widget("Record_Panel"), Qt::LeftButton);
    // The last text given is kept while the dialog is hidden, even though it led nowhere.
    QCOMPARE(dialog->numberBox()->text(), QStringLiteral("2 or 1=1"));
    dialog->hide();
    trigger("MnuCloseDatabase");
    // Without an open library there is nothing to go to, so the click must not bring up the
    // dialog.
    QTest::mouseClick(widget("Record_Panel"), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
}

void TstMainWindow::deleteMakesSuccessorOrPredecessorCurrent()
{
    m_port->queueFile(path("delete.mdb"));
    trigger("MnuCreate");
    trigger("MnuAddrecord");
    trigger("MnuAddrecord");
    // The middle one of three records has a neighbour on both sides, which shows that the
    // successor is preferred.
    m_program->store().findNumber(2);
    m_port->queueAnswer(Answer::No);
    trigger("MnuDeleteRecord");
    QCOMPARE(m_program->store().recordCount(), 3);
    QCOMPARE(m_port->messageTexts().constLast(), QStringLiteral("Really deleting Record ???"));
    trigger("MnuDeleteRecord"); // Yes
    // Of 1, 2 and 3 the record 2 is gone. The numbers are not closed up, so the successor keeps
    // its number 3.
    QCOMPARE(m_program->store().currentPNum(), 3);
    trigger("MnuDeleteRecord"); // the last record: its predecessor
    // Record 3 had nothing behind it, so the move goes back to 1, the only record left.
    QCOMPARE(m_program->store().currentPNum(), 1);
    QCOMPARE(widget("Record_Panel")->property("text").toString(), QStringLiteral(" 1"));
}

// The class with Q_OBJECT is declared in this source and not in a header, so its generated moc
// code has to be included here at the end.
QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
