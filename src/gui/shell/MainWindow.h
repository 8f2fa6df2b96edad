#pragma once

#include "shell/WindowElement.h"

#include <QHash>
#include <QMainWindow>

#include <array>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;

namespace zitavo {

class ClickLabel;
class FormatEditorPanel;
class GotoDialog;
class InfoLine;
class InfoLineTracker;
class JournalStyleDialog;
class PrintPanel;
class ProgramSettings;
class WindowComforts;
class Program;
class RecordFormView;
class StopPanel;
class WindowLayoutApplier;

// The main window `form1`: toolbar, record form, register panel, status bar and menus.
// It shows the program's state and forwards the user's acts; no rule lives here.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Program &program, QWidget *parent = nullptr);
    ~MainWindow() override;

    Program &program() { return m_program; }
    RecordFormView *recordForm() const { return m_recordForm; }
    QFrame *registerPanel() const { return m_registerPanel; }
    QFrame *toolbar() const { return m_toolbar; }
    QFrame *statusPanel() const { return m_helpPanel; }
    QAction *action(const QString &objectName) const { return m_actions.value(objectName); }
    QMenu *menu(const QString &objectName) const { return m_menus.value(objectName); }
    QToolButton *toolButton(const QString &objectName) const { return m_buttons.value(objectName); }
    QMenu *menu(WindowElement element) const { return menu(elementObjectName(element)); }
    QAction *action(WindowElement element) const { return action(elementObjectName(element)); }
    QToolButton *toolButton(WindowElement element) const;
    QComboBox *formatChooser() const { return m_formatChooser; }
    GotoDialog *gotoDialog() const { return m_gotoDialog; }
    FormatEditorPanel *formatEditor() const { return m_formatEditor; }
    PrintPanel *printPanel() const { return m_printPanel; }
    JournalStyleDialog *journalStyleDialog() const { return m_styleDialog; }
    QLabel *journalStyleLabel() const { return m_styleLabel; }
    // The layout pass; the search window tracks its controls with the info line tracker.
    WindowLayoutApplier *layoutApplier() const { return m_layout; }
    InfoLineTracker *infoLineTracker() const { return m_infoLineTracker; }
    // Converts twips (1440 per inch) to device-independent pixels at the screen's resolution.
    int twips(int t) const;

    // Adds a toolbar button after the existing ones (later subsystems use it).
    QToolButton *addToolButton(const QString &objectName, const QString &toolTip, const QString &iconName);
    // Adds an entry to a menu, found later by action(name).
    QAction *addMenuAction(QMenu *menu, const char *name, const QString &caption)
    {
        return addAction(menu, name, caption);
    }

    // Shortcuts, record moves, recent libraries, record count, remembered window state.
    WindowComforts *comforts() const { return m_comforts; }
    // Remembers the window's state in these settings from now on (the program does; tests
    // give a temporary file or none).
    void useSettings(ProgramSettings *settings);
    // The goto dialog, while the record form shows.
    void showGotoDialog();

signals:
    // After every layout pass.
    void layoutRequested();
    // The main window was minimized or restored; the search window follows it.
    void minimizedChanged(bool minimized);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void buildOutputPanels();
    void applyState(zitavo::WindowElement element, bool enabled, bool visible);
    void showJournalStyle();
    void applyAllStates();
    bool isElement(const QObject *object) const;
    QToolButton *addToolButton(WindowElement element, const QString &toolTip, const QString &iconName);
    QAction *addAction(QMenu *menu, WindowElement element, const QString &caption);
    void layoutWindow();
    QAction *addAction(QMenu *menu, const char *name, const QString &caption);

    Program &m_program;
    QWidget *m_central = nullptr;
    QFrame *m_toolbar = nullptr;
    RecordFormView *m_recordForm = nullptr;
    QFrame *m_registerPanel = nullptr;
    QFrame *m_helpPanel = nullptr;
    ClickLabel *m_recordPanel = nullptr;
    bool m_recordNumberQueued = false;
    QLabel *m_filterLabel = nullptr;
    InfoLine *m_infoLine = nullptr;
    StopPanel *m_stopPanel = nullptr;
    QWidget *m_splitter = nullptr;
    QComboBox *m_formatChooser = nullptr;
    GotoDialog *m_gotoDialog = nullptr;
    FormatEditorPanel *m_formatEditor = nullptr;
    PrintPanel *m_printPanel = nullptr;
    JournalStyleDialog *m_styleDialog = nullptr;
    QLabel *m_styleLabel = nullptr;
    WindowLayoutApplier *m_layout = nullptr;
    InfoLineTracker *m_infoLineTracker = nullptr;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
    QHash<QString, QToolButton *> m_buttons;
    // The widget or menu entry of each window element, found once the window is built.
    std::array<QObject *, kWindowElementCount> m_elements{};
    int m_toolbarEnd = 0;
    WindowComforts *m_comforts = nullptr;
};

} // namespace zitavo
