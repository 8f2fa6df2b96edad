/*
 * Carries a register list between widgets by name, under a MIME format of its own: mimeData writes
 * the name, listOf reads it back, and eventFilter uses the result to tell its own drags from
 * foreign ones. Each install call creates one filter for one target, and the two callbacks it was
 * given decide whether a list is taken and what a drop does.
 */
#include "gui/registers/ListDropFilter.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace zitavo {

namespace {
const QString kListFormat = QStringLiteral("application/x-zitavo-register-list");
} // namespace

ListDropFilter::ListDropFilter(QObject *parent, Accepts accepts, Drop drop)
    : QObject(parent), m_accepts(std::move(accepts)), m_drop(std::move(drop))
{
}

void ListDropFilter::install(QWidget *target, Accepts accepts, Drop drop)
{
    // A null target is skipped without creating a filter.
    if (!target)
        return;
    QWidget *receiver = target;
    if (auto *area = qobject_cast<QAbstractScrollArea *>(target))
        receiver = area->viewport();
    target->setAcceptDrops(true);
    receiver->setAcceptDrops(true);
    // The watched widget is the filter's parent, so the filter and its callbacks live exactly as
    // long as that widget.
    receiver->installEventFilter(new ListDropFilter(receiver, std::move(accepts), std::move(drop)));
}

void ListDropFilter::install(QWidget *target, Drop drop)
{
    install(
        target, [](DragList) { return true; }, std::move(drop));
}

QMimeData *ListDropFilter::mimeData(DragList list)
{
    auto *data = new QMimeData;
    data->setData(kListFormat, RegisterDrag::listName(list).toUtf8());
    return data;
}

DragList ListDropFilter::listOf(const QMimeData *data)
{
    if (!data || !data->hasFormat(kListFormat))
        return DragList::None;
    return RegisterDrag::listFromName(QString::fromUtf8(data->data(kListFormat)));
}

bool ListDropFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    // Drag enter and drag move events derive from QDropEvent, so one cast serves all three types.
    auto *dropEvent = static_cast<QDropEvent *>(event);
    const DragList list = listOf(dropEvent->mimeData());
    if (list == DragList::None)
        return QObject::eventFilter(watched, event);
    if (!m_accepts(list)) {
        // A refused list is still consumed, so the widget's own handler cannot accept it as
        // ordinary data.
        dropEvent->ignore();
        return true;
    }
    dropEvent->setDropAction(Qt::CopyAction);
    dropEvent->accept();
    if (type == QEvent::Drop)
        m_drop(list);
    return true;
}

} // namespace zitavo
