/*
 * Draws the message text around a handle that may stand over it, and a count at the right end. The
 * cut is worked out from the handle's present geometry each time runs() is called and is stored
 * nowhere, so a repaint is enough when the handle moves, which the event filter installed by
 * setHandle sees to.
 */
#include "gui/shell/InfoLine.h"

#include <QEvent>
#include <QPainter>

namespace zitavo {

InfoLine::InfoLine(QWidget *parent) : QLabel(parent) {}

void InfoLine::setHandle(QWidget *handle)
{
    m_handle = handle;
    handle->installEventFilter(this);
}

bool InfoLine::eventFilter(QObject *watched, QEvent *event)
{
    // The text follows the handle wherever it goes.
    if (watched == m_handle &&
        (event->type() == QEvent::Move || event->type() == QEvent::Show || event->type() == QEvent::Hide))
        update();
    return QLabel::eventFilter(watched, event);
}

void InfoLine::setCountText(const QString &text)
{
    if (m_count == text)
        return;
    m_count = text;
    update();
}

// Leaves half an x free at the right: with a right edge of 299, a pad of 3 and a width of 40 it
// covers 257 to 296. A null rectangle tells paintEvent that there is no count.
QRect InfoLine::countRect() const
{
    if (m_count.isEmpty())
        return QRect();
    const QRect area = contentsRect();
    const int pad = fontMetrics().horizontalAdvance(u'x') / 2;
    const int width = fontMetrics().horizontalAdvance(m_count);
    return QRect(area.right() - pad - width + 1, area.top(), width, area.height());
}

QList<InfoLine::Run> InfoLine::runs() const
{
    const QRect area = contentsRect().adjusted(fontMetrics().horizontalAdvance(u'x') / 2, 0, 0, 0);
    const QString line = text();
    QList<Run> out;
    if (line.isEmpty())
        return out;
    const QFontMetrics fm = fontMetrics();
    const int full = fm.horizontalAdvance(line);
    QRect gap;
    if (m_handle && m_handle->isVisible() && m_handle->parentWidget() == parentWidget())
        gap = m_handle->geometry().translated(-pos());
    // Two pixels stay free on each side. For a handle from 50 to 59 the head must end before 48
    // and the tail starts at 62.
    const int gapLeft = gap.left() - 2;
    const int gapRight = gap.right() + 3;
    if (gap.isNull() || gapLeft >= area.left() + full || gap.right() < area.left()) {
        out.append({QRect(area.left(), area.top(), full, area.height()), line});
        return out;
    }
    // The longest head that ends before the handle; the rest starts behind it.
    qsizetype head = 0;
    while (head < line.size() && area.left() + fm.horizontalAdvance(line.left(head + 1)) <= gapLeft)
        ++head;
    if (head > 0)
        out.append(
            {QRect(area.left(), area.top(), fm.horizontalAdvance(line.left(head)), area.height()), line.left(head)});
    const QString tail = line.mid(head);
    // A handle over the start of the line leaves no head, and the whole text moves behind it.
    out.append({QRect(std::max(gapRight, area.left()), area.top(), fm.horizontalAdvance(tail), area.height()), tail});
    return out;
}

QList<QRect> InfoLine::textRuns() const
{
    QList<QRect> rects;
    for (const Run &run : runs())
        rects.append(run.rect);
    return rects;
}

void InfoLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    drawFrame(&p);
    p.setPen(palette().color(QPalette::WindowText));
    const QRect count = countRect();
    if (!count.isNull()) {
        p.setClipRect(contentsRect());
        p.drawText(count, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, m_count);
    }
    // The message is clipped one x before the count, not shortened, so textRuns() can reach beyond
    // what is visible.
    QRect textArea = contentsRect();
    if (!count.isNull())
        textArea.setRight(count.left() - fontMetrics().horizontalAdvance(u'x'));
    p.setClipRect(textArea);
    for (const Run &run : runs())
        p.drawText(run.rect.adjusted(0, 0, 1, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, run.text);
}

} // namespace zitavo
