#include "gui/output/CitationPainter.h"

#include <QPainter>
#include <QPrinter>
#include <QTextOption>

#include <cmath>

namespace zitavo {

namespace {
constexpr double kCmPerInch = 2.54;
// Tabs (the "->" token) stop every 1.25 cm, as in a word processor.
constexpr double kTabStopCm = 1.25;

// The font at its size in printer pixels, so that the preview, scaled, shows the same glyphs.
QFont printerFont(const QString &family, int pointSize, double dpi)
{
    QFont font(family);
    font.setPixelSize(std::max(1, int(std::lround(pointSize * dpi / 72.0))));
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

QTextOption lineOption(double pixelsPerCm)
{
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(kTabStopCm * pixelsPerCm);
    return option;
}
} // namespace

CitationPainter::CitationPainter(QPrinter &printer, const QString &family, int pointSize)
    : m_font(printerFont(family, pointSize, printer.resolution())), m_metrics(m_font, &printer),
      m_pixelsPerCm(printer.resolution() / kCmPerInch)
{
    const QRectF area = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    m_printable = QSizeF(area.width() / 10.0, area.height() / 10.0);
}

double CitationPainter::letterHeight() const
{
    return m_metrics.height() / m_pixelsPerCm;
}

double CitationPainter::measure(const QString &text) const
{
    return m_metrics.horizontalAdvance(text, lineOption(m_pixelsPerCm)) / m_pixelsPerCm;
}

QList<PlacedLine> CitationPainter::layout(const QString &text, const WrapFrame &frame, WrapMode mode) const
{
    return wrapCitationLines(
        text, frame, [this](const QString &t) { return measure(t); }, mode);
}

void CitationPainter::paint(QPainter &painter, const QList<PlacedLine> &lines, const QColor &color,
                            QPrinter *newPages) const
{
    painter.save();
    painter.setFont(m_font);
    painter.setPen(color);
    const QTextOption option = lineOption(m_pixelsPerCm);
    const double lineHeight = m_metrics.height();
    int page = 0;
    for (const PlacedLine &line : lines) {
        if (line.page != page) {
            if (!newPages)
                break;
            newPages->newPage();
            page = line.page;
        }
        // Margins read from absurd numbers may place a line at no finite point.
        if (!std::isfinite(line.x) || !std::isfinite(line.y))
            continue;
        const QRectF box(line.x * m_pixelsPerCm, line.y * m_pixelsPerCm,
                         m_metrics.horizontalAdvance(line.text, option) + lineHeight, lineHeight);
        painter.drawText(box, line.text, option);
    }
    painter.restore();
}

} // namespace zitavo
