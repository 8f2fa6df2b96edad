#include "gui/shell/InfoLineTracker.h"

#include "base/StatusModel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWidget>

namespace zitavo {

namespace {

// Whether `widget` is an inner part of a control rather than a control of its own: Qt's unnamed
// or "qt_" helpers (viewports, scroll bars), and parts named after their control ("Data1_next"
// in "Data1", the client area "form1_client" of "form1").
bool isPartOfParent(const QWidget *widget)
{
    const QString name = widget->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
        return true;
    const QWidget *parent = widget->parentWidget();
    return parent && !parent->objectName().isEmpty() && name.startsWith(parent->objectName() + u'_');
}

int controlIndex(const QWidget *control)
{
    bool ok = false;
    const int index = control->property("index").toInt(&ok);
    return ok ? index : -1;
}

} // namespace

InfoLineTracker::InfoLineTracker(StatusModel &status, QObject *parent) : QObject(parent), m_status(status)
{
    // An application filter sees the moves without a button even over widgets that do not
    // track the mouse, and over widgets that later subsystems add.
    qApp->installEventFilter(this);
}

InfoLineTracker::~InfoLineTracker()
{
    qApp->removeEventFilter(this);
}

void InfoLineTracker::track(QWidget *window, InfoTexts::Window table)
{
    m_windows.insert(window, table);
    connect(window, &QObject::destroyed, this, [this, window] { m_windows.remove(window); });
}

void InfoLineTracker::showFor(QWidget *widget, InfoTexts::Event event)
{
    const auto table = m_windows.constFind(widget->window());
    if (table == m_windows.constEnd())
        return;
    QWidget *control = widget;
    while (control != widget->window() && isPartOfParent(control)) {
        // The menu bar is no part of the window's background.
        if (qobject_cast<QMenuBar *>(control))
            return;
        control = control->parentWidget();
    }
    InfoTexts::show(m_status, *table, control->objectName(), controlIndex(control), event);
}

bool InfoLineTracker::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        if (!watched->isWidgetType())
            break;
        auto *widget = static_cast<QWidget *>(watched);
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A move that a child ignored reaches its parents too: only the widget under the mouse counts.
        if (widget->childAt(mouse->position().toPoint()))
            break;
        if (event->type() == QEvent::MouseMove) {
            showFor(widget, InfoTexts::Event::MouseMove);
        } else {
            showFor(widget, InfoTexts::Event::MouseUp);
            if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint()))
                showFor(widget, InfoTexts::Event::Click);
        }
        break;
    }
    case QEvent::KeyRelease:
        // The space bar clicks a focused button or check box as well.
        if (watched->isWidgetType() && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space &&
            !static_cast<QKeyEvent *>(event)->isAutoRepeat())
            showFor(static_cast<QWidget *>(watched), InfoTexts::Event::Click);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zitavo
