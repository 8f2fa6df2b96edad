/*
 * Runs scripted user actions on the register panel and compares what the widgets show with what
 * the Program objects hold. QtTest calls init() and cleanup() around each test function and each
 * data row, so lists, output text and clipboard do not carry over. init() builds directory, port,
 * program and window, and the test then calls openLibrary() for its four known records. From there
 * input goes in as mouse, key and drop events, and results are read from the list models, the text
 * boxes and the scripted port, which records beeps, messages and the clipboard.
 */
#include "MainWindowSetup.h"
#include "gui/base/ClickLabel.h"
#include "base/ScriptedPort.h"
#include "gui/library/RecordFormView.h"
#include "gui/registers/ListDropFilter.h"
#include "gui/registers/RegisterListView.h"
#include "gui/registers/RegisterPanel.h"
#include "gui/shell/MainWindow.h"
#include "shell/Program.h"

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QFontMetrics>
#include <QtTest>
#include <memory>

using namespace zitavo;

// The register panel in the real main window on the offscreen platform: tabs, lists, buttons,
// clicks, keys and drops. Drops are sent as events; no drag is ever started (QDrag::exec blocks).
class TstRegisterPanel : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rebuildKeywordRegisterShowsTheList();
    void tabsShowTheirListAndButtons_data();
    void tabsShowTheirListAndButtons();
    void hitButtonTwiceGivesTwoEntries();
    void clickingAFoundEntryShowsItsRecord();
    void keywordsCollectedAndDroppedOnEmptyBox();
    void dropsOnSourceAndSearchBoxes();
    void deleteKeySelectsTheEntryNowThere();
    void listDropsOnTabsButtonsAndOutput();
    void outputTextPrintAndClipboard();
    void dragAfterTheSaveCheckBeepsInstead();

private:
    // These lookups go through m_dir and m_window, so they can be used only between init() and
    // cleanup(). findChild gives null for an object name that does not exist.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QWidget *widget(const QString &name) const { return m_window->findChild<QWidget *>(name); }
    RegisterPanel *panel() const { return m_window->findChild<RegisterPanel *>(); }
    RegisterListView *list(DragList kind) const { return panel()->list(kind); }
    // Null when the field's box is not a QPlainTextEdit, because qobject_cast then fails.
    QPlainTextEdit *box(Field field) const
    {
        return qobject_cast<QPlainTextEdit *>(m_window->recordForm()->box(field));
    }
    // A library of records 1 to 4 titled "", "On sand", "On rock", "Alpha", opened in the window.
    void openLibrary();
    // Takes the tab's index, not its place on screen: from left to right the indexes are 3, 2, 1,
    // 4, 0.
    void clickTab(int index) { QTest::mouseClick(panel()->tab(index), Qt::LeftButton); }
    void pressEntry(DragList kind, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Sends the enter and drop events of a list's drag; true when the target took the drop.
    bool drop(QWidget *target, DragList source);
    // Counts the rows of the view's model, that is, what the panel lists, not what the register
    // object holds.
    int rows(DragList kind) const { return list(kind)->model()->rowCount(); }

    // Declared in the order in which they are built. C++ destroys members in reverse, so the
    // window goes first and the directory last; a new member that uses one of these belongs below
    // it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedPort> m_port;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<MainWindow> m_window;
};

void TstRegisterPanel::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Relative file names now resolve inside this test's own temporary directory.
    QDir::setCurrent(m_dir->path());
    m_port = std::make_unique<ScriptedPort>();
    // The port must exist before this call, which fills in the program and the window. A check
    // that fails in init() makes QtTest leave out the test function.
    QVERIFY(showMainWindow(*m_port, m_program, m_window));
    // With this template a citation is just the record's title, without a line end, so the tests
    // can compare lists, output and clipboard with plain titles.
    m_program->formats().setActiveTemplate(QStringLiteral("[Title]"));
}

void TstRegisterPanel::cleanup()
{
    takeDown(m_window, m_program, m_port, m_dir);
}

void TstRegisterPanel::openLibrary()
{
    // The file name has to be queued before the menu entry is triggered, because the port answers
    // from its script and no real file dialog opens.
    m_port->queueFile(path(QStringLiteral("lib.mdb")));
    m_window->action(QStringLiteral("MnuCreate"))->trigger();
    RecordStore &store = m_program->store();
    QVERIFY(store.isBound());
    // The new library already has record 1, with an empty title, so these three become records 2,
    // 3 and 4. The tests refer to them by these numbers.
    for (const char *title : {"On sand", "On rock", "Alpha"}) {
        LiteratureRecord r;
        r[Field::Title] = QString::fromUtf8(title);
        // "On sand" and "On rock" both give "Cell cycle; On " with a blank at the end, "Alpha"
        // gives "Cell cycle; Alp". The keywords thus hold repeated terms and a stray blank for the
        // register to deal with.
        r[Field::Keywords] = QStringLiteral("Cell cycle; %1").arg(QString::fromUtf8(title).left(3));
        r[Field::Source] = QStringLiteral("Nature");
        QVERIFY(store.insertRecord(r) > 0);
    }
    QVERIFY(store.refresh());
    QVERIFY(widget(QStringLiteral("register_panel"))->isVisible());
    // Drops what creating the library left in the port, so that a test sees the messages and beeps
    // of its own actions.
    m_port->clear();
}

// Clicks the middle of a row, with the press and the release at the same point so that no drag
// distance builds up. Callers make the list's tab the active one first; the keyword list is active
// as soon as the library is open.
void TstRegisterPanel::pressEntry(DragList kind, int row, Qt::KeyboardModifiers modifiers)
{
    RegisterListView *view = list(kind);
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    // The events go to the viewport: in an item view that is the widget which receives the mouse,
    // and visualRect() is in its coordinates.
    QTest::mousePress(view->viewport(), Qt::LeftButton, modifiers, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, modifiers, at);
}

bool TstRegisterPanel::drop(QWidget *target, DragList source)
{
    return dropList(target, source);
}

void TstRegisterPanel::rebuildKeywordRegisterShowsTheList()
{
    openLibrary();
    QCOMPARE(m_program->activeRegister(), int(Registers::KeysTab));
    QVERIFY(list(DragList::KeyRegister)->isVisible());
    // The records have keywords already, but the register stays empty until the refresh button
    // collects them.
    QCOMPARE(rows(DragList::KeyRegister), 0);
    QTest::mouseClick(panel()->button(QStringLiteral("refresh_register_button")), Qt::LeftButton);
    const QAbstractItemModel *model = list(DragList::KeyRegister)->model();
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row)
        shown << model->index(row, 0).data().toString();
    // The six terms in records 2 to 4 come down to three: upper case, sorted, blanks trimmed ("On
    // " becomes "ON") and each listed once, although "Cell cycle" occurs three times.
    QCOMPARE(shown, (QStringList{"ALP", "CELL CYCLE", "ON"}));
    QVERIFY(m_port->beeps() >= 1);
    // When the rebuild is over, the record form is on view again and SSPanel3 is not.
    QVERIFY(m_window->recordForm()->isVisible());
    QVERIFY(!widget(QStringLiteral("SSPanel3"))->isVisible());
    // A rebuilt register counts as changed, as does one from which an entry was deleted.
    QVERIFY(m_program->registers().keywordSetChanged());
}

// Each row holds a tab's index, its caption, the object name of the one list or text box that it
// shows, and whether the register buttons and the print button are visible with it.
void TstRegisterPanel::tabsShowTheirListAndButtons_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("registerButtons");
    QTest::addColumn<bool>("printButton");
    QTest::newRow("Key's") << 3 << "Key's"
                           << "key_register" << true << false;
    QTest::newRow("Source") << 2 << "Source"
                            << "source_register" << true << false;
    QTest::newRow("Hits") << 1 << "Hits"
                          << "hit_register" << false << false;
    QTest::newRow("Found") << 4 << "Found"
                           << "found_register" << false << false;
    QTest::newRow("Out") << 0 << "Out"
                         << "out_text" << false << true;
}

void TstRegisterPanel::tabsShowTheirListAndButtons()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QFETCH(bool, registerButtons);
    QFETCH(bool, printButton);
    openLibrary();
    // Left to right: "Key's", "Source", "Hits", "Found", "Out".
    QStringList captions;
    // The indexes are given in screen order, which differs from their numeric order.
    for (int i : {3, 2, 1, 4, 0})
        captions << panel()->tab(i)->text();
    QCOMPARE(captions, (QStringList{"Key's", "Source", "Hits", "Found", "Out"}));
    // The other four tabs must lie to the right of "Key's", index 3.
    for (int i : {2, 1, 4, 0})
        QVERIFY(panel()->tab(i)->x() > panel()->tab(3)->x());
    // Clicking a tab that is already active would prove nothing, so the "Out" row starts from
    // "Hits" and the other rows start from "Out".
    clickTab(index == 0 ? 1 : 0); // start from another tab
    clickTab(index);

    QCOMPARE(panel()->tab(index)->text(), caption);
    QCOMPARE(m_program->activeRegister(), index);
    const int dpi = panel()->tab(index)->logicalDpiY();
    // Twips to pixels, 1440 to the inch; adding 720, half the divisor, rounds to the nearest
    // pixel. At 96 dpi a top of 570 gives 38 and 630 gives 42, a height of 380 gives 25 and 300
    // gives 20, so the active tab starts higher and is taller than the rest.
    auto px = [dpi](int twips) { return (twips * dpi + 720) / 1440; };
    for (int i = 0; i < 5; ++i) {
        const ClickLabel *tab = panel()->tab(i);
        const bool active = i == index;
        QCOMPARE(tab->y(), px(active ? 570 : 630));
        QCOMPARE(tab->height(), px(active ? 380 : 300));
        // The tab's size, made smaller only where the caption would not fit.
        QVERIFY(tab->font().pointSizeF() <= (active ? 9.75 : 7.5));
        QVERIFY(QFontMetrics(tab->font()).horizontalAdvance(tab->text()) <= tab->contentsRect().width());
        QCOMPARE(tab->palette().color(QPalette::WindowText), active ? QColor(Qt::blue) : QColor(Qt::black));
    }
    // One of the five is visible and the other four must be hidden, so a list left showing from
    // the tab before is caught too.
    for (const char *name : {"key_register", "source_register", "hit_register", "found_register", "out_text"})
        QCOMPARE(widget(QString::fromLatin1(name))->isVisible(), shown == QLatin1String(name));
    for (const char *name : {"refresh_register_button", "open_register_button"})
        QCOMPARE(panel()->button(QString::fromLatin1(name))->isVisible(), registerButtons);
    QCOMPARE(panel()->button(QStringLiteral("print_register_button"))->isVisible(), printButton);
    // These four do not depend on the tab, so they are checked in each data row.
    for (const char *name : {"hit_button", "out_button", "save_register_button", "clear_register_button"})
        QVERIFY2(panel()->button(QString::fromLatin1(name))->isVisible(), name);
    QToolButton *clipboard = panel()->button(QStringLiteral("clipboard_button"));
    QVERIFY(clipboard->isVisible());
    QCOMPARE(clipboard->objectName(), QStringLiteral("clipboard_button"));
    // The main window has a clipboard button of its own, reached as clipboard_button0; the index
    // property marks the panel's button as number 1.
    QCOMPARE(clipboard->property("index").toInt(), 1);
}

void TstRegisterPanel::hitButtonTwiceGivesTwoEntries()
{
    openLibrary();
    clickTab(Registers::HitsTab);
    // The hit button adds the store's current record, so the record is chosen first.
    QVERIFY(m_program->store().findNumber(3));
    QToolButton *hit = panel()->button(QStringLiteral("hit_button"));
    QTest::mouseClick(hit, Qt::LeftButton);
    QTest::mouseClick(hit, Qt::LeftButton);
    const QAbstractItemModel *model = list(DragList::HitRegister)->model();
    QCOMPARE(model->rowCount(), 2);
    // Duplicates are kept. Each entry shows the citation as its text and carries the record number
    // under Qt::UserRole.
    for (int row : {0, 1}) {
        QCOMPARE(model->index(row, 0).data().toString(), QStringLiteral("On rock"));
        QCOMPARE(model->index(row, 0).data(Qt::UserRole).toInt(), 3);
    }
    QVERIFY(list(DragList::HitRegister)->isVisible());
}

void TstRegisterPanel::clickingAFoundEntryShowsItsRecord()
{
    openLibrary();
    FoundList &found = m_program->search().foundList();
    found.add(QStringLiteral("a: Alpha"), 4);
    // Records end at 4, so number 42 stands for an entry whose record no longer exists.
    found.add(QStringLiteral("b: deleted"), 42);
    found.add(QStringLiteral("c: On sand"), 2);
    clickTab(Registers::FoundTab);
    // Row 2 is the entry for record 2 and row 0 the one for record 4. The a, b, c prefixes keep
    // the rows in the order of adding even in a list sorted by text.
    pressEntry(DragList::FoundRegister, 2);
    QCOMPARE(box(Field::Title)->toPlainText(), QStringLiteral("On sand"));
    QCOMPARE(widget(QStringLiteral("Record_Panel"))->property("text").toString(), QStringLiteral(" 2"));
    pressEntry(DragList::FoundRegister, 0);
    QCOMPARE(box(Field::Title)->toPlainText(), QStringLiteral("Alpha"));
    // A record that is gone: the form stays where it was.
    pressEntry(DragList::FoundRegister, 1);
    // Both the form and the store's current record must stay at 4, and the check at the end shows
    // that no message came up either.
    QCOMPARE(box(Field::Title)->toPlainText(), QStringLiteral("Alpha"));
    QCOMPARE(m_program->store().currentPNum(), 4);
    // The arrow keys choose the next entry's record.
    QTest::keyClick(list(DragList::FoundRegister), Qt::Key_Down);
    // Two presses end on row 2, the last of the three, which holds record 2.
    QTest::keyClick(list(DragList::FoundRegister), Qt::Key_Down);
    QCOMPARE(box(Field::Title)->toPlainText(), QStringLiteral("On sand"));
    QVERIFY(m_port->messages().isEmpty());
}

void TstRegisterPanel::keywordsCollectedAndDroppedOnEmptyBox()
{
    openLibrary();
    m_program->registers().keyRegister().setEntries({"A", "B", "C"});
    // An empty Keywords box is needed here, so that the first drop shows the joined entries
    // without any older text before them.
    QVERIFY(m_program->store().findNumber(1)); // the empty record
    QVERIFY(box(Field::Keywords)->toPlainText().isEmpty());
    pressEntry(DragList::KeyRegister, 0);
    // Ctrl adds the row to the selection. A press without it, as further down, replaces the
    // selection, and just "B" is then dropped.
    pressEntry(DragList::KeyRegister, 1, Qt::ControlModifier);
    pressEntry(DragList::KeyRegister, 2, Qt::ControlModifier);
    QVERIFY(drop(box(Field::Keywords), DragList::KeyRegister));
    QCOMPARE(box(Field::Keywords)->toPlainText(), QStringLiteral("A; B; C"));
    // A keyword dropped on a box with text is appended behind "; ".
    pressEntry(DragList::KeyRegister, 1);
    QVERIFY(drop(box(Field::Keywords), DragList::KeyRegister));
    QCOMPARE(box(Field::Keywords)->toPlainText(), QStringLiteral("A; B; C; B"));
    // The drop must reach the form's data as well as the widget, and must mark the record as
    // changed so that the text can be saved.
    QCOMPARE(m_program->form().text(Field::Keywords), QStringLiteral("A; B; C; B"));
    QVERIFY(m_program->form().isChanged());
}

void TstRegisterPanel::dropsOnSourceAndSearchBoxes()
{
    openLibrary();
    m_program->registers().sourceRegister().setEntries({"Cell", "Nature"});
    clickTab(Registers::SourceTab);
    pressEntry(DragList::SourceRegister, 1);
    QVERIFY(drop(box(Field::Source), DragList::SourceRegister));
    // Dropped twice on purpose: the Source box still reads "Nature" once, whereas the Keywords box
    // appends.
    QVERIFY(drop(box(Field::Source), DragList::SourceRegister));
    QCOMPARE(box(Field::Source)->toPlainText(), QStringLiteral("Nature"));

    // The search window's two text boxes take the drag text whole.
    QComboBox *combo1 = nullptr;
    QComboBox *combo2 = nullptr;
    // The search window is a child of the main window, so findChildren also returns its boxes.
    // They are told from the toolbar's by window(), which differs for a top-level child.
    for (QComboBox *combo : m_window->findChildren<QComboBox *>()) {
        if (combo->window() == m_window.get())
            continue; // the toolbar's format chooser is also named Combo2
        if (combo->objectName() == QLatin1String("Combo1"))
            combo1 = combo;
        else if (combo->objectName() == QLatin1String("Combo2"))
            combo2 = combo;
    }
    if (!combo1 || !combo2)
        QSKIP("no search window");
    combo1->setEditText(QStringLiteral("old"));
    QVERIFY(drop(combo1->lineEdit(), DragList::SourceRegister));
    QCOMPARE(combo1->currentText(), QStringLiteral("Nature"));
    QCOMPARE(m_program->search().window().searchText(), QStringLiteral("Nature"));
    // The hit register is empty in this test and the box still gets "Nature", the entry pressed in
    // the source list. The search boxes take the text of the drag and do not build one from the
    // list named here.
    QVERIFY(drop(combo2->lineEdit(), DragList::HitRegister));
    QCOMPARE(combo2->currentText(), QStringLiteral("Nature"));
}

void TstRegisterPanel::deleteKeySelectsTheEntryNowThere()
{
    openLibrary();
    ResultList &hits = m_program->resultLists().hitRegister();
    hits.add(QStringLiteral("a"), 2);
    hits.add(QStringLiteral("b"), 3);
    hits.add(QStringLiteral("c"), 4);
    clickTab(Registers::HitsTab);
    RegisterListView *view = list(DragList::HitRegister);
    pressEntry(DragList::HitRegister, 1);
    // Removing "b" from row 1 moves "c" up into that row, and the selection stays on row 1.
    // Pressing Delete again therefore removes "c", after which row 1 no longer exists.
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(hits.size(), 2);
    QCOMPARE(hits.text(1), QStringLiteral("c"));
    QCOMPARE(view->selectionModel()->selectedIndexes().size(), 1);
    QCOMPARE(view->selectionModel()->selectedIndexes().constFirst().row(), 1);
    // The last entry removed: nothing is selected.
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(hits.size(), 1);
    QVERIFY(view->selectionModel()->selectedIndexes().isEmpty());
    QTest::keyClick(view, Qt::Key_Delete); // nothing selected: nothing removed
    QCOMPARE(hits.size(), 1);

    // In a register the entry leaves the list and the register counts as changed.
    m_program->registers().keyRegister().setEntries({"A", "B"});
    clickTab(Registers::KeysTab);
    // Filling the register by setEntries() does not count as a change, so the flag tested below
    // comes from the Delete key.
    QVERIFY(!m_program->registers().keywordSetChanged());
    pressEntry(DragList::KeyRegister, 0);
    QTest::keyClick(list(DragList::KeyRegister), Qt::Key_Delete);
    QCOMPARE(m_program->registers().keyRegister().entries(), QStringList{"B"});
    QVERIFY(m_program->registers().keywordSetChanged());
}

void TstRegisterPanel::listDropsOnTabsButtonsAndOutput()
{
    openLibrary();
    FoundList &found = m_program->search().foundList();
    found.add(QStringLiteral("x"), 2);
    found.add(QStringLiteral("y"), 4);
    ResultList &hits = m_program->resultLists().hitRegister();

    // Entries are rebuilt from their records: "x" and "y" arrive as the titles "On sand" and
    // "Alpha". Row 0 is "Alpha" although "x" came first, so the hit list is sorted by text.
    QVERIFY(drop(panel()->tab(Registers::HitsTab), DragList::FoundRegister));
    QCOMPARE(hits.size(), 2);
    QCOMPARE(hits.text(0), QStringLiteral("Alpha"));
    // A list is refused on its own tab, and the keyword tab does not take found entries.
    QVERIFY(!drop(panel()->tab(Registers::HitsTab), DragList::HitRegister));
    QVERIFY(!drop(panel()->tab(Registers::KeysTab), DragList::FoundRegister));
    QVERIFY(drop(panel()->button(QStringLiteral("hit_button")), DragList::FoundRegister));
    QCOMPARE(hits.size(), 4);
    QVERIFY(drop(panel()->tab(Registers::FoundTab), DragList::HitRegister));
    // 2 found entries plus the 4 hits. The hits stay in their own list, as the output below shows.
    QCOMPARE(found.size(), 6);
    // Copying walks through the records and leaves the store on the last one, here "On sand" at
    // the end of the sorted hit list.
    QCOMPARE(m_program->store().currentPNum(), 2); // the record of the last entry copied

    // The line end now belongs to the template, so each citation closes its own line; nothing else
    // separates them.
    m_program->formats().setActiveTemplate(QStringLiteral("[Title]\r\n"));
    clickTab(Registers::OutTab);
    QVERIFY(drop(panel()->outText(), DragList::FoundRegister));
    QVERIFY(drop(panel()->button(QStringLiteral("out_button")), DragList::HitRegister));
    QVERIFY(!drop(panel()->outText(), DragList::KeyRegister));
    // The found list ("Alpha" twice, "On sand" twice, "x", "y"), then the hit list, in list order.
    const QString expected = QStringLiteral("Alpha\r\nAlpha\r\nOn sand\r\nOn sand\r\nOn sand\r\nAlpha\r\n"
                                            "Alpha\r\nAlpha\r\nOn sand\r\nOn sand\r\n");
    // "x" is record 2 and "y" record 4, so the six found entries end with "On sand", "Alpha". The
    // hits add "Alpha" twice and "On sand" twice, ten lines in all.
    QCOMPARE(m_program->resultLists().outText(), expected);
    // The stored text keeps "\r\n", while QPlainTextEdit returns its lines separated by "\n".
    QCOMPARE(panel()->outText()->toPlainText(),
             QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TstRegisterPanel::outputTextPrintAndClipboard()
{
    openLibrary();
    clickTab(Registers::OutTab);
    QPlainTextEdit *out = panel()->outText();
    out->setFocus();
    QTest::keyClicks(out, "typed ");
    QVERIFY(m_program->store().findNumber(2));
    QTest::mouseClick(panel()->button(QStringLiteral("out_button")), Qt::LeftButton);
    // The citation goes behind the typed text, and the stored output text must hold both.
    QCOMPARE(out->toPlainText(), QStringLiteral("typed On sand"));
    QCOMPARE(m_program->resultLists().outText(), QStringLiteral("typed On sand"));

    // Filled while hidden, shown when its tab is.
    clickTab(Registers::HitsTab);
    // Record 2 is still the current one, so its title is added a second time, with no separator
    // because the template has none.
    QTest::mouseClick(panel()->button(QStringLiteral("out_button")), Qt::LeftButton);
    clickTab(Registers::OutTab);
    QCOMPARE(out->toPlainText(), QStringLiteral("typed On sandOn sand"));

    QTest::mouseClick(panel()->button(QStringLiteral("print_register_button")), Qt::LeftButton);
    // Printing takes the output text as it stands, typed part included.
    QCOMPARE(m_program->citations().citationText(), QStringLiteral("typed On sandOn sand"));
    QVERIFY(m_program->printPanel().isVisible());
    m_program->printPanel().hide();

    // Ctrl+Insert in the hit list: the current record's citation.
    clickTab(Registers::HitsTab);
    QVERIFY(m_program->store().findNumber(4));
    // The hit list has no entries here, so the text can come from the current record alone.
    QTest::keyClick(list(DragList::HitRegister), Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(m_port->plainClipboard(), QStringLiteral("Alpha"));
    // A list dropped on either clipboard button.
    m_program->search().foundList().add(QStringLiteral("z"), 3);
    // The clipboard gets the title of record 3, not the entry's own text "z".
    QVERIFY(drop(m_window->toolButton(QStringLiteral("clipboard_button0")), DragList::FoundRegister));
    QCOMPARE(m_port->plainClipboard(), QStringLiteral("On rock"));
    // The keyword list was not filled in this test. The drop is accepted all the same and replaces
    // the earlier text with an empty one.
    QVERIFY(drop(panel()->button(QStringLiteral("clipboard_button")), DragList::KeyRegister));
    QCOMPARE(m_port->plainClipboard(), QString());

    // The clear button on the "Out" tab empties the text.
    clickTab(Registers::OutTab);
    QTest::mouseClick(panel()->button(QStringLiteral("clear_register_button")), Qt::LeftButton);
    QCOMPARE(out->toPlainText(), QString());
}

void TstRegisterPanel::dragAfterTheSaveCheckBeepsInstead()
{
    openLibrary();
    m_program->search().foundList().add(QStringLiteral("f"), 3);
    clickTab(Registers::FoundTab);
    // An unsaved edit is what makes the press on another entry ask before it leaves the record.
    m_program->form().setText(Field::Storage, QStringLiteral("edited"));
    // The answer must be in the queue before the press, since the question comes up while the
    // press is being handled.
    m_port->queueAnswer(Answer::No);
    RegisterListView *view = list(DragList::FoundRegister);
    const QPoint at = view->visualRect(view->model()->index(0, 0)).center();
    // Press, move and release are sent one by one, as pressEntry() would let go of the button
    // before the move.
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(m_port->messageTexts(), QStringList{"Save changes ?"});
    // The save check ended the drag: moving on must not start one (it would block the test).
    QVERIFY(!m_program->resultLists().drag().dragValid());
    // Counted after the press, so the comparison below sees the beep of the move alone.
    const int beeps = m_port->beeps();
    // A move event has no button of its own, hence NoButton, but lists the left one as held. The
    // 40 pixels are well beyond Qt's default start distance for a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(40, 0)),
                     view->viewport()->mapToGlobal(QPointF(at + QPoint(40, 0))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QCOMPARE(m_port->beeps(), beeps + 1);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // After the answer No the pressed entry's record is shown all the same; it is the drag that is
    // given up, not the click.
    QCOMPARE(m_program->store().currentPNum(), 3);
}

// Supplies main() with a QApplication. The .moc file has to be included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TstRegisterPanel)
#include "tst_register_panel.moc"
