#pragma once

#include "shell/WindowElement.h"

#include <QList>

class QObject;
class QWidget;

namespace zitavo {

// Finds the widget or menu entry of a window element in a window by the element's object name
// (and index, for a control array). Popup menus and other top-level windows, such as the search
// window with its own names, are not searched.
class WindowElements {
public:
    static QList<QObject *> find(QWidget *window, WindowElement element);
    // The element's one match; an element without exactly one is a fault of the window's build,
    // reported in the log (and stopped at in a debug build).
    static QObject *findOne(QWidget *window, WindowElement element);
};

} // namespace zitavo
