#include "ClickLabel.h"

#include <QMouseEvent>
#include <QPainter>

namespace zitavo {

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

StopPanel::StopPanel(QWidget *parent) : QWidget(parent), m_label(new ClickLabel(QStringLiteral(" Stop"), this))
{
    setObjectName(QStringLiteral("SSPanel3"));
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setAttribute(Qt::WA_TranslucentBackground);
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
    p.setPen(Qt::darkGray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void StopPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

} // namespace zitavo
