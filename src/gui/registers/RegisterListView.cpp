/*
 * Turns mouse and key events into signals about rows, while the base class keeps handling
 * selection and the current entry. A left press on an entry arms a drag, a move beyond the
 * platform's start distance requests it once, and a release or a new press disarms it. Keys with a
 * meaning of their own are taken before the base class sees them.
 */
#include "gui/registers/RegisterListView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace zitavo {

RegisterListView::RegisterListView(QWidget *parent) : QListView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt's built-in drag stays off because the mouse handlers below request the drag themselves.
    setDragEnabled(false);
    // A register or a found list may hold a million entries: one row height for all.
    setUniformItemSizes(true);
    setWordWrap(false);
}

void RegisterListView::selectRow(int row)
{
    if (!model())
        return;
    const QModelIndex index = model()->index(row, 0);
    if (index.isValid()) {
        setCurrentIndex(index);
        scrollTo(index);
    } else {
        clearSelection();
        setCurrentIndex(QModelIndex());
    }
}

void RegisterListView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Ctrl collects keywords for the drag; it must not toggle the selection off.
    QMouseEvent plain(event->type(), event->position(), event->scenePosition(), event->globalPosition(),
                      event->button(), event->buttons(), event->modifiers() & ~Qt::ControlModifier);
    QListView::mousePressEvent(&plain);
    m_dragArmed = false;
    if (!index.isValid())
        return;
    m_pressPos = event->position().toPoint();
    m_dragArmed = event->button() == Qt::LeftButton;
    // The signal carries the real modifiers, including the Ctrl that was hidden from the base
    // class.
    emit entryPressed(index.row(), event->button(), event->modifiers());
}

void RegisterListView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragArmed && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        // Disarmed before the signal, so further moves in the same press cannot request a second
        // drag.
        m_dragArmed = false;
        emit dragRequested();
        return;
    }
    QListView::mouseMoveEvent(event);
}

void RegisterListView::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragArmed = false;
    QListView::mouseReleaseEvent(event);
}

void RegisterListView::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is masked out, so Insert on the keypad counts too, while Ctrl+Shift+Insert
    // does not.
    if (event->key() == Qt::Key_Insert && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        emit copyCitationRequested();
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        // The press is swallowed because deletion is reported on release.
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit enterPressed();
        return;
    }
    // Comparing the current entry before and after covers whichever key moved it; a key that
    // leaves it in place reports nothing.
    const QModelIndex before = currentIndex();
    QListView::keyPressEvent(event);
    const QModelIndex after = currentIndex();
    if (after.isValid() && after != before)
        emit entryChosen(after.row());
}

void RegisterListView::keyReleaseEvent(QKeyEvent *event)
{
    // Releases made by auto-repeat are passed over, so holding Delete down reports one deletion,
    // not a run of them.
    if (event->key() == Qt::Key_Delete && !event->isAutoRepeat()) {
        const QModelIndexList selected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
        if (!selected.isEmpty())
            emit deleteReleased(selected.constFirst().row());
        return;
    }
    QListView::keyReleaseEvent(event);
}

} // namespace zitavo
