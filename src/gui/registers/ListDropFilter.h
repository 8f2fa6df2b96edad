#pragma once

#include "registers/RegisterDrag.h"

#include <QObject>
#include <functional>

class QMimeData;
class QWidget;

namespace zitavo {

// Makes a widget a drop target for the lists of the register panel: drags that carry a list
// (see mimeData) are offered to `accepts` and handed to `drop`; every other drag, such as
// text from another program, reaches the widget unchanged. A scroll area (a multi-line text
// box) gets its drops through its viewport, so the filter sits there.
class ListDropFilter : public QObject {
    Q_OBJECT
public:
    using Accepts = std::function<bool(DragList list)>;
    using Drop = std::function<void(DragList list)>;

    static void install(QWidget *target, Accepts accepts, Drop drop);
    // Accepts a drag of any of the four lists.
    static void install(QWidget *target, Drop drop);

    // The data of a drag out of a list, and the list a drag's data names (None for any other).
    static QMimeData *mimeData(DragList list);
    static DragList listOf(const QMimeData *data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ListDropFilter(QObject *parent, Accepts accepts, Drop drop);

    Accepts m_accepts;
    Drop m_drop;
};

} // namespace zitavo
