/*
 * Keeps a multi-line box from showing a cut line at its bottom edge. Each resize or font change
 * runs fitWholeLines(), which turns the height left over after the whole lines into a bottom
 * margin of the viewport. That strip is painted in the window colour, so changeEvent() keeps the
 * window colour equal to the base colour.
 */
#include "gui/library/FieldTextBox.h"

#include <QEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace zitavo {

FieldTextBox::FieldTextBox(QWidget *parent) : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The strip below the last whole line is part of the white box.
    setAutoFillBackground(true);
}

void FieldTextBox::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitWholeLines();
    // setPalette() below sends another PaletteChange; the comparison ends the recursion once both
    // colours match.
    if (event->type() == QEvent::PaletteChange &&
        palette().color(QPalette::Window) != palette().color(QPalette::Base)) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, pal.color(QPalette::Base));
        setPalette(pal);
    }
}

int FieldTextBox::lineHeight() const
{
    // Rounded up so that lines are not overcounted, and at least 1 because callers divide by it.
    return std::max(1, int(std::ceil(QFontMetricsF(font()).lineSpacing())));
}

int FieldTextBox::visibleLines() const
{
    const int margin = int(document()->documentMargin());
    return std::max(0, (viewport()->height() - margin) / lineHeight());
}

QList<QRectF> FieldTextBox::lineRects() const
{
    QList<QRectF> rects;
    const QPointF offset = contentOffset();
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        const QRectF geometry = blockBoundingGeometry(block).translated(offset);
        const QTextLayout *layout = block.layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i)
            rects.append(layout->lineAt(i).rect().translated(geometry.topLeft()));
    }
    return rects;
}

void FieldTextBox::fitWholeLines()
{
    // Changing the viewport margins can resize the viewport and come back here through
    // resizeEvent().
    if (m_fitting)
        return;
    m_fitting = true;
    // The margin below the text takes what is left over after the whole lines.
    const int margin = int(document()->documentMargin());
    const int frame = 2 * frameWidth();
    const int room = std::max(0, height() - frame - margin);
    const int lines = room / lineHeight();
    // Height 100, frame 2, margin 4 and line height 15 give room 94, 6 lines and 4 spare. If not
    // even one line fits, nothing is reserved.
    const int spare = lines > 0 ? room - lines * lineHeight() : 0;
    setViewportMargins(0, 0, 0, spare);
    m_fitting = false;
}

void FieldTextBox::resizeEvent(QResizeEvent *event)
{
    fitWholeLines();
    QPlainTextEdit::resizeEvent(event);
}

} // namespace zitavo
