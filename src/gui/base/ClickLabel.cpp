#include "gui/base/ClickLabel.h"

#include <QMouseEvent>
#include <QPainter>

namespace zitavo {

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // Taken here: passed on, the same click would reach the panel behind the label and
        // click it a second time (the Stop panel asked its question twice).
        event->accept();
        emit clicked();
    }
}

StopPanel::StopPanel(QWidget *parent) : QWidget(parent), m_label(new ClickLabel(QStringLiteral(" Stop"), this))
{
    setObjectName(QStringLiteral("SSPanel3"));
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setAttribute(Qt::WA_TranslucentBackground);
    // The panel draws the caption itself, light on the fill and dark beside it; the label only
    // takes the clicks.
    QPalette invisible = m_label->palette();
    invisible.setColor(QPalette::WindowText, Qt::transparent);
    m_label->setPalette(invisible);
    connect(m_label, &ClickLabel::clicked, this, &StopPanel::clicked);
}

void StopPanel::setProgress(int percent)
{
    if (m_progress == percent)
        return;
    m_progress = percent;
    update();
}

void StopPanel::paintEvent(QPaintEvent *)
{
    m_label->setGeometry(rect());
    QPainter p(this);
    p.fillRect(rect(), QColor(192, 192, 192));
    QRect fill = rect();
    fill.setWidth(rect().width() * m_progress / 100);
    p.fillRect(fill, QColor(0, 0, 128));
    const QRect text = rect().adjusted(2, 0, -2, 0);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    p.setClipRect(fill);
    p.setPen(Qt::white);
    p.drawText(text, flags, m_label->text());
    p.setClipRect(QRect(fill.right() + 1, 0, width() - fill.width(), height()));
    p.setPen(Qt::black);
    p.drawText(text, flags, m_label->text());
    p.setClipping(false);
    p.setPen(Qt::darkGray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void StopPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit clicked();
    }
}

} // namespace zitavo
