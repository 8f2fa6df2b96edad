#pragma once

#include "library/LiteratureRecord.h"

#include <QElapsedTimer>
#include <QFrame>
#include <array>

class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace zitavo {

class ClickLabel;
class RecordForm;
class RecordStore;

// The record form `fields_panel`: the navigation bar `Data1`, the nine boxes bound both
// ways to the core's RecordForm, and the label panels `Panel3D1` in front of them. The main
// window's layout pass places them.
class RecordFormView : public QFrame {
    Q_OBJECT
public:
    RecordFormView(RecordStore &store, QWidget *parent = nullptr);

    QWidget *box(Field field) const { return m_boxes[size_t(field)]; }
    QString boxText(Field field) const;
    ClickLabel *labelPanel(int index) const;
    QWidget *navigationBar() const { return m_nav; }
    // The label panel index of a field's box (0 Title ... 9 Storage; there is no 6).
    static int labelIndex(Field field);

    // While a walk over the records runs, the boxes show the record it stands on at a pass of
    // events, at most every tenth of a second, not every record it passes; turned off, they
    // show the form's texts at once.
    void setDeferred(bool deferred);

signals:
    // Alt+Right and Alt+Left in a box.
    void nextRequested();
    void previousRequested();
    void labelPanelClicked(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showText(Field field, const QString &text);
    void showAllTexts();
    void userEdited(Field field);
    void updateEditable();

    RecordStore &m_store;
    RecordForm &m_form;
    QWidget *m_nav;
    std::array<QWidget *, kFieldCount> m_boxes{};
    std::array<ClickLabel *, 10> m_labels{};
    bool m_updating = false;
    bool m_deferred = false;
    bool m_showQueued = false;
    // Unknown until the first update.
    int m_editable = -1;
    QElapsedTimer m_sinceShown;
};

} // namespace zitavo
