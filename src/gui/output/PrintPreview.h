#pragma once

#include "gui/output/CitationPainter.h"

#include <QRectF>
#include <QWidget>
#include <optional>

namespace zitavo {

// The preview picture `Picture2`: the first page drawn at a fifth of its size on light yellow,
// the text area outlined in grey, the text in dark blue.
class PrintPreview : public QWidget {
    Q_OBJECT
public:
    explicit PrintPreview(QWidget *parent = nullptr);

    // The page to show: its lines, laid out by `painter`, and the text area in centimetres.
    void showPage(const CitationPainter &painter, const QList<PlacedLine> &lines, const QList<CslWriter::Run> &looks,
                  const QRectF &textArea);
    // An empty picture (the margins left no room).
    void clearPage();

    const QList<PlacedLine> &lines() const { return m_lines; }
    const QList<CslWriter::Run> &looks() const { return m_looks; }
    bool hasPage() const { return m_painter.has_value(); }

    static QColor paperColor() { return QColor(255, 255, 192); }
    static QColor textColor() { return QColor(0, 0, 128); }
    static QColor textAreaColor() { return QColor(192, 192, 192); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<CitationPainter> m_painter;
    QList<PlacedLine> m_lines;
    QList<CslWriter::Run> m_looks;
    QRectF m_textArea;
};

} // namespace zitavo
