#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

namespace zitavo {

class RecordEditor;
class SearchController;

// The search window `Search_Form`: search text, fields and options, in search mode with
// "Search now" and the filter button, in replace mode with the replacement text and the replace
// buttons. A tool window above the main window; it shows the search controller's state and
// forwards the user's acts to it.
class SearchForm : public QWidget {
    Q_OBJECT
public:
    SearchForm(SearchController &search, RecordEditor &editor, QWidget *mainWindow);

    // Twips (1440 per inch) in device-independent pixels at the screen's resolution.
    int twips(int t) const;

    QComboBox *searchBox() const { return m_searchText; }
    QComboBox *replaceBox() const { return m_replaceText; }
    QListWidget *fieldList() const { return m_fieldList; }

    // Shows the window (if hidden) and places it above all other windows.
    void showOnTop();
    // Moves the window beside the main window, inside the screen.
    void placeBesideMainWindow();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *makeButton(const char *name, const QString &caption);
    QComboBox *makeTextBox(const char *name);
    void buildLayout();
    void bindState();
    void applyMode();
    void showFieldSelection();
    void takeFieldSelection();

    SearchController &m_search;
    RecordEditor &m_editor;
    QComboBox *m_searchText;
    QComboBox *m_replaceText;
    QListWidget *m_fieldList;
    QCheckBox *m_inclusive;     // SSCheck1
    QCheckBox *m_askBeforeSave; // Check3D2, never shown
    QCheckBox *m_caseSensitive; // Check3D3
    QPushButton *m_go;
    QPushButton *m_filter;
    QPushButton *m_replaceMode; // Command1
    QPushButton *m_searchMode;  // Command2
    QPushButton *m_replaceNow;  // Replace_Button
    QPushButton *m_replaceAll;  // Replace_All
    QPushButton *m_cancel;
    bool m_syncingFields = false;
    bool m_placed = false;
};

} // namespace zitavo
