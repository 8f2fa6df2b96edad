#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace zitavo {

class FeedbackPort;
class JournalStyleChooser;

// The journal style chooser: a search box over the installed styles, the list (styles used
// last on top), and the choice of a style or the way back to the citation formats. It shows
// the core chooser and forwards the user's choice to it.
class JournalStyleDialog : public QDialog {
    Q_OBJECT
public:
    JournalStyleDialog(JournalStyleChooser &chooser, FeedbackPort &feedback, QWidget *parent);

    QLineEdit *searchBox() const { return m_search; }
    QListView *styleList() const { return m_list; }
    QPushButton *chooseButton() const { return m_choose; }
    QPushButton *formatsButton() const { return m_formats; }

    // Reads the styles when they are not read yet, selects the chosen one, shows the dialog.
    void showChooser();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseSelected();
    void selectRow(int row);
    void showCount();

    JournalStyleChooser &m_chooser;
    FeedbackPort &m_feedback;
    QLineEdit *m_search;
    QListView *m_list;
    QLabel *m_count;
    QLabel *m_folder;
    QPushButton *m_choose;
    QPushButton *m_formats;
    QPushButton *m_cancel;
};

} // namespace zitavo
