#pragma once

#include <QListView>
#include <QPoint>

namespace zitavo {

// One list of the register panel (`key_register`, `source_register`, `hit_register`,
// `found_register`). Reports what the user does to its entries and leaves the meaning to the
// panel: a button pressed on an entry, an entry chosen with the arrow keys, the Delete key
// released, Ctrl+Insert, and a drag started by moving the mouse with the left button held.
class RegisterListView : public QListView {
    Q_OBJECT
public:
    explicit RegisterListView(QWidget *parent = nullptr);

    // Selects the row (none for a row that does not exist) without reporting a choice.
    void selectRow(int row);

signals:
    void entryPressed(int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void entryChosen(int row);
    void deleteReleased(int row);
    void copyCitationRequested();
    void dragRequested();
    // Return or the keypad's Enter on the current entry.
    void enterPressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    QPoint m_pressPos;
    bool m_dragArmed = false;
};

} // namespace zitavo
