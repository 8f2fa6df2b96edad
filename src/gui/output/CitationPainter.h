#pragma once

#include "output/WrapCitationLines.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QSizeF>

class QPainter;
class QPrinter;

namespace zitavo {

// Lays out and paints a citation text in a printer font: every width and height is measured
// on the printer and given in centimetres of its printable area. The one paint routine serves
// the preview (scaled onto a widget) and the printout.
class CitationPainter {
public:
    CitationPainter(QPrinter &printer, const QString &family, int pointSize);

    // The printable area of the printer's page, in centimetres.
    QSizeF printableSize() const { return m_printable; }
    // The height of "A" in the font (the height of a line of text), in centimetres.
    double letterHeight() const;
    double measure(const QString &text) const;
    // True when the font gives text a height (an unusable font gives nothing to print).
    bool isUsable() const { return m_metrics.height() > 0; }
    double pixelsPerCm() const { return m_pixelsPerCm; }
    const QFont &font() const { return m_font; }

    QList<PlacedLine> layout(const QString &text, const WrapFrame &frame, WrapMode mode) const;
    // Paints the lines in printer pixels. With a printer, a new page is started whenever the
    // page of a line changes; without one only the first page is painted (the preview).
    void paint(QPainter &painter, const QList<PlacedLine> &lines, const QColor &color,
               QPrinter *newPages = nullptr) const;

private:
    QFont m_font;
    QFontMetricsF m_metrics;
    double m_pixelsPerCm;
    QSizeF m_printable;
};

} // namespace zitavo
