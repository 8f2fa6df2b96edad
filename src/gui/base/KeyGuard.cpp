/*
 * Sits as an event filter on the application object, so it sees a key before the widget it is
 * meant for. Qt first offers a key as ShortcutOverride: accepting it leaves the key to the widget,
 * ignoring it lets a shortcut run. The KeyPress stage is where an Alt letter is dropped before a
 * text box can type it.
 */
#include "gui/base/KeyGuard.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace zitavo {

namespace {

bool isTextBox(const QObject *o)
{
    return qobject_cast<const QLineEdit *>(o) || qobject_cast<const QPlainTextEdit *>(o) ||
           qobject_cast<const QTextEdit *>(o) || qobject_cast<const QComboBox *>(o) ||
           qobject_cast<const QAbstractSpinBox *>(o);
}

bool scrollsByPage(const QObject *o)
{
    return qobject_cast<const QPlainTextEdit *>(o) || qobject_cast<const QTextEdit *>(o) ||
           qobject_cast<const QAbstractItemView *>(o);
}

} // namespace

KeyGuard::KeyGuard(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

KeyGuard::~KeyGuard()
{
    qApp->removeEventFilter(this);
}

bool KeyGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Keys on the numeric keypad carry KeypadModifier; left in, it would make the comparisons with
    // NoModifier and ControlModifier below fail.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (event->type() == QEvent::ShortcutOverride) {
        const bool page = (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) && mods == Qt::NoModifier;
        if (page && scrollsByPage(watched)) {
            key->accept();
            return true;
        }
        const bool ends = (key->key() == Qt::Key_Home || key->key() == Qt::Key_End) && mods == Qt::ControlModifier;
        if ((page || ends) && qobject_cast<QLineEdit *>(watched)) {
            // Not taken by the box: the window's shortcut runs.
            key->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
    // Only printable text is swallowed, so Alt with an arrow key, which has no text, still reaches
    // the box.
    if ((mods & Qt::AltModifier) && isTextBox(watched) && !key->text().isEmpty() && key->text().at(0).isPrint())
        return true;
    return QObject::eventFilter(watched, event);
}

} // namespace zitavo
