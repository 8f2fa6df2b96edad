/*
 * Plays a user's first steps on the real main window: typing, searching, moving between records,
 * opening menus and small windows. The tests check the widgets as well as the program's models
 * behind them. init makes folder, port, program and window anew for each test; openLibrary then
 * writes a library file through a store of its own and has the program open it, so a test's
 * records are numbered from 1. Answers to dialogs and questions are queued on the scripted port
 * before the action that asks, and its messages are read back afterwards.
 */
#include "MainWindowSetup.h"
#include "gui/base/ClickLabel.h"
#include "gui/base/MenuMnemonics.h"
#include "base/ScriptedPort.h"
#include "base/StatusModel.h"
#include "gui/base/WidgetPort.h"
#include "gui/library/FieldTextBox.h"
#include "gui/library/GotoDialog.h"
#include "library/LibraryFile.h"
#include "gui/library/RecordFormView.h"
#include "library/RecordStore.h"
#include "output/FormatLibrary.h"
#include "output/PrintPanelState.h"
#include "registers/Registers.h"
#include "search/SearchController.h"
#include "gui/search/SearchForm.h"
#include "gui/shell/InfoLine.h"
#include "shell/LibraryTable.h"
#include "gui/shell/LibraryTableDock.h"
#include "gui/shell/MainWindow.h"
#include "shell/Program.h"
#include "shell/ProgramSettings.h"
#include "shell/RecordCountText.h"
#include "gui/shell/WindowComforts.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace zitavo;

// What a newcomer meets in the first minutes, on the real main window (offscreen platform,
// dialogs answered by script): keys, boxes, the status bar, the small windows.
class TstFirstMinutes : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    // Qt Test pairs this with the test of the same name by the ending "_data" and runs that test
    // once for each row, with init and cleanup around each run.
    void enterInTheSearchTextRunsTheSearch_data();
    void enterInTheSearchTextRunsTheSearch();
    void altLetterOpensTheMenuAndNeverTypes();
    void everyMenuHasUniqueMnemonics();
    void boxesShowWholeLinesAndTheirStart();
    void maximizedFieldShowsAlone();
    void stopPanelCaptionIsReadable();
    void infoLineTextAvoidsTheHandle();
    void filterButtonShowsAmpersand();
    void pageBoxesAreCheckedWhenLeft();
    void searchWindowOpensBesideWithAllFields();
    void newDatabaseCreatesWithExtension();
    void disabledMenusKeepThePlatformLook();
    void stopAsksOnce();
    void gotoDialogStays();
    void apostropheNamesAreFound();
    void registersSortAsTheUserReads();
    void shortcutsMoveAndOpen();
    void recordCountShowsPlaceAndSize();
    void settingsRememberTheWindowAndRecentLibraries();
    void tableShowsTheLibraryAndFollowsTheRecord();
    void registerEntryGoesIntoItsField();

private:
    // Finds a child at any depth by its object name; null when there is none or when the name
    // belongs to something that is not a widget.
    QWidget *widget(const QString &name) const { return m_window->findChild<QWidget *>(name); }
    // Returns the path of the opened file, or an empty string when the file could not be made or
    // bound, which the tests check at once.
    QString openLibrary(const QList<LiteratureRecord> &records);
    SearchForm *showSearchWindow();

    // The order matters: members are destroyed from the last to the first, so each one goes before
    // those it was built on.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedPort> m_port;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<MainWindow> m_window;
};

namespace {
// Source, Year and the other fields stay empty; a test that needs them sets them itself.
LiteratureRecord record(const QString &title, const QString &author = QString(), const QString &keywords = QString())
{
    LiteratureRecord r;
    r[Field::Title] = title;
    r[Field::Author] = author;
    r[Field::Keywords] = keywords;
    return r;
}
} // namespace

void TstFirstMinutes::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Files named without a folder now land in the test's folder. It is set again for each test,
    // since the folder of the test before is gone, and before the program starts.
    QDir::setCurrent(m_dir->path());
    m_port = std::make_unique<ScriptedPort>();
    QVERIFY(showMainWindow(*m_port, m_program, m_window));
}

void TstFirstMinutes::cleanup()
{
    takeDown(m_window, m_program, m_port, m_dir);
}

QString TstFirstMinutes::openLibrary(const QList<LiteratureRecord> &records)
{
    const QString path = m_dir->filePath(QStringLiteral("first.mdb"));
    if (!LibraryFile::create(path, nullptr))
        return QString();
    {
        // The inner block ends this store's life before the program opens the same file, so the
        // two stores are not bound to it at the same time.
        RecordStore store;
        if (!store.bind(path))
            return QString();
        for (const LiteratureRecord &r : records)
            store.insertRecord(r);
    }
    // Opens the file by its path without a file dialog, so no answer has to be queued.
    m_program->library().openDatabaseFile(path);
    // Drops what opening the library may have told the user; the tests count messages from here.
    m_port->clear();
    return path;
}

SearchForm *TstFirstMinutes::showSearchWindow()
{
    auto *form = m_window->findChild<SearchForm *>(QStringLiteral("Search_Form"));
    // The form is looked up before the command runs, so it has to exist as a hidden child of the
    // main window from the start. The result is null when it is missing or does not appear in
    // time.
    m_window->action("MnuSearch")->trigger();
    return form && QTest::qWaitForWindowExposed(form) ? form : nullptr;
}

void TstFirstMinutes::enterInTheSearchTextRunsTheSearch_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Qt gives the two keys different codes, and the one on the keypad also carries a modifier;
    // code that handles just one of them would fail the other row.
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void TstFirstMinutes::enterInTheSearchTextRunsTheSearch()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // Two of the three titles hold the word, one with a capital A and one without, so the count of
    // 2 expected below also needs a search that ignores case.
    QVERIFY(
        !openLibrary({record("Apoptosis in liver"), record("Cell cycle"), record("Zebrafish apoptosis")}).isEmpty());
    SearchForm *form = showSearchWindow();
    QVERIFY(form);
    form->fieldList()->item(1)->setSelected(true); // Title
    QComboBox *box = form->searchBox();
    form->activateWindow();
    box->setFocus();
    QTest::keyClicks(box, "apoptosis");
    // Checked before the key is pressed, so that a failure in typing is not taken for one in
    // searching.
    QCOMPARE(box->currentText(), QStringLiteral("apoptosis"));
    // The key goes where the user's key goes: to the focused combo box.
    QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_program->search().foundList().size(), 2);
}

void TstFirstMinutes::altLetterOpensTheMenuAndNeverTypes()
{
    QVERIFY(!openLibrary({record("Title")}).isEmpty());
    auto *title = qobject_cast<QPlainTextEdit *>(widget("Title_text"));
    m_window->activateWindow();
    title->setFocus();
    // Puts the cursor behind the text, where a letter that slipped through would show, as in
    // "Titlef".
    QTest::keyClick(title, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(title, Qt::Key_F, Qt::AltModifier);
    QCOMPARE(title->toPlainText(), QStringLiteral("Title"));
    QMenu *file = m_window->menu("MnuDatei");
    // Tries again for a few seconds, because the menu may open only after further events have been
    // handled.
    QTRY_VERIFY(file->isVisible());
    // An open popup menu would take the next keys itself, so it has to be closed first.
    file->close();
    // A letter that no menu uses, and Ctrl+Alt, type nothing either.
    title->setFocus();
    for (const Qt::KeyboardModifiers mods :
         {Qt::KeyboardModifiers(Qt::AltModifier), Qt::KeyboardModifiers(Qt::AltModifier | Qt::ControlModifier),
          Qt::KeyboardModifiers(Qt::ControlModifier)})
        QTest::keyClick(title, Qt::Key_Q, mods);
    QCOMPARE(title->toPlainText(), QStringLiteral("Title"));
    // The same again for a single-line box, which is another widget class with key handling of its
    // own.
    auto *storage = qobject_cast<QLineEdit *>(widget("storage_text"));
    storage->setFocus();
    QTest::keyClick(storage, Qt::Key_Q, Qt::AltModifier);
    QCOMPARE(storage->text(), QString());
    // Plain typing still types.
    QTest::keyClick(storage, Qt::Key_Q);
    QCOMPARE(storage->text(), QStringLiteral("q"));
}

void TstFirstMinutes::everyMenuHasUniqueMnemonics()
{
    // The letter behind the first "&" is compared in lower case, so "&Print" and "&paste" would
    // clash. A caption that ends in "&" has no letter and fails too. A failed check leaves this
    // function alone, not the whole test.
    auto check = [](const QList<QAction *> &actions, const QString &where) {
        QSet<QChar> letters;
        for (QAction *a : actions) {
            if (a->isSeparator())
                continue;
            const QString text = a->text();
            const qsizetype amp = text.indexOf(u'&');
            QVERIFY2(amp >= 0 && amp + 1 < text.size(), qPrintable(where + QStringLiteral(": ") + text));
            const QChar letter = text.at(amp + 1).toLower();
            QVERIFY2(!letters.contains(letter), qPrintable(where + QStringLiteral(": ") + text));
            letters.insert(letter);
        }
    };
    QStringList top;
    for (QAction *a : m_window->menuBar()->actions())
        top << a->text();
    QCOMPARE(top, (QStringList{"&File", "&Edit", "&Statistics", "&Chart"}));
    check(m_window->menuBar()->actions(), QStringLiteral("menu bar"));
    for (const char *name : {"MnuDatei", "MnuImporting", "MnuExporting", "MnuFileMangement", "MnuAnalyse"}) {
        QMenu *menu = m_window->menu(QString::fromLatin1(name));
        // Sent by hand, so that whatever the menu does on opening has been done before its entries
        // are read, without a popup on the screen.
        emit menu->aboutToShow();
        check(menu->actions(), QString::fromLatin1(name));
    }
    // The captions read as before.
    QCOMPARE(QString(m_window->action("MnuCreate")->text()).remove(u'&'), QStringLiteral("Create Database"));
    // A letter already marked stays, and the others take their first free one: "Open" takes O;
    // "Other" finds O taken and takes t; "&Print" keeps P; "Paste" finds P taken and takes a.
    QCOMPARE(MenuMnemonics::choose({"Open", "Other", "&Print", "Paste"}),
             (QStringList{"&Open", "O&ther", "&Print", "P&aste"}));
}

void TstFirstMinutes::boxesShowWholeLinesAndTheirStart()
{
    // Five title lines and six keyword lines are more than their boxes can show, so both need the
    // scroll bars checked below.
    LiteratureRecord r =
        record(QStringLiteral("Line one of a title that goes on and on\nline two\nline three\nline four\nline five"),
               QStringLiteral("Author"), QStringLiteral("k1\nk2\nk3\nk4\nk5\nk6"));
    r[Field::Storage] = QStringLiteral("PMID: 31234567; DOI: 10.1000/very.long.identifier.2024.12345");
    QVERIFY(!openLibrary({r}).isEmpty());
    // Lets the layout run, as the line positions and box heights measured next are final only
    // after it.
    QApplication::processEvents();
    for (const char *name : {"Title_text", "Author_text", "source_Text", "keywords_Text", "Abstract_Text"}) {
        auto *box = m_window->findChild<FieldTextBox *>(QString::fromLatin1(name));
        QVERIFY2(box, name);
        // No line of the text is cut by the box's lower edge.
        const int bottom = box->viewport()->height();
        const QList<QRectF> lines = box->lineRects();
        QVERIFY(!lines.isEmpty());
        // A line must lie wholly above the lower edge or wholly below it, give or take half a
        // pixel. With an edge at 60, lines at 45 to 60 and at 60 to 75 pass, while one at 52 to 67
        // is cut and fails.
        for (const QRectF &line : lines)
            QVERIFY2(line.bottom() <= bottom + 0.5 || line.top() >= bottom - 0.5,
                     qPrintable(QStringLiteral("%1: line at %2..%3, box %4")
                                    .arg(QLatin1String(name))
                                    .arg(line.top())
                                    .arg(line.bottom())
                                    .arg(bottom)));
    }
    auto *title = m_window->findChild<FieldTextBox *>(QStringLiteral("Title_text"));
    QVERIFY(title->verticalScrollBar()->isVisible());
    auto *keywords = m_window->findChild<FieldTextBox *>(QStringLiteral("keywords_Text"));
    QVERIFY(keywords->verticalScrollBar()->isVisible());
    auto *storage = qobject_cast<QLineEdit *>(widget("storage_text"));
    // The stored text is longer than the box; with the cursor at 0 the line edit shows its
    // beginning, not its end.
    QCOMPARE(storage->cursorPosition(), 0);
    QVERIFY(storage->geometry().right() <= title->geometry().right());
    QVERIFY(storage->geometry().right() < widget("fields_panel")->width());
}

void TstFirstMinutes::maximizedFieldShowsAlone()
{
    QVERIFY(!openLibrary({record("T")}).isEmpty());
    auto *form = qobject_cast<RecordFormView *>(widget("fields_panel"));
    for (int index : {0, 3, 5}) {
        // The click is a toggle: the first one gives the field the whole form, and the second one
        // further down brings the others back.
        QTest::mouseClick(form->labelPanel(index), Qt::LeftButton);
        for (int other : {0, 1, 2, 3, 4, 5, 7, 8, 9})
            QCOMPARE(form->labelPanel(other)->isVisible(), other == index);
        // Boxes are matched through labelIndex because a field's number need not be the number of
        // its label.
        for (int f = 0; f < kFieldCount; ++f)
            QCOMPARE(form->box(Field(f))->isVisible(), RecordFormView::labelIndex(Field(f)) == index);
        QCOMPARE(form->labelPanel(index)->height(), form->height());
        QTest::mouseClick(form->labelPanel(index), Qt::LeftButton);
        for (int other : {0, 1, 2, 3, 4, 5, 7, 8, 9})
            QVERIFY(form->labelPanel(other)->isVisible());
        for (int f = 0; f < kFieldCount; ++f)
            QVERIFY(form->box(Field(f))->isVisible());
    }
}

void TstFirstMinutes::stopPanelCaptionIsReadable()
{
    auto *stop = m_window->findChild<StopPanel *>(QStringLiteral("SSPanel3"));
    QVERIFY(stop);
    // A fixed size, so that the start of the caption falls into the columns scanned below.
    stop->resize(200, 20);
    // At 0 nothing is filled and at 100 the whole panel is, so in both cases the caption stands on
    // a single colour.
    for (int progress : {0, 100}) {
        stop->setProgress(progress);
        const QImage image = stop->grab().toImage();
        // The caption's pixels stand out from the fill behind them.
        const QColor fill = progress ? QColor(0, 0, 128) : QColor(192, 192, 192);
        int contrasting = 0;
        // Leaves out two pixels at each scanned edge, so that a border is not counted as caption.
        for (int x = 2; x < 40; ++x)
            for (int y = 2; y < image.height() - 2; ++y) {
                const QColor c = image.pixelColor(x, y);
                // Lightness is the mean of the largest and smallest colour part: 192 for the grey
                // and 64 for the dark blue. Black on grey differs by 192 and white on blue by 191,
                // both well over 80, while black on the blue differs by just 64 and would not
                // count.
                if (qAbs(c.lightness() - fill.lightness()) > 80)
                    ++contrasting;
            }
        QVERIFY2(contrasting > 10, qPrintable(QString::number(progress)));
    }
}

void TstFirstMinutes::infoLineTextAvoidsTheHandle()
{
    QVERIFY(!openLibrary({record("T")}).isEmpty());
    auto *info = m_window->findChild<InfoLine *>(QStringLiteral("Panel3D10"));
    QWidget *handle = widget("Picture3");
    QVERIFY(info && handle->isVisible());
    m_program->status().setInfoText(QStringLiteral("Change ratio textfields/register. And a longer text behind it."));
    // The handle stands over the middle of the text.
    handle->move(info->x() + 60, handle->y());
    // Both positions are relative to the shared parent; taking off the line's own position gives
    // the handle in the line's coordinates, here starting at x = 60. The text runs are measured in
    // those coordinates as well.
    const QRect gap = handle->geometry().translated(-info->pos());
    const QList<QRect> runs = info->textRuns();
    // The text is split into one run before the handle and one behind it.
    QCOMPARE(runs.size(), 2);
    for (const QRect &run : runs)
        QVERIFY(!run.intersects(gap));
    // right() is the last column inside the rectangle, so the second run must start at least one
    // column further on.
    QVERIFY(runs.at(1).left() > gap.right());
}

void TstFirstMinutes::filterButtonShowsAmpersand()
{
    QVERIFY(!openLibrary({record("Rock & roll"), record("Jazz")}).isEmpty());
    SearchForm *form = showSearchWindow();
    QVERIFY(form);
    form->fieldList()->item(1)->setSelected(true);
    form->searchBox()->setEditText(QStringLiteral("rock & roll"));
    auto *filter = form->findChild<QPushButton *>(QStringLiteral("Filter_Button"));
    filter->click();
    const QString caption = m_program->search().window().filterCaption();
    // The model holds the caption with a single "&"; doubling it is left to the button, as the
    // next check shows.
    QCOMPARE(caption, QStringLiteral("# [Title] like '*rock & roll*'"));
    // "&&" shows one "&"; no letter is taken as a mnemonic.
    QCOMPARE(filter->text(), QStringLiteral("# [Title] like '*rock && roll*'"));
    // The filter narrows the record set itself: "Rock & roll" is left of the two records, although
    // the text was typed in lower case.
    QCOMPARE(m_program->store().recordCount(), 1);
}

void TstFirstMinutes::pageBoxesAreCheckedWhenLeft()
{
    QVERIFY(!openLibrary({record("T")}).isEmpty());
    m_window->action("MnuPrintRecord")->trigger();
    QApplication::processEvents();
    QList<QLineEdit *> boxes;
    for (QLineEdit *box : m_window->findChildren<QLineEdit *>(QStringLiteral("Text11")))
        boxes.insert(box->property("index").toInt(), box);
    // Sorted by the "index" property, so that boxes.at(n) is the box with number n, whatever order
    // the search through the children gave.
    std::sort(boxes.begin(), boxes.end(),
              [](QLineEdit *a, QLineEdit *b) { return a->property("index").toInt() < b->property("index").toInt(); });
    QCOMPARE(boxes.size(), 6);
    QLineEdit *top = boxes.at(1);
    QLineEdit *rowSpace = boxes.at(5);
    m_window->activateWindow();
    top->setFocus();
    QCOMPARE(top->text(), QStringLiteral("2.5"));
    // Selects the old text, so that the digit replaces "2.5" instead of being added to it.
    QTest::keyClick(top, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(top, Qt::Key_3);
    QCOMPARE(top->text(), QStringLiteral("3"));
    QTest::keyClick(top, Qt::Key_Comma);
    QTest::keyClick(top, Qt::Key_5);
    // The comma arrives as a point, so both ways of writing a decimal number give the same value.
    QCOMPARE(top->text(), QStringLiteral("3.5"));

    rowSpace->setFocus();
    QTest::keyClick(rowSpace, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(rowSpace, Qt::Key_Backspace);
    // While the box has the focus it may be empty or hold a value that is too small; otherwise the
    // user could not clear it to type a new one.
    QCOMPARE(rowSpace->text(), QString());
    QTest::keyClick(rowSpace, Qt::Key_0);
    QCOMPARE(rowSpace->text(), QStringLiteral("0"));
    // Leaving the box checks it.
    top->setFocus();
    QCOMPARE(rowSpace->text(), QStringLiteral("0.5"));
    // The corrected value must reach the printer settings too, not just the text on the screen.
    QCOMPARE(m_program->formats().printerSettings().text(PageSetting::RowSpace), QStringLiteral("0.5"));
}

void TstFirstMinutes::searchWindowOpensBesideWithAllFields()
{
    QVERIFY(!openLibrary({record("T")}).isEmpty());
    SearchForm *form = showSearchWindow();
    QVERIFY(form);
    // The available area leaves out taskbars and the like. The screen must have room for both
    // windows side by side, or one of the next two checks fails.
    const QRect screen = m_window->screen()->availableGeometry();
    QVERIFY(screen.contains(form->frameGeometry()));
    QVERIFY(!form->frameGeometry().intersects(m_window->frameGeometry()));
    QListWidget *list = form->fieldList();
    QCOMPARE(list->count(), 9);
    // Each row has to lie wholly within the visible part of the list, so the user sees all nine
    // fields without scrolling.
    for (int i = 0; i < list->count(); ++i)
        QVERIFY2(list->viewport()->rect().contains(list->visualItemRect(list->item(i))),
                 qPrintable(list->item(i)->text()));
}

void TstFirstMinutes::newDatabaseCreatesWithExtension()
{
    // The name is given without an extension on purpose: the file must appear as "mine.mdb", and
    // no bare "mine" beside it.
    m_port->queueFile(m_dir->filePath(QStringLiteral("mine")));
    m_window->action("MnuCreate")->trigger();
    const auto dialogs = m_port->fileDialogs();
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs.at(0).mode, FileDialogRequest::Mode::Create);
    QVERIFY(QFileInfo::exists(m_dir->filePath(QStringLiteral("mine.mdb"))));
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("mine"))));
    QCOMPARE(m_window->windowTitle(), m_dir->filePath(QStringLiteral("mine.mdb")));

    // The scripted port shows no dialog, so the set-up of the real one is tested separately here.
    // It is prepared and read but never opened.
    QFileDialog dialog;
    FileDialogRequest request;
    request.title = QStringLiteral("New Database");
    // The filter is written as pairs of caption and pattern, parted by bars.
    request.filter = QStringLiteral("All Files (*.*)|*.*|Library Files (*.mdb)|*.mdb");
    request.mode = FileDialogRequest::Mode::Create;
    request.defaultSuffix = QStringLiteral("mdb");
    WidgetPort::prepareDialog(dialog, request);
    QCOMPARE(dialog.labelText(QFileDialog::Accept), QStringLiteral("Create"));
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog.defaultSuffix(), QStringLiteral("mdb"));
    // With this option set, Qt's dialog does not ask by itself before an existing file is chosen.
    QVERIFY(dialog.testOption(QFileDialog::DontConfirmOverwrite));
}

void TstFirstMinutes::disabledMenusKeepThePlatformLook()
{
    // No library is open in this test, so the menu is greyed and its disabled colours are the ones
    // on show.
    QVERIFY(!m_window->menu("MnuAnalyse")->menuAction()->isEnabled());
    // The application's palette for this kind of widget serves as the measure; a colour set on the
    // menu bar itself would make the two differ.
    const QPalette platform = QApplication::palette(m_window->menuBar());
    const QPalette shown = m_window->menuBar()->palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::ButtonText})
        QCOMPARE(shown.color(QPalette::Disabled, role), platform.color(QPalette::Disabled, role));
}

void TstFirstMinutes::stopAsksOnce()
{
    QVERIFY(!openLibrary({record("T")}).isEmpty());
    // The panel is shown through the status model, so no long run has to be under way.
    m_program->status().setStopPanelVisible(true);
    auto *stop = widget("SSPanel3");
    QVERIFY(stop->isVisible());
    // Queued first, because the question is put while the click is still being handled.
    m_port->queueAnswer(Answer::Yes);
    // The click lands on the label inside the panel. If label and panel both acted on it, the user
    // would be asked twice and two messages would be counted.
    QTest::mouseClick(stop->findChild<QWidget *>(QStringLiteral("Label1")), Qt::LeftButton);
    QCOMPARE(m_port->messages().size(), 1);
    QCOMPARE(m_port->messages().at(0).text, QStringLiteral("Do you want to break ?"));
    QVERIFY(m_program->status().breakRequested());
    QVERIFY(!stop->isVisible());
}

void TstFirstMinutes::gotoDialogStays()
{
    QVERIFY(!openLibrary({record("A"), record("B"), record("C")}).isEmpty());
    GotoDialog *dialog = m_window->gotoDialog();
    QTest::mouseClick(widget("Record_Panel"), Qt::LeftButton);
    QVERIFY(dialog->isVisible());
    // Keeps the event loop running for a while, so that late focus or activation events get the
    // chance to close the dialog if they would.
    QTest::qWait(200);
    QVERIFY(dialog->isVisible());
    dialog->numberBox()->setText(QStringLiteral("3"));
    QTest::keyClick(dialog->numberBox(), Qt::Key_Return);
    QVERIFY(!dialog->isVisible());
    // The number typed is the record's own number; the third record inserted has number 3.
    QCOMPARE(m_program->store().currentPNum(), 3);
}

void TstFirstMinutes::apostropheNamesAreFound()
{
    // The second name lies within the first. A search that cut the text at the apostrophe and
    // looked for one part of it would find both records, so the exact list {1} tells the
    // difference.
    QVERIFY(!openLibrary({record("Brain", "O'Connor, P."), record("Liver", "Connor, Q.")}).isEmpty());
    SearchForm *form = showSearchWindow();
    QVERIFY(form);
    form->fieldList()->item(0)->setSelected(true); // Author
    form->searchBox()->setEditText(QStringLiteral("O'Connor"));
    form->findChild<QPushButton *>(QStringLiteral("Go_Button"))->click();
    QCOMPARE(m_program->search().foundList().pnums(), QList<qint32>{1});
    QVERIFY(m_port->messageTexts().isEmpty());
    // Brackets are still refused.
    form->searchBox()->setEditText(QStringLiteral("[Connor"));
    form->findChild<QPushButton *>(QStringLiteral("Go_Button"))->click();
    // No message was there before the bracket, so this single one belongs to the refused text. The
    // records are not asked for a match on it.
    QCOMPARE(m_port->messageTexts().size(), 1);
    QVERIFY(m_port->messageTexts().at(0).contains(QStringLiteral("Do not use the following characters: ' [ ]")));
}

void TstFirstMinutes::registersSortAsTheUserReads()
{
    QVERIFY(!openLibrary({record("A")}).isEmpty());
    // The entries are kept in capitals, so "lund" is looked for as "LUND" below.
    m_program->registers().addKeywordsToSet(u"Zeller; Åström; Andersson; Łukasiewicz; lund; Ørsted");
    const QStringList entries = m_program->registers().keyRegister().entries();
    QCOMPARE(entries.size(), 6);
    QCOMPARE(entries.first(), QStringLiteral("ANDERSSON"));
    QCOMPARE(entries.last(), QStringLiteral("ZELLER"));
    // Sorting by character codes would put Å, Ł and Ø behind Z. Here Å has to stand with A, before
    // LUND, and ZELLER has to come last.
    QVERIFY(entries.indexOf(QStringLiteral("ÅSTRÖM")) < entries.indexOf(QStringLiteral("LUND")));
}

void TstFirstMinutes::shortcutsMoveAndOpen()
{
    QVERIFY(!openLibrary({record("A"), record("B"), record("C")}).isEmpty());
    const QList<std::pair<const char *, QKeySequence>> expected = {
        {"MnuOpen", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"MnuAddrecord", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"MnuSearch", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"MnuGoto", QKeySequence(Qt::CTRL | Qt::Key_G)},
        {"MnuPrintRecord", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"MnuCopy", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
        {"MnuFirstRecord", QKeySequence(Qt::CTRL | Qt::Key_Home)},
        {"MnuLastRecord", QKeySequence(Qt::CTRL | Qt::Key_End)},
        {"MnuPreviousRecord", QKeySequence(Qt::Key_PageUp)},
        {"MnuNextRecord", QKeySequence(Qt::Key_PageDown)},
    };
    for (const auto &[name, keys] : expected)
        QCOMPARE(m_window->action(QString::fromLatin1(name))->shortcut(), keys);
    m_window->activateWindow();
    // Shortcuts work in the active window only, so the test waits for that before it sends keys.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    RecordStore &store = m_program->store();
    auto *storage = widget("storage_text");
    storage->setFocus();
    // The line edit has a use of its own for Ctrl+End and Ctrl+Home, moving its cursor; the
    // window's commands must win over it here.
    QTest::keyClick(storage, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(store.currentPNum(), 3);
    QTest::keyClick(storage, Qt::Key_PageUp);
    QCOMPARE(store.currentPNum(), 2);
    QTest::keyClick(storage, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(store.currentPNum(), 1);
    QTest::keyClick(storage, Qt::Key_PageDown);
    QCOMPARE(store.currentPNum(), 2);
    // In a multi-line box the page keys page the text.
    auto *abstract = widget("Abstract_Text");
    abstract->setFocus();
    QTest::keyClick(abstract, Qt::Key_PageDown);
    // The record stays at 2 because the multi-line box kept the key for itself.
    QCOMPARE(store.currentPNum(), 2);
    QTest::keyClick(storage, Qt::Key_G, Qt::ControlModifier);
    QVERIFY(m_window->gotoDialog()->isVisible());
}

void TstFirstMinutes::recordCountShowsPlaceAndSize()
{
    // The first argument counts from 0: 11 is shown as 12, and 999999 as one million. The place
    // -1, with no current record, is shown as a dash.
    QCOMPARE(recordCountText(11, 3456), QStringLiteral("12 of 3 456"));
    QCOMPARE(recordCountText(999999, 1000000), QStringLiteral("1 000 000 of 1 000 000"));
    QCOMPARE(recordCountText(-1, 0), QStringLiteral("- of 0"));
    auto *info = m_window->findChild<InfoLine *>(QStringLiteral("Panel3D10"));
    QCOMPARE(info->countText(), QString());
    QVERIFY(!openLibrary({record("A"), record("B"), record("C")}).isEmpty());
    QCOMPARE(info->countText(), QStringLiteral("1 of 3"));
    // The count has to follow the store by itself; nothing else tells the info line that the
    // record changed.
    m_program->store().moveLast(RecordStore::AtEnds::Stop);
    QCOMPARE(info->countText(), QStringLiteral("3 of 3"));
    // The message text stops before the count.
    m_program->status().setInfoText(QString(200, u'x'));
    // Even with a message of 200 letters, the count must stay inside the line.
    QVERIFY(info->countRect().right() <= info->contentsRect().right());
    m_window->action("MnuCloseDatabase")->trigger();
    QCOMPARE(info->countText(), QString());
}

void TstFirstMinutes::settingsRememberTheWindowAndRecentLibraries()
{
    const QString file = m_dir->filePath(QStringLiteral("settings.ini"));
    ProgramSettings settings(file);
    m_window->useSettings(&settings);
    // A first start fits the screen: two thirds of its height.
    const QRect screen = m_window->screen()->availableGeometry();
    // Two pixels are allowed for rounding; on a screen with 600 usable rows the height aimed at is
    // 400.
    QVERIFY(qAbs(m_window->height() - screen.height() * 2 / 3) <= 2);
    QVERIFY(m_window->width() <= screen.width());

    const QString path = openLibrary({record("A")});
    QVERIFY(!path.isEmpty());
    // With settings in use, opening a library puts its path on the recent list without a further
    // call.
    QCOMPARE(settings.recentLibraries(), QStringList{path});
    m_window->resize(700, 500);
    m_program->setSplitRatio(2.0);
    FormatLibrary &formats = m_program->formats();
    QVERIFY(formats.count() > 1);
    // Window size, split ratio and format are changed first, so that what gets saved is not simply
    // the starting state.
    formats.setCurrentIndex(1);
    const QString formatName = formats.entries().at(1).name;
    m_window->comforts()->saveSettings();

    // A second object on the same file: what it returns has to come from what was saved, not from
    // the members of the first.
    ProgramSettings again(file);
    QCOMPARE(again.recentLibraries(), QStringList{path});
    QCOMPARE(again.formatName(), formatName);
    QCOMPARE(*again.splitRatio(), 2.0);
    // All three values are moved away from the saved ones, so that finding them again below proves
    // that useSettings applied them.
    formats.setCurrentIndex(0);
    m_program->setSplitRatio(1.5);
    m_window->resize(900, 650);
    m_window->useSettings(&again);
    QCOMPARE(m_window->size(), QSize(700, 500));
    QCOMPARE(formats.currentIndex(), 1);
    QVERIFY(qAbs(m_program->splitRatio() - 2.0) < 0.01);

    // The recent list keeps eight, the newest first, without copies.
    QStringList list;
    for (int i = 0; i < 10; ++i)
        list = ProgramSettings::withRecent(list, m_dir->filePath(QStringLiteral("lib%1.mdb").arg(i)));
    // Ten names went in and lib9 down to lib2 are left. Adding lib5 again moves it to the front:
    // 5, 9, 8, 7, 6, 4, 3, 2, still eight and with one lib5.
    list = ProgramSettings::withRecent(list, m_dir->filePath(QStringLiteral("lib5.mdb")));
    QCOMPARE(list.size(), 8);
    QCOMPARE(list.first(), m_dir->filePath(QStringLiteral("lib5.mdb")));
    QCOMPARE(list.count(m_dir->filePath(QStringLiteral("lib5.mdb"))), 1);

    // "Recent Databases" opens the library again.
    m_window->action("MnuCloseDatabase")->trigger();
    QVERIFY(!m_program->store().isBound());
    QMenu *recent = m_window->comforts()->recentMenu();
    // The names lib0 to lib9 went into a local list only, so the menu holds just the one library
    // that was really opened.
    QCOMPARE(recent->actions().size(), 1);
    recent->actions().at(0)->trigger();
    QVERIFY(m_program->store().isBound());
    QCOMPARE(m_window->windowTitle(), path);
    // The settings objects live in this function, but the window lives until cleanup; it must let
    // go of the pointer before they are destroyed.
    m_window->useSettings(nullptr);
}

void TstFirstMinutes::tableShowsTheLibraryAndFollowsTheRecord()
{
    LibraryTableDock *dock = m_window->comforts()->tableDock();
    QVERIFY(!dock->isVisible());
    // Both widths are taken before a library is open, to be compared with those while the table is
    // shown and after it is hidden.
    const int classicWidth = m_window->width();
    const int clientWidth = m_window->centralWidget()->width();
    QVERIFY(!openLibrary({record("Zebrafish", "Miller"), record("Apoptosis", "Adams"), record("Cell cycle", "Zorn")})
                 .isEmpty());
    // The test screen has little room beside the main window: the table waits for Ctrl+T.
    const QRect screen = m_window->screen()->availableGeometry();
    // With enough room to the right, the table is expected to have opened together with the
    // library. Otherwise it must still be hidden, and the command opens it. Both ways lead on with
    // a visible table.
    if (screen.right() - m_window->frameGeometry().right() < m_window->twips(6500)) {
        QVERIFY(!dock->isVisible());
        m_window->action("MnuTable")->trigger();
    }
    QVERIFY(dock->isVisible());
    QVERIFY(m_window->action("MnuTable")->isChecked());
    // The record form and register panel keep their room.
    QVERIFY(m_window->width() > classicWidth);
    QVERIFY2(m_window->frameGeometry().right() <= m_window->screen()->availableGeometry().right(),
             qPrintable(QStringLiteral("%1 %2 %3")
                            .arg(m_window->frameGeometry().left())
                            .arg(m_window->frameGeometry().right())
                            .arg(m_window->screen()->availableGeometry().right())));
    // The window grew by the room the table needs, so the area in its middle keeps its width, with
    // two pixels for rounding.
    QVERIFY(qAbs(m_window->centralWidget()->width() - clientWidth) <= 2);
    QTableView *view = dock->view();
    QCOMPARE(view->model()->rowCount(), 3);
    QCOMPARE(view->model()->columnCount(), 5);
    QStringList headers;
    for (int c = 0; c < 5; ++c)
        headers << view->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Number", "Author", "Year", "Title", "Source"}));
    QCOMPARE(view->currentIndex().row(), 0);

    // A click on a column header sorts; a click on a row shows its record.
    QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(view->horizontalHeader()->sectionViewportPosition(3) + 5, 5));
    // The click hit column 3, Title, so the rows now read Apoptosis, Cell cycle, Zebrafish.
    QCOMPARE(view->model()->index(0, 3).data().toString(), QStringLiteral("Apoptosis"));
    QCOMPARE(view->currentIndex().row(), 2); // record 1, Zebrafish, now last
    // Row 1 now holds "Cell cycle", the third record inserted. The click must be led from the
    // sorted row back to the record: 3, not 2.
    const QRect second = view->visualRect(view->model()->index(1, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(m_program->store().currentPNum(), 3);
    QCOMPARE(qobject_cast<QPlainTextEdit *>(widget("Title_text"))->toPlainText(), QStringLiteral("Cell cycle"));
    // The highlight follows the record when it moves by other means.
    m_program->store().moveFirst(RecordStore::AtEnds::Stop);
    // Record 1 stands in row 2 as long as the table is sorted by title, so the highlight goes
    // there and not to row 0.
    QCOMPARE(view->currentIndex().row(), 2);
    QVERIFY(view->selectionModel()->isRowSelected(2, QModelIndex()));

    // The quick filter filters as the user types.
    QTest::keyClicks(dock->filterBox(), "zorn");
    // The text matches the author Zorn of record 3, so the filter is not limited to titles and
    // ignores case.
    QCOMPARE(view->model()->rowCount(), 1);
    QCOMPARE(view->model()->index(0, 0).data().toString(), QStringLiteral("3"));
    dock->filterBox()->clear();
    QCOMPARE(view->model()->rowCount(), 3);

    // Hidden from the Edit menu; the window gives the room back.
    m_window->action("MnuTable")->trigger();
    QVERIFY(!dock->isVisible());
    // (within the few pixels by which the layout pass rounds the client area on this small screen)
    QVERIFY2(qAbs(m_window->width() - classicWidth) <= 8, qPrintable(QString::number(m_window->width())));
    m_window->action("MnuCloseDatabase")->trigger();
    // The table is emptied on closing even though it is hidden at that moment.
    QCOMPARE(view->model()->rowCount(), 0);
}

void TstFirstMinutes::registerEntryGoesIntoItsField()
{
    QVERIFY(!openLibrary({record("T", "A", "old")}).isEmpty());
    // The registers are filled directly. They are sorted, so APOPTOSIS is in row 0 and LIVER in
    // row 1, whatever the order of typing.
    m_program->registers().addKeywordsToSet(u"apoptosis; liver");
    m_program->registers().addSourceToSet(u"Nature");
    auto *keys = m_window->findChild<QAbstractItemView *>(QStringLiteral("key_register"));
    QVERIFY(keys);
    const QModelIndex first = keys->model()->index(0, 0);
    QCOMPARE(first.data().toString(), QStringLiteral("APOPTOSIS"));
    // The signal is sent directly, so no mouse position has to be worked out.
    emit keys->doubleClicked(first);
    // The entry goes behind the text already there, parted by "; " and in the register's capitals.
    QCOMPARE(m_program->form().text(Field::Keywords), QStringLiteral("old; APOPTOSIS"));
    keys->setCurrentIndex(keys->model()->index(1, 0));
    // Return does for the current row what the double click did for the first.
    QTest::keyClick(keys, Qt::Key_Return);
    QCOMPARE(m_program->form().text(Field::Keywords), QStringLiteral("old; APOPTOSIS; LIVER"));
    auto *sources = m_window->findChild<QAbstractItemView *>(QStringLiteral("source_register"));
    sources->setCurrentIndex(sources->model()->index(0, 0));
    QTest::keyClick(sources, Qt::Key_Enter, Qt::KeypadModifier);
    // The record was made without a source, so the field holds the entry alone, with no separator
    // before it.
    QCOMPARE(m_program->form().text(Field::Source), sources->model()->index(0, 0).data().toString());
    // Text put in from a register must count as an edit, just as typed text does.
    QVERIFY(m_program->form().isChanged());
}

// Supplies main with an application object and runs the tests; the moc file below belongs to the
// class defined in this source file.
QTEST_MAIN(TstFirstMinutes)
#include "tst_first_minutes.moc"
