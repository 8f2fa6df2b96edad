#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zitavo {

class RecordEditor;

// The goto dialog `goto_form`: a number box and "Go!". Not modal and above all windows;
// hidden after use, not destroyed, so it keeps the last number typed.
class GotoDialog : public QDialog {
    Q_OBJECT
public:
    GotoDialog(RecordEditor &editor, QWidget *parent = nullptr);
    QLineEdit *numberBox() const { return m_text; }
    void go();

protected:
    void showEvent(QShowEvent *event) override;

private:
    RecordEditor &m_editor;
    QLineEdit *m_text;
    QPushButton *m_go;
};

} // namespace zitavo
