#pragma once

#include <QStyledItemDelegate>

namespace zitavo {

// Draws the style chooser's rows with the headings of its sections: "Recently used" over the
// styles used last, a line and "All styles" over the rest. Every row's height is known
// without measuring its text, so ten thousand rows lay out at once.
class StyleListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit StyleListDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The height of a heading above its section's first row.
    static int headingHeight(const QFontMetrics &metrics);
};

} // namespace zitavo
