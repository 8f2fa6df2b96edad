#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zitavo {

// The dialog `Form2` that asks for the name of a new format: modeless, without a close box,
// the main window disabled while it is shown.
class NewFormatDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewFormatDialog(QWidget *mainWindow);

    QLineEdit *nameBox() const { return m_name; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // Shows the dialog with "new format" selected and disables the main window.
    void ask();

signals:
    void nameChosen(const QString &name);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void finish();

    QWidget *m_mainWindow;
    QLineEdit *m_name;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace zitavo
