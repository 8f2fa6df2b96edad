/*
 * Looks up the actions and widgets that stand for a window element, matching object name and,
 * where given, the "index" property. The single lookup builds on the list lookup and logs any
 * count other than one.
 */
#include "gui/shell/WindowElements.h"

#include <QAction>
#include <QDebug>
#include <QWidget>

namespace zitavo {

namespace {

bool matchesIndex(const QObject *object, int index)
{
    if (index < 0)
        return true;
    const QVariant value = object->property("index");
    // A missing property would convert to 0, so validity is checked to keep it from matching index
    // 0.
    return value.isValid() && value.toInt() == index;
}

} // namespace

QList<QObject *> WindowElements::find(QWidget *window, WindowElement element)
{
    const QString name = elementObjectName(element);
    const int index = elementIndex(element);
    QList<QObject *> found;
    for (QAction *action : window->findChildren<QAction *>(name))
        if (matchesIndex(action, index))
            found.append(action);
    for (QWidget *widget : window->findChildren<QWidget *>(name))
        if (widget->window() == window && matchesIndex(widget, index))
            found.append(widget);
    return found;
}

QObject *WindowElements::findOne(QWidget *window, WindowElement element)
{
    const QList<QObject *> found = find(window, element);
    if (found.size() != 1) {
        qCritical("Window element %s has %d widgets instead of one", elementName(element), int(found.size()));
        Q_ASSERT_X(found.size() == 1, "WindowElements::findOne", elementName(element));
    }
    // Without assertions, this gives null for no match and the first of several.
    return found.value(0);
}

} // namespace zitavo
