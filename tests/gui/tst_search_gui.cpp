/*
 * Drives the search window by its buttons, keys and events, and checks the effect on the store,
 * the found list and the main window. Before each test init() writes a library of three titles,
 * opens it in a new main window and shows the search window by its toolbar button; cleanup() takes
 * it all down. Tests that search or filter first go through chooseTitleAndType(), which limits the
 * search to one field and types the text. The form has a search mode and a replace mode, switched
 * by Command1 and Command2, and several tests pass from one to the other.
 */
#include "MainWindowSetup.h"
#include "base/ScriptedPort.h"
#include "library/LibraryFile.h"
#include "library/RecordStore.h"
#include "search/SearchController.h"
#include "gui/search/SearchForm.h"
#include "gui/shell/MainWindow.h"
#include "shell/Program.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace zitavo;

// The search window on the real main window (offscreen platform, dialogs answered by script).
class TstSearchGui : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void topLevelWindowAboveTheMainWindow();
    void resizeKeepsTheTextBoxesShortOfTheEdge();
    void switchesModes();
    void enterRunsTheSearchOrTheReplace();
    void filterLabelTurnsGreen();
    void droppedTextBecomesTheSearchText();
    void typedTextKeepsItsCaseBesideTheHistory();
    void speedUpSearchBuildsTheIndex();

private:
    // Finds a widget of the form by its object name. Without a template argument any widget class
    // matches, which is enough for visibility and size; null if the name or the class does not
    // fit.
    template <typename T = QWidget> T *child(const QString &name) const { return m_form->findChild<T *>(name); }
    void chooseTitleAndType(const QString &text);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedPort> m_port;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<MainWindow> m_window;
    // Not owned here: the form is a child of the main window and goes with it. init() looks it up
    // anew for each test.
    SearchForm *m_form = nullptr;
};

void TstSearchGui::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    const QString path = m_dir->filePath(QStringLiteral("search.mdb"));
    // The library is made directly on disk, so it starts without the empty first record that the
    // menu's create command adds, and the three titles become records 1 to 3.
    QVERIFY(LibraryFile::create(path, nullptr));
    {
        // The block ends the store's life before the program opens the same file.
        RecordStore store;
        QVERIFY(store.bind(path));
        for (const char *title : {"Apoptosis in liver", "Cell cycle", "Zebrafish apoptosis"}) {
            LiteratureRecord r;
            r[Field::Title] = QString::fromUtf8(title);
            QVERIFY(store.insertRecord(r) > 0);
        }
    }
    m_port = std::make_unique<ScriptedPort>();
    QVERIFY(showMainWindow(*m_port, m_program, m_window));
    m_program->library().openDatabaseFile(path);
    QCOMPARE(m_program->store().recordCount(), 3);
    // The form exists from the start but is hidden; it is the button that shows it.
    m_form = m_window->findChild<SearchForm *>(QStringLiteral("Search_Form"));
    QVERIFY(m_form);
    QVERIFY(!m_form->isVisible());
    m_window->toolButton("search_button")->click();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    // Tests compare exact numbers of beeps and messages, so those from the start-up are cleared.
    m_port->clear();
}

void TstSearchGui::cleanup()
{
    takeDown(m_window, m_program, m_port, m_dir);
}

// Selects the "Title" field and enters the text key by key, so that the form reacts as it does to
// a user. Any earlier text in the box is removed first.
void TstSearchGui::chooseTitleAndType(const QString &text)
{
    auto *fields = child<QListWidget>("List3");
    // Row 1 follows from the order of the field list, which topLevelWindowAboveTheMainWindow()
    // checks.
    fields->item(1)->setSelected(true); // "Title"
    auto *box = child<QComboBox>("Combo1");
    box->lineEdit()->clear();
    QTest::keyClicks(box->lineEdit(), text);
}

void TstSearchGui::topLevelWindowAboveTheMainWindow()
{
    QVERIFY(m_form->isWindow());
    // Having the main window as parent while being a window itself is what lets the form float
    // above it and still be found and destroyed through it.
    QCOMPARE(m_form->parentWidget(), m_window.get());
    QVERIFY(m_form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(m_form->windowFlags().testFlag(Qt::Tool));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Search for..."));
    // At least the designed height, and high enough for the whole field list.
    QVERIFY(m_form->height() >= m_form->twips(1176));
    // Equal limits fix the height, so the user can change the width alone.
    QCOMPARE(m_form->minimumHeight(), m_form->maximumHeight());
    QCOMPARE(m_form->minimumWidth(), m_form->twips(3500));
    QStringList fields;
    for (int i = 0; i < m_form->fieldList()->count(); ++i)
        fields << m_form->fieldList()->item(i)->text();
    QCOMPARE(fields,
             (QStringList{"Author", "Title", "Source", "Keywords", "Abstract", "Page", "Issue", "Year", "Storage"}));
    QVERIFY(child<QCheckBox>("SSCheck1")->isChecked());
    QCOMPARE(child<QCheckBox>("SSCheck1")->text(), QStringLiteral("inclusive search"));
    QVERIFY(child<QCheckBox>("Check3D2")->isChecked());
    // isHidden() asks whether the box itself was hidden, not whether some parent is. The box stays
    // checked although it cannot be seen.
    QVERIFY(child<QCheckBox>("Check3D2")->isHidden());
    QCOMPARE(child<QPushButton>("Go_Button")->text(), QStringLiteral("Search now"));
    QCOMPARE(child<QPushButton>("Filter_Button")->text(), QStringLiteral("Filter is OFF"));
    // Working in the main window leaves the search window where it is, in front.
    m_window->activateWindow();
    QApplication::processEvents();
    QVERIFY(m_form->isVisible());
    // Cancel hides it; the menu entry shows it again.
    child<QPushButton>("Cancel_Button")->click();
    QVERIFY(!m_form->isVisible());
    m_window->action("MnuSearch")->trigger();
    QVERIFY(m_form->isVisible());
}

void TstSearchGui::resizeKeepsTheTextBoxesShortOfTheEdge()
{
    // The last width is below the minimum of 3500 twips, so the form stops there. The checks
    // therefore use the form's actual width and not the one asked for.
    for (int width : {m_form->twips(9000), m_form->twips(5000), m_form->twips(1000)}) {
        m_form->resize(width, m_form->height());
        QApplication::processEvents();
        QVERIFY(m_form->width() >= m_form->twips(3500));
        QVERIFY(m_form->height() >= m_form->twips(1176));
        QCOMPARE(m_form->height(), m_form->minimumHeight());
        const QRect combo = m_form->searchBox()->geometry();
        // The gap to the right edge is 100 twips, 6.67 pixels at 96 dpi, so one pixel is allowed
        // for rounding. The width asked for is printed on failure to tell which round of the loop
        // it was.
        QVERIFY2(qAbs(m_form->width() - (combo.x() + combo.width()) - m_form->twips(100)) <= 1,
                 qPrintable(QString::number(width)));
        QCOMPARE(child("Filter_Button")->width(), combo.width());
    }
    // Combo2 takes the same width in replace mode.
    child<QPushButton>("Command1")->click();
    QApplication::processEvents();
    QCOMPARE(m_form->replaceBox()->x(), m_form->searchBox()->x());
    QCOMPARE(m_form->replaceBox()->width(), m_form->searchBox()->width());
}

void TstSearchGui::switchesModes()
{
    // Turned off first, so that the check below proves that entering replace mode turns it on
    // again.
    m_program->editor().setAskBeforeSaving(false);
    child<QPushButton>("Command1")->click();
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Replace...by..."));
    for (const char *shown : {"Replace_Button", "Replace_All", "Check3D3", "Combo2", "Command2"})
        QVERIFY2(child(shown)->isVisible(), shown);
    for (const char *hidden : {"Go_Button", "Filter_Button", "Command1", "Check3D2"})
        QVERIFY2(!child(hidden)->isVisible(), hidden);
    // Hidden in this mode, but its check mark must survive the switch.
    QVERIFY(child<QCheckBox>("Check3D2")->isChecked());
    QVERIFY(m_program->editor().askBeforeSaving());
    QCOMPARE(child<QPushButton>("Replace_Button")->text(), QStringLiteral("Replace now"));
    QCOMPARE(child<QPushButton>("Replace_All")->text(), QStringLiteral("Replace all"));
    QCOMPARE(child<QCheckBox>("Check3D3")->text(), QStringLiteral("case sensitive"));

    child<QPushButton>("Command2")->click();
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Search for..."));
    for (const char *shown : {"Go_Button", "Filter_Button", "Command1"})
        QVERIFY2(child(shown)->isVisible(), shown);
    for (const char *hidden : {"Replace_Button", "Replace_All", "Check3D3", "Combo2", "Command2"})
        QVERIFY2(!child(hidden)->isVisible(), hidden);

    // "Replace..." in the menu and the toolbar's replace button show the replace mode.
    m_form->hide();
    m_window->action("MnuReplace")->trigger();
    QVERIFY(m_form->isVisible());
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Replace...by..."));
    child<QPushButton>("Command2")->click();
    // The form is visible and back in search mode here, so this click tests the change of mode
    // alone.
    m_window->toolButton("SSCommand1")->click();
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Replace...by..."));
}

void TstSearchGui::speedUpSearchBuildsTheIndex()
{
    QAction *speedUp = m_window->action("MnuSpeedUpSearch");
    QVERIFY(speedUp);
    QCOMPARE(speedUp->text(), QStringLiteral("Speed up search"));
    // A newly made library has no index; it is built on request by the menu entry.
    QVERIFY(!m_program->store().searchIndexReady());
    speedUp->trigger();
    QVERIFY(m_program->store().searchIndexReady());
    QCOMPARE(m_port->messages().size(), 1);
    const QString text = m_port->messages().at(0).text;
    // The size in between depends on the library file, so the text is compared at its start and
    // end.
    QVERIFY2(text.startsWith(QStringLiteral("Searches are faster now. The search index takes ")) &&
                 text.endsWith(QStringLiteral(" MB in the library file.")),
             qPrintable(text));
    // The stop panel must not be left on the screen when the build is over.
    QVERIFY(!m_program->status().stopPanelVisible());
    // The search gives what it gave without the index.
    chooseTitleAndType(QStringLiteral("apoptosis"));
    QTest::keyClick(m_form->searchBox()->lineEdit(), Qt::Key_Return);
    // The same two records that enterRunsTheSearchOrTheReplace() finds without the index.
    QCOMPARE(m_program->search().foundList().pnums(), (QList<qint32>{1, 3}));
    // Asked again, it says the index is there.
    m_port->clear();
    speedUp->trigger();
    QVERIFY(m_port->messageTexts().at(0).startsWith(QStringLiteral("The search index is there already.")));
}

void TstSearchGui::enterRunsTheSearchOrTheReplace()
{
    chooseTitleAndType(QStringLiteral("apoptosis"));
    QTest::keyClick(m_form->searchBox()->lineEdit(), Qt::Key_Return);
    FoundList &found = m_program->search().foundList();
    // "Apoptosis in liver" and "Zebrafish apoptosis" both match, so upper and lower case do not
    // matter here. "Cell cycle" is left out.
    QCOMPARE(found.pnums(), (QList<qint32>{1, 3}));
    QCOMPARE(m_port->beeps(), 1);
    QVERIFY(m_port->messages().isEmpty());
    QCOMPARE(m_form->searchBox()->count(), 1); // the history
    QCOMPARE(m_form->searchBox()->currentText(), QStringLiteral("apoptosis"));
    // The search also moves the store to the first record found.
    QCOMPARE(m_program->store().currentPNum(), 1);

    // In replace mode the same key runs the replace ("Save changes ?" answered Yes).
    child<QPushButton>("Command1")->click();
    // The search text and the chosen field remain from the search above, so only the new text has
    // to be typed.
    QTest::keyClicks(m_form->replaceBox()->lineEdit(), QStringLiteral("necrosis"));
    QTest::keyClick(m_form->replaceBox()->lineEdit(), Qt::Key_Return);
    QCOMPARE(m_form->windowTitle(), QStringLiteral(" 2 found."));
    // One question for each of the two records changed. No answer was queued, and the saved title
    // below shows that the port then says yes.
    QCOMPARE(m_port->messageTexts(), (QStringList{"Save changes ?", "Save changes ?"}));
    LiteratureRecord r;
    // Read back from the store, not from the form, to prove that the new title was saved.
    QVERIFY(m_program->store().readRecord(3, r));
    QCOMPARE(r[Field::Title], QStringLiteral("Zebrafish necrosis"));
    // The records no longer hold the old word, but they stay in the found list.
    QCOMPARE(found.size(), 2);
}

void TstSearchGui::filterLabelTurnsGreen()
{
    auto *label = m_window->findChild<QLabel *>(QStringLiteral("Filter_Label"));
    QCOMPARE(label->text(), QStringLiteral("OFF"));
    chooseTitleAndType(QStringLiteral("cycle"));
    auto *filter = child<QPushButton>("Filter_Button");
    filter->click();
    // The button's caption shows the filter in force: the chosen field and the typed text between
    // two wildcards. Of the three titles just "Cell cycle" passes it.
    QCOMPARE(filter->text(), QStringLiteral("# [Title] like '*cycle*'"));
    QCOMPARE(label->text(), QStringLiteral("ON"));
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::green));
    // No record can be added while the filter is on; the button must come back when it is off.
    QVERIFY(!m_window->toolButton("cmdAdd")->isEnabled());
    QCOMPARE(m_program->store().recordCount(), 1);

    // The same button switches the filter off again, and the store counts all three records as
    // before.
    filter->click();
    QCOMPARE(filter->text(), QStringLiteral("Filter is OFF"));
    QCOMPARE(label->text(), QStringLiteral("OFF"));
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
    QVERIFY(m_window->toolButton("cmdAdd")->isEnabled());
    QCOMPARE(m_program->store().recordCount(), 3);
}

void TstSearchGui::droppedTextBecomesTheSearchText()
{
    QLineEdit *edit = m_form->searchBox()->lineEdit();
    // The box is filled first to show that a drop replaces its text and does not insert into it.
    QTest::keyClicks(edit, QStringLiteral("old text"));
    QMimeData mime;
    mime.setText(QStringLiteral("APOPTOSIS"));
    const QPoint at = edit->rect().center();
    // Sent by hand in the order Qt uses: a widget gets a drop only after it has accepted the drag
    // on entering. Both events just point to the mime data, which must outlive them.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &drop);
    QCOMPARE(m_form->searchBox()->currentText(), QStringLiteral("APOPTOSIS"));
    // The form's data must follow the box, since the search works with the search window's text.
    QCOMPARE(m_program->search().window().searchText(), QStringLiteral("APOPTOSIS"));
}

void TstSearchGui::typedTextKeepsItsCaseBesideTheHistory()
{
    // Leaving the box must not swap the typed text for a history entry that differs in case only.
    child<QPushButton>("Command1")->click();
    m_program->search().window().addToReplaceHistory(QStringLiteral("V_"));
    QLineEdit *edit = m_form->replaceBox()->lineEdit();
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("v_"));
    // The event is sent straight to the line edit, so the test does not depend on which window has
    // the focus.
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(edit, &out);
    QCOMPARE(m_form->replaceBox()->currentText(), QStringLiteral("v_"));
    // Checked besides the box, because a swap in either place would put the wrong case into the
    // records.
    QCOMPARE(m_program->search().window().replaceText(), QStringLiteral("v_"));
}

QTEST_MAIN(TstSearchGui)
#include "tst_search_gui.moc"
