/*
 * Checks which text lands in the status model as the mouse passes over controls, and that the main
 * window's info panel shows the same text. Each test starts with a fresh temporary directory,
 * scripted port, program and main window, and most tests open a library first so that the record
 * form is visible. Mouse moves then go in through the window, and the result is read back from the
 * program's status model. The last tests do the same for a search window, whose texts end up in
 * the same info line.
 */
#include "MainWindowSetup.h"
#include "base/ScriptedPort.h"
#include "gui/library/RecordFormView.h"
#include "gui/shell/InfoLineTracker.h"
#include "gui/shell/MainWindow.h"
#include "shell/Program.h"

#include <QCheckBox>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace zitavo;

// The info line under the mouse, on the real main window: the mouse is moved through the
// platform (no widget tracks the mouse), so the texts arrive as they do for the user.
class TstInfoLine : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init and cleanup around each test function and also around each data row, so no
    // info text or library carries over from one row to the next.
    void init();
    void cleanup();
    void fieldsThenBackground();
    void controlTexts_data();
    void controlTexts();
    void unchangedOverFormBackgroundAndUnlistedControls();
    void progressTextStaysUntilListedControl();
    void sameControlSetsOnce();
    void searchButtonReleaseText();
    void toolbarAfterRegisterTabs();
    void searchWindowWritesIntoMainInfoLine();
    void realSearchWindowIsTracked();

private:
    QWidget *widget(const QString &name) const { return m_window->findChild<QWidget *>(name); }
    QString info() const { return m_program->status().infoText(); }
    // Kept out of the slots section, because QtTest would otherwise run it as a test of its own.
    void openLibrary();

    // Members are destroyed in reverse order, so even without cleanup the window goes first, then
    // the program, the port and the directory. Keep this order when adding members.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedPort> m_port;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<MainWindow> m_window;
};

void TstInfoLine::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Relative file names now resolve inside the temporary directory instead of wherever the test
    // was started.
    QDir::setCurrent(m_dir->path());
    m_port = std::make_unique<ScriptedPort>();
    QVERIFY(showMainWindow(*m_port, m_program, m_window));
}

void TstInfoLine::cleanup()
{
    takeDown(m_window, m_program, m_port, m_dir);
}

// Creates the database directly through the library, so no file dialog answer has to be queued.
// The commands are enabled only once the file exists, and the visible form confirms it. A failing
// QVERIFY here leaves only this helper; the calling test is marked as failed but carries on.
void TstInfoLine::openLibrary()
{
    QVERIFY(m_program->library().createDatabaseFile(m_dir->filePath(QStringLiteral("info.mdb"))));
    m_program->commands().enableDatabaseCommands();
    QVERIFY(widget("fields_panel")->isVisible());
}

void TstInfoLine::fieldsThenBackground()
{
    QCOMPARE(info(), QString());
    openLibrary();
    QTest::mouseMove(widget("Title_text"));
    QCOMPARE(info(), QStringLiteral("Title Field"));
    QTest::mouseMove(widget("Author_text"));
    QCOMPARE(info(), QStringLiteral("Author Field"));
    QCOMPARE(widget("Panel3D10")->property("text").toString(), QStringLiteral("Author Field"));
    // Without a library the window's background shows between the bars.
    m_program->commands().disableDatabaseCommands();
    // The form has to be hidden first, or the move to the middle of the central widget could hit
    // one of its controls.
    QVERIFY(!widget("fields_panel")->isVisible());
    QTest::mouseMove(m_window->centralWidget());
    QCOMPARE(info(), QString());
    QCOMPARE(widget("Panel3D10")->property("text").toString(), QString());
}

// An index of -1 means the name alone picks the control. Any other value picks one control among
// several of the same name, as with "Panel3D1" and 7.
void TstInfoLine::controlTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("scrollable abstract") << "Abstract_Text" << -1 << "Scrollable Abstract Field";
    QTest::newRow("storage") << "storage_text" << -1 << "Number Field";
    QTest::newRow("label panel") << "Panel3D1" << 7 << "Click here to maximize/normalize the text.";
    QTest::newRow("navigation button") << "Data1_next" << -1
                                       << "Control Panel - Move to first/previous/next/last record.";
    QTest::newRow("open picture") << "Picture1" << -1 << "Open Database";
    QTest::newRow("add") << "cmdAdd" << -1 << "Add new record (+ SHIFT: Duplicate record).";
    QTest::newRow("clipboard 0") << "clipboard_button" << 0
                                 << "Copy currend record to the Clipboard (+ SHIFT: Add to Clipboard).";
    QTest::newRow("search") << "search_button" << -1 << "Searching.";
    QTest::newRow("record panel") << "Record_Panel" << -1 << "Bookmark. Click here to jump to a bookmark.";
    QTest::newRow("filter flag") << "Filter_Label" << -1 << "Filterflag.";
    QTest::newRow("info line") << "Panel3D10" << -1 << "Info Panel";
    QTest::newRow("splitter") << "Picture3" << -1 << "Change ratio textfields/register.";
}

void TstInfoLine::controlTexts()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QString, text);
    openLibrary();
    QWidget *target = nullptr;
    // There is no break, so the last match wins. A control without an "index" property reads as 0
    // and would therefore also match a row asking for index 0.
    for (QWidget *w : m_window->findChildren<QWidget *>(name))
        if (index < 0 || w->property("index").toInt() == index)
            target = w;
    QVERIFY(target);
    QVERIFY(target->isVisible());
    // No row expects this text, so a match below can only come from the mouse move.
    m_program->status().setInfoText(QStringLiteral("before"));
    QTest::mouseMove(target);
    QCOMPARE(info(), text);
}

void TstInfoLine::unchangedOverFormBackgroundAndUnlistedControls()
{
    openLibrary();
    QTest::mouseMove(widget("Title_text"));
    // The strip right of the wide boxes is the record form's own background.
    QWidget *form = widget("fields_panel");
    // Two pixels in from the right edge, level with the title box: a form 600 wide gives x = 598.
    const QPoint strip(form->width() - 2, widget("Title_text")->geometry().center().y());
    // A null child proves that the point hits the form itself. If the layout ever puts a control
    // there, this fails instead of the test silently checking something else.
    QCOMPARE(form->childAt(strip), nullptr);
    QTest::mouseMove(form, strip);
    QCOMPARE(info(), QStringLiteral("Title Field"));
    QTest::mouseMove(widget("Combo2"));
    QCOMPARE(info(), QStringLiteral("Title Field"));
    QWidget *status = widget("Help_panel");
    QCOMPARE(status->childAt(1, 1), nullptr);
    QTest::mouseMove(status, QPoint(1, 1));
    QCOMPARE(info(), QStringLiteral("Title Field"));
    QTest::mouseMove(m_window->menuBar());
    QCOMPARE(info(), QStringLiteral("Title Field"));
}

void TstInfoLine::progressTextStaysUntilListedControl()
{
    openLibrary();
    // Set directly in the model, as a text that came from no control. The three moves that follow
    // must leave it alone, and only the keywords box may replace it.
    m_program->status().setInfoText(QStringLiteral("Loading database..."));
    QTest::mouseMove(widget("fields_panel"), QPoint(widget("fields_panel")->width() - 2, 100));
    QTest::mouseMove(widget("Combo2"));
    QTest::mouseMove(widget("Help_panel"), QPoint(1, 1));
    QCOMPARE(info(), QStringLiteral("Loading database..."));
    QTest::mouseMove(widget("keywords_Text"));
    QCOMPARE(info(), QStringLiteral("Keywords Field"));
}

void TstInfoLine::sameControlSetsOnce()
{
    openLibrary();
    // Created after the library is open, so texts set while opening are not counted.
    QSignalSpy spy(&m_program->status(), &StatusModel::infoTextChanged);
    QWidget *title = widget("Title_text");
    // Three different points inside one box give three movements but only one change signal.
    QTest::mouseMove(title, QPoint(10, 5));
    QTest::mouseMove(title, QPoint(30, 8));
    QTest::mouseMove(title, QPoint(50, 10));
    QCOMPARE(spy.size(), 1);
}

void TstInfoLine::searchButtonReleaseText()
{
    openLibrary();
    QWidget *search = widget("search_button");
    QTest::mouseMove(search);
    QCOMPARE(info(), QStringLiteral("Searching."));
    // Sent without a press before it, so the new text must follow from the release itself and not
    // from a completed click.
    QTest::mouseRelease(search, Qt::LeftButton);
    QCOMPARE(info(), QStringLiteral("Searching for records."));
}

void TstInfoLine::toolbarAfterRegisterTabs()
{
    openLibrary();
    // The register tabs of the register panel, found by their name like every control.
    auto *tabs = new QFrame(widget("register_panel"));
    tabs->setObjectName(QStringLiteral("Panel3D3"));
    tabs->setGeometry(4, 4, 60, 16);
    // A child added to a parent that is already visible stays hidden until shown, and the mouse
    // could not reach it.
    tabs->show();
    QTest::mouseMove(tabs);
    QCOMPARE(info(), QStringLiteral("Choose register."));
    QWidget *toolbar = widget("Panel3D4");
    const QPoint free(toolbar->width() - 3, toolbar->height() / 2);
    QCOMPARE(toolbar->childAt(free), nullptr);
    // Unlike the form's background, the toolbar's own free area has a text, so "Choose register."
    // must give way here.
    QTest::mouseMove(toolbar, free);
    QCOMPARE(info(), QStringLiteral("Info Panel"));
}

void TstInfoLine::searchWindowWritesIntoMainInfoLine()
{
    QWidget search;
    search.setObjectName(QStringLiteral("Search_Form"));
    auto *go = new QPushButton(QStringLiteral("Search now"), &search);
    go->setObjectName(QStringLiteral("Go_Button"));
    go->setGeometry(10, 10, 100, 24);
    auto *caseSensitive = new QCheckBox(QStringLiteral("case sensitive"), &search);
    caseSensitive->setObjectName(QStringLiteral("Check3D3"));
    caseSensitive->setGeometry(10, 40, 140, 24);
    // Binds the window to the search texts. The window lives on the stack and takes its children
    // with it at the end of the test, before cleanup takes down the main window.
    m_window->infoLineTracker()->track(&search, InfoTexts::Window::Search);
    search.resize(200, 100);
    search.show();

    auto moveOver = [](QWidget *w) {
        // The event goes straight to the widget and is handled before sendEvent returns, so the
        // text can be read at once. Neither the cursor position nor the widget's visibility
        // matters, which the button added below after show() relies on.
        QMouseEvent move(QEvent::MouseMove, QPointF(w->rect().center()), QPointF(w->mapToGlobal(w->rect().center())),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    };
    moveOver(go);
    QCOMPARE(info(), QStringLiteral("Start query."));
    QCOMPARE(widget("Panel3D10")->property("text").toString(), QStringLiteral("Start query."));
    // The case check box answers a click, not a movement; the window's background changes nothing.
    moveOver(caseSensitive);
    moveOver(&search);
    QCOMPARE(info(), QStringLiteral("Start query."));
    QTest::mouseClick(caseSensitive, Qt::LeftButton);
    QCOMPARE(info(), QStringLiteral("Activates case sensitive replacing."));
    // The box must still toggle: setting the text may not swallow the click.
    QVERIFY(caseSensitive->isChecked());
    // The main window's table is not the search window's: its texts stay apart.
    auto *stray = new QPushButton(&search);
    stray->setObjectName(QStringLiteral("Title_text"));
    stray->setGeometry(10, 70, 50, 20);
    // With the main window's table this name would give "Title Field".
    moveOver(stray);
    QCOMPARE(info(), QStringLiteral("Activates case sensitive replacing."));
}

// Neither opens the search window nor calls track() itself, so the tracking must already be in
// place once the main window is up.
void TstInfoLine::realSearchWindowIsTracked()
{
    auto *search = m_window->findChild<QWidget *>(QStringLiteral("Search_Form"));
    QVERIFY(search);
    auto *cancel = search->findChild<QWidget *>(QStringLiteral("Cancel_Button"));
    QVERIFY(cancel);
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(cancel->mapToGlobal(QPoint(2, 2))), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(cancel, &move);
    QCOMPARE(info(), QStringLiteral("Hide the search panel."));
}

// The test class is declared in this source file, so the moc output has to be included after it;
// without it the meta-object code would be missing when linking.
QTEST_MAIN(TstInfoLine)
#include "tst_infoline.moc"
