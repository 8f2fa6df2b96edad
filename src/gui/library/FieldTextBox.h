#pragma once

#include <QPlainTextEdit>

namespace zitavo {

// A multi-line box of the record form. Whatever height the layout gives it, it shows whole
// lines only (the part of a line that would be cut is left blank) and a scroll bar when its
// text is longer than the box.
class FieldTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit FieldTextBox(QWidget *parent = nullptr);

    // The height of one line of text, and how many whole lines the box shows.
    int lineHeight() const;
    int visibleLines() const;
    // Where each line of the text stands, in the coordinates of the viewport.
    QList<QRectF> lineRects() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitWholeLines();
    bool m_fitting = false;
};

} // namespace zitavo
