/*
 * Extends an already built main window with shortcuts, record moves, a recent list, a library
 * table dock and a record count, and carries window state to and from the settings. The
 * constructor finds the menus and actions by name, so they must exist before it runs; a part whose
 * menu is missing is left out. From then on signals drive the work: the store's changes refresh
 * the count, and a new library caption refreshes the recent list. Settings arrive later through
 * useSettings, and saveSettings writes back the same state that useSettings restores.
 */
#include "gui/shell/WindowComforts.h"

#include "gui/shell/InfoLine.h"
#include "shell/LibraryTable.h"
#include "gui/shell/LibraryTableDock.h"
#include "gui/shell/MainWindow.h"
#include "shell/Program.h"
#include "shell/ProgramSettings.h"
#include "shell/RecordCountText.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

namespace zitavo {

namespace {
// Width to height, about 1.308.
constexpr double kClassicAspect = 7900.0 / 6040.0;
} // namespace

WindowComforts::WindowComforts(MainWindow &window) : QObject(&window), m_window(window)
{
    addShortcuts();
    addRecordMoves();
    addRecentMenu();
    addTable();
    RecordStore &store = m_window.program().store();
    connect(&store, &RecordStore::currentChanged, this, &WindowComforts::showRecordCount);
    connect(&store, &RecordStore::recordCountChanged, this, &WindowComforts::showRecordCount);
    connect(&store, &RecordStore::boundChanged, this, &WindowComforts::showRecordCount);
    // The signals report later changes only, so the first state is drawn here.
    showRecordCount();
}

void WindowComforts::addShortcuts()
{
    const struct {
        const char *action;
        QKeySequence keys;
    } shortcuts[] = {
        {elementName(WindowElement::OpenMenu), QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"MnuAddrecord", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"MnuSearch", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"MnuPrintRecord", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"MnuCopy", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
    };
    // An unknown name gives a null action and is skipped, so a renamed entry loses its shortcut
    // without any message.
    for (const auto &s : shortcuts)
        if (QAction *a = m_window.action(QString::fromLatin1(s.action)))
            a->setShortcut(s.keys);
}

void WindowComforts::addRecordMoves()
{
    QMenu *edit = m_window.menu(WindowElement::EditMenu);
    if (!edit)
        return;
    RecordStore &store = m_window.program().store();
    edit->addSeparator();
    QAction *go = m_window.addMenuAction(edit, "MnuGoto", QStringLiteral("Go to Record..."));
    go->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(go, &QAction::triggered, &m_window, &MainWindow::showGotoDialog);
    // The lambdas capture nothing, which lets them convert to the plain function pointers this
    // table holds.
    const struct {
        const char *name;
        const char *caption;
        QKeySequence keys;
        void (*move)(RecordStore &);
    } moves[] = {
        {"MnuFirstRecord", "First Record", QKeySequence(Qt::CTRL | Qt::Key_Home),
         [](RecordStore &s) { s.moveFirst(RecordStore::AtEnds::Stop); }},
        {"MnuPreviousRecord", "Previous Record", QKeySequence(Qt::Key_PageUp),
         [](RecordStore &s) { s.movePrevious(RecordStore::AtEnds::Stop); }},
        {"MnuNextRecord", "Next Record", QKeySequence(Qt::Key_PageDown),
         [](RecordStore &s) { s.moveNext(RecordStore::AtEnds::Stop); }},
        {"MnuLastRecord", "Last Record", QKeySequence(Qt::CTRL | Qt::Key_End),
         [](RecordStore &s) { s.moveLast(RecordStore::AtEnds::Stop); }},
    };
    for (const auto &m : moves) {
        QAction *a = m_window.addMenuAction(edit, m.name, QString::fromLatin1(m.caption));
        a->setShortcut(m.keys);
        // The pointer is copied out because the table is gone once this method returns, while the
        // connection lives on. The store is held by reference and must outlive these actions.
        const auto move = m.move;
        connect(a, &QAction::triggered, this, [&store, move] {
            // The entries are not disabled here when no library is open, so the check happens at
            // each trigger.
            if (store.isBound())
                move(store);
        });
    }
}

void WindowComforts::addTable()
{
    // The table and its dock are made even without an Edit menu; only the menu entry depends on
    // it.
    m_table = new LibraryTable(m_window.program().store(), this);
    m_dock = new LibraryTableDock(m_window, *m_table);
    m_window.addDockWidget(Qt::RightDockWidgetArea, m_dock);
    m_dock->hide();
    QMenu *edit = m_window.menu(WindowElement::EditMenu);
    if (!edit)
        return;
    QAction *toggle = m_window.addMenuAction(edit, "MnuTable", QStringLiteral("Library Table"));
    toggle->setCheckable(true);
    toggle->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    // Qt has already flipped the check mark when triggered arrives, so the dock's real visibility
    // decides, not the mark. The setChecked call below emits toggled but not triggered, so
    // correcting the mark does not start this handler again.
    connect(toggle, &QAction::triggered, m_dock, [this] { m_dock->setShown(!m_dock->isVisible()); });
    // The dock's own close button and the library's opening and closing keep the mark right.
    connect(m_dock, &QDockWidget::visibilityChanged, toggle,
            [this, toggle] { toggle->setChecked(m_dock->isVisible()); });
}

void WindowComforts::addRecentMenu()
{
    QMenu *file = m_window.menu(QStringLiteral("MnuDatei"));
    QAction *open = m_window.action(WindowElement::OpenMenu);
    if (!file || !open)
        return;
    m_recent = new QMenu(QStringLiteral("Recent Databases"), file);
    m_recent->setObjectName(QStringLiteral("MnuRecent"));
    m_recent->menuAction()->setObjectName(QStringLiteral("MnuRecent"));
    const QList<QAction *> actions = file->actions();
    const qsizetype at = actions.indexOf(open);
    // Inserts before the entry that follows Open: with Open at 1 of 5 entries, that is entry 2. If
    // Open is the last entry, the null argument makes Qt append the menu.
    file->insertMenu(at + 1 < actions.size() ? actions.at(at + 1) : nullptr, m_recent);
    fillRecentMenu();
    // A library opened or created goes to the front of the list.
    connect(&m_window.program().library(), &LibraryCommands::captionChanged, this, [this](const QString &caption) {
        // The caption serves as the library's path, so it is recorded only when it is not empty
        // and a library is really bound.
        if (!m_settings || caption.isEmpty() || !m_window.program().store().isBound())
            return;
        m_settings->addRecentLibrary(caption);
        fillRecentMenu();
    });
}

void WindowComforts::fillRecentMenu()
{
    m_recent->clear();
    const QStringList recent = m_settings ? m_settings->recentLibraries() : QStringList();
    // Numbers start at 1 and give the mnemonic, so the third path reads "&3 ...". The path is
    // filled in after the number, so a "%2" inside it is not replaced.
    int number = 0;
    for (const QString &path : recent) {
        ++number;
        // The path is the user's text: an "&" in it is shown, not taken as a mnemonic.
        QAction *a = m_recent->addAction(
            QStringLiteral("&%1 %2").arg(number).arg(QString(path).replace(u'&', QStringLiteral("&&"))));
        // Keeps the plain path, since the caption has its ampersands doubled.
        a->setData(path);
        connect(a, &QAction::triggered, this, [this, path] {
            // A vanished file leaves the settings and the menu, but the open call below is still
            // made, so the library commands decide what to do about it.
            if (!QFileInfo::exists(path) && m_settings) {
                m_settings->removeRecentLibrary(path);
                fillRecentMenu();
            }
            m_window.program().library().openRecentDatabase(path);
        });
    }
    // With no settings the list is empty too, and the submenu is grayed.
    m_recent->menuAction()->setEnabled(!recent.isEmpty());
}

// The line is held in a QPointer: if it is destroyed the pointer turns null and the next call
// searches again, as it does while no line exists yet.
void WindowComforts::showRecordCount()
{
    // Shown at every move, also of a walk over a million records: the line is looked up once.
    if (!m_info)
        m_info = m_window.findChild<InfoLine *>(QStringLiteral("Panel3D10"));
    InfoLine *info = m_info;
    if (!info)
        return;
    const RecordStore &store = m_window.program().store();
    if (!store.isBound()) {
        info->setCountText(QString());
        return;
    }
    // Asking for the count would read every record number of a large library before its
    // first record shows: until the numbers are in, the line shows the place alone, and the
    // store reports the count when the last number has come.
    info->setCountText(store.numbersComplete() ? recordCountText(store.position(), store.recordCount())
                                               : recordPlaceText(store.position()));
}

void WindowComforts::fitToScreen()
{
    const QScreen *screen = m_window.screen();
    if (!screen)
        return;
    // On an available area of 1920 by 1040 the height is 693 and the width 906. On a narrow screen
    // the width is cut to the area, and the height stays.
    const QRect area = screen->availableGeometry();
    const int height = area.height() * 2 / 3;
    const int width = std::min(area.width(), int(height * kClassicAspect));
    m_window.resize(width, height);
    m_window.move(area.left(), area.top());
}

void WindowComforts::useSettings(ProgramSettings *settings)
{
    m_settings = settings;
    if (!m_settings)
        return;
    // Comes before the geometry, so that a layout pass set off by the resize reads the restored
    // ratio.
    if (const auto ratio = m_settings->splitRatio())
        m_window.program().setSplitRatio(*ratio);
    const QByteArray geometry = m_settings->windowGeometry();
    // restoreGeometry returns false for data it cannot use, which is then treated like a first
    // start.
    if (geometry.isEmpty() || !m_window.restoreGeometry(geometry))
        fitToScreen();
    FormatLibrary &formats = m_window.program().formats();
    const int format = formats.indexOfName(m_settings->formatName());
    // A remembered name that no longer matches a format leaves the current choice alone.
    if (format >= 0)
        formats.setCurrentIndex(format);
    m_window.program().styleChooser().restore(m_settings->journalStyle(), m_settings->recentStyles());
    // The constructor filled the menu before any settings were known, so it has to be filled
    // again.
    fillRecentMenu();
}

void WindowComforts::saveSettings()
{
    if (!m_settings)
        return;
    // Covers size, place and maximized state, but not the docks, which Qt keeps in saveState.
    m_settings->setWindowGeometry(m_window.saveGeometry());
    m_settings->setSplitRatio(m_window.program().splitRatio());
    FormatLibrary &formats = m_window.program().formats();
    const int current = formats.currentIndex();
    // Without a valid current format, the name saved earlier stays.
    if (current >= 0 && current < formats.count())
        m_settings->setFormatName(formats.entries().at(current).name);
    const JournalStyleChooser &styles = m_window.program().styleChooser();
    m_settings->setJournalStyle(styles.chosen());
    m_settings->setRecentStyles(styles.recent());
    m_settings->sync();
}

} // namespace zitavo
