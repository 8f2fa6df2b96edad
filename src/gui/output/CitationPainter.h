#pragma once

#include "output/StyledText.h"
#include "output/WrapCitationLines.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QSizeF>

#include <map>

class QPaintDevice;
class QPainter;
class QPrinter;

namespace zitavo {

// Lays out and paints a citation text in a printer font: every width and height is measured
// on the printer and given in centimetres of its printable area. The one paint routine serves
// the preview (scaled onto a widget) and the printout. Stretches with a look of their own (a
// journal style's italics, bold, small capitals, superscripts) are measured and drawn in it.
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
    QList<PlacedLine> layout(const StyledText &text, const WrapFrame &frame, WrapMode mode) const;
    // Paints the lines in printer pixels, each stretch in its look. With a printer, a new page
    // is started whenever the page of a line changes; without one only the first page is
    // painted (the preview).
    void paint(QPainter &painter, const QList<PlacedLine> &lines, const QList<CslWriter::Run> &looks,
               const QColor &color, QPrinter *newPages = nullptr) const;

private:
    // The font of a look, its measures on the printer, and how far its baseline moves down.
    struct Variant {
        QFont font;
        QFontMetricsF metrics;
        double rise = 0;
    };
    // A stretch of a line in one look (null: the plain font).
    struct Piece {
        qsizetype from;
        qsizetype to;
        const CslWriter::Run *look;
    };
    const Variant &variant(const CslWriter::Run &look) const;
    QList<Piece> pieces(qsizetype from, qsizetype to, const QList<CslWriter::Run> &looks) const;
    double advance(const QString &text, const Piece &piece) const;

    QFont m_font;
    QFontMetricsF m_metrics;
    double m_pixelsPerCm;
    QSizeF m_printable;
    QPaintDevice *m_device;
    mutable std::map<int, Variant> m_variants;
};

} // namespace zitavo
