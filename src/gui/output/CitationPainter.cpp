/*
 * Measures, wraps and paints citation text with one font sized in printer pixels. The layout()
 * overloads give wrapCitationLines() a width function in centimetres, and paint() turns the
 * resulting positions back into pixels. Formatted text is cut by pieces() into stretches of one
 * look, and advance() measures them for both layout and painting, so the two agree on widths. The
 * fonts of the looks are built on first use by variant() and kept for the painter's lifetime.
 */
#include "gui/output/CitationPainter.h"

#include <QPainter>
#include <QPrinter>
#include <QTextOption>

#include <algorithm>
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
    // A point is 1/72 inch: 12 points at 600 dpi become 100 pixels. The lower bound of 1 is there
    // because Qt refuses a pixel size of zero or less.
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
      m_pixelsPerCm(printer.resolution() / kCmPerInch), m_device(&printer)
{
    // Asked for in millimetres, hence the division by 10 to get centimetres.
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

QList<PlacedLine> CitationPainter::layout(const StyledText &text, const WrapFrame &frame, WrapMode mode) const
{
    // Without looks the plain overload measures each string whole; the styled one below measures
    // index ranges of the full text, because a look is found by its position.
    if (text.looks.isEmpty())
        return layout(text.text, frame, mode);
    return wrapCitationLines(
        text.text, frame,
        [&](qsizetype from, qsizetype to) {
            double width = 0;
            for (const Piece &p : pieces(from, to, text.looks))
                width += advance(text.text, p);
            return width / m_pixelsPerCm;
        },
        mode);
}

const CitationPainter::Variant &CitationPainter::variant(const CslWriter::Run &look) const
{
    // One bit for each of the four flags, with the alignment above them: bold and underline give 2
    // + 8 = 10, plus 16 times the alignment value. The alignment has to stay topmost, as it may
    // need more than one bit.
    const int key = int(look.italic) | int(look.bold) << 1 | int(look.smallCaps) << 2 | int(look.underline) << 3 |
                    int(look.align) << 4;
    auto found = m_variants.find(key);
    if (found != m_variants.end())
        return found->second;
    QFont font = m_font;
    font.setItalic(look.italic);
    font.setBold(look.bold);
    font.setUnderline(look.underline);
    if (look.smallCaps)
        font.setCapitalization(QFont::SmallCaps);
    double rise = 0;
    if (look.align == CslFormat::Sup || look.align == CslFormat::Sub) {
        // Raised and lowered text is two thirds as high, its baseline moved by a third of a letter.
        font.setPixelSize(std::max(1, int(std::lround(m_font.pixelSize() * 2.0 / 3.0))));
        // Painter y grows downwards, so a negative rise lifts the text: with an ascent of 100,
        // superscripts move up 35 pixels and subscripts down 20.
        rise = (look.align == CslFormat::Sup ? -0.35 : 0.2) * m_metrics.ascent();
    }
    // Elements of a std::map stay in place when others are inserted, so references returned
    // earlier remain valid.
    return m_variants.emplace(key, Variant{font, QFontMetricsF(font, m_device), rise}).first->second;
}

QList<CitationPainter::Piece> CitationPainter::pieces(qsizetype from, qsizetype to,
                                                      const QList<CslWriter::Run> &looks) const
{
    // Covers [from, to) without gaps, filling the space between looks with plain pieces. For 10 to
    // 30 and a look at 15 to 20 the result is 10-15 plain, 15-20 in the look, 20-30 plain.
    QList<Piece> out;
    // the first look that ends after `from` (looks are in order and do not overlap)
    auto it = std::upper_bound(looks.begin(), looks.end(), from,
                               [](qsizetype at, const CslWriter::Run &r) { return at < r.start + r.length; });
    qsizetype at = from;
    for (; it != looks.end() && it->start < to; ++it) {
        // A look may run across a line break, so it is clipped to the range asked for.
        const qsizetype start = std::max(it->start, from);
        const qsizetype end = std::min(it->start + it->length, to);
        if (start > at)
            out.append(Piece{at, start, nullptr});
        out.append(Piece{start, end, &*it});
        at = end;
    }
    if (at < to)
        out.append(Piece{at, to, nullptr});
    return out;
}

double CitationPainter::advance(const QString &text, const Piece &piece) const
{
    const QString part = text.mid(piece.from, piece.to - piece.from);
    if (!piece.look)
        return m_metrics.horizontalAdvance(part, lineOption(m_pixelsPerCm));
    return variant(*piece.look).metrics.horizontalAdvance(part);
}

void CitationPainter::paint(QPainter &painter, const QList<PlacedLine> &lines, const QList<CslWriter::Run> &looks,
                            const QColor &color, QPrinter *newPages) const
{
    // Paired with restore() at the end, so the caller gets its own font and pen back.
    painter.save();
    painter.setFont(m_font);
    painter.setPen(color);
    const QTextOption option = lineOption(m_pixelsPerCm);
    const double lineHeight = m_metrics.height();
    int page = 0;
    for (const PlacedLine &line : lines) {
        // Page 0 is the one already open. The lines must come in page order: without a printer,
        // painting stops at the first line of another page.
        if (line.page != page) {
            if (!newPages)
                break;
            newPages->newPage();
            page = line.page;
        }
        // Margins read from absurd numbers may place a line at no finite point.
        if (!std::isfinite(line.x) || !std::isfinite(line.y))
            continue;
        // Looks count from the start of the whole text, so the line's range is start plus length
        // in that text.
        const QList<Piece> parts =
            looks.isEmpty() ? QList<Piece>() : pieces(line.start, line.start + line.text.size(), looks);
        // A line that no look touches is drawn in one call, with the tab stops it was measured
        // with.
        if (parts.size() <= 1 && (parts.isEmpty() || !parts.front().look)) {
            const QRectF box(line.x * m_pixelsPerCm, line.y * m_pixelsPerCm,
                             m_metrics.horizontalAdvance(line.text, option) + lineHeight, lineHeight);
            painter.drawText(box, line.text, option);
            continue;
        }
        // A line with formatted stretches: each stretch on the line's baseline in its own font.
        double x = line.x * m_pixelsPerCm;
        const double baseline = line.y * m_pixelsPerCm + m_metrics.ascent();
        for (const Piece &p : parts) {
            // Piece positions belong to the whole text, but line.text holds this line only: with
            // line.start 40, a piece 45 to 50 is characters 5 to 10 here.
            const QString part = line.text.mid(p.from - line.start, p.to - p.from);
            if (p.look) {
                const Variant &v = variant(*p.look);
                painter.setFont(v.font);
                painter.drawText(QPointF(x, baseline + v.rise), part);
            } else {
                painter.setFont(m_font);
                painter.drawText(QPointF(x, baseline), part);
            }
            x += advance(line.text, Piece{p.from - line.start, p.to - line.start, p.look});
        }
        painter.setFont(m_font);
    }
    painter.restore();
}

} // namespace zitavo
