#pragma once

#include <QObject>
#include <QPointer>

class QMenu;

namespace zitavo {

class InfoLine;
class LibraryTable;
class LibraryTableDock;
class MainWindow;
class ProgramSettings;

// What users of a desktop program expect beyond the window's fixed layout: the shortcuts and the
// record moves of the Edit menu, the "Recent Databases" menu, the record count in the status
// bar, and (with settings) the window's size and place, the splitter, the citation format and
// the recent libraries remembered between runs.
class WindowComforts : public QObject {
    Q_OBJECT
public:
    explicit WindowComforts(MainWindow &window);

    // Restores what the settings hold (a first start fits the window to the screen) and keeps
    // them up to date from now on.
    void useSettings(ProgramSettings *settings);
    // Writes the window's state into the settings (at the end of the run).
    void saveSettings();
    // The first start's size: the window's designed size scaled to two thirds of the screen's height.
    void fitToScreen();

    QMenu *recentMenu() const { return m_recent; }
    LibraryTable &table() const { return *m_table; }
    LibraryTableDock *tableDock() const { return m_dock; }

private:
    void addShortcuts();
    void addRecordMoves();
    void addRecentMenu();
    void fillRecentMenu();
    void showRecordCount();
    void addTable();

    MainWindow &m_window;
    ProgramSettings *m_settings = nullptr;
    QMenu *m_recent = nullptr;
    LibraryTable *m_table = nullptr;
    LibraryTableDock *m_dock = nullptr;
    QPointer<InfoLine> m_info;
};

} // namespace zitavo
