/*
 * Draws one laid-out page in miniature. showPage() stores copies of what it is given, so
 * paintEvent() can draw from them at any later time; without a painter it fills the sheet and
 * stops.
 */
#include "gui/output/PrintPreview.h"

#include <QPainter>

namespace zitavo {

PrintPreview::PrintPreview(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture2"));
    // Qt does not clear the background with this attribute, so paintEvent() has to fill the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PrintPreview::showPage(const CitationPainter &painter, const QList<PlacedLine> &lines,
                            const QList<CslWriter::Run> &looks, const QRectF &textArea)
{
    m_painter.emplace(painter);
    m_lines = lines;
    m_looks = looks;
    m_textArea = textArea;
    update();
}

void PrintPreview::clearPage()
{
    m_painter.reset();
    m_lines.clear();
    m_looks.clear();
    m_textArea = QRectF();
    update();
}

void PrintPreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), paperColor());
    if (!m_painter)
        return;
    const QSizeF page = m_painter->printableSize();
    if (page.width() <= 0 || page.height() <= 0)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Page centimetres onto the picture: the same painting as on paper, scaled down.
    const double xPerCm = width() / page.width();
    const double yPerCm = height() / page.height();
    p.setPen(QPen(textAreaColor(), 0));
    p.drawRect(QRectF(m_textArea.x() * xPerCm, m_textArea.y() * yPerCm, m_textArea.width() * xPerCm,
                      m_textArea.height() * yPerCm));
    // The painter works in its own pixels: with 8 picture pixels and 240 painter pixels per
    // centimetre the scale is 8 / 240, about 0.033.
    p.scale(xPerCm / m_painter->pixelsPerCm(), yPerCm / m_painter->pixelsPerCm());
    m_painter->paint(p, m_lines, m_looks, textColor());
}

} // namespace zitavo
