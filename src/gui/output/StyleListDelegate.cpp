#include "gui/output/StyleListDelegate.h"

#include "output/JournalStyleChooser.h"

#include <QApplication>
#include <QPainter>

namespace zitavo {

namespace {
constexpr int kRowPadding = 4;

QString headingOf(const QModelIndex &index)
{
    return index.data(JournalStyleChooser::SectionRole).toString();
}
} // namespace

StyleListDelegate::StyleListDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

int StyleListDelegate::headingHeight(const QFontMetrics &metrics)
{
    return metrics.height() + 2 * kRowPadding;
}

QSize StyleListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The row is as wide as the list (a long title is elided) and one line high.
    const int row = option.fontMetrics.height() + kRowPadding;
    const int heading = headingOf(index).isEmpty() ? 0 : headingHeight(option.fontMetrics);
    return QSize(1, row + heading);
}

void StyleListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString heading = headingOf(index);
    if (heading.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const int height = headingHeight(option.fontMetrics);
    const QRect area(option.rect.left(), option.rect.top(), option.rect.width(), height);
    painter->save();
    // Not part of the row: no selection or hover colour behind the heading.
    painter->fillRect(area, option.palette.base());
    if (index.row() > 0) {
        // The line that closes the section above.
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(area.left() + kRowPadding, area.top() + 1, area.right() - kRowPadding, area.top() + 1);
    }
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    // Between the text's colour and the background's: set apart from the titles, still readable.
    const QColor text = option.palette.color(QPalette::Text);
    const QColor base = option.palette.color(QPalette::Base);
    painter->setPen(QColor((2 * text.red() + base.red()) / 3, (2 * text.green() + base.green()) / 3,
                           (2 * text.blue() + base.blue()) / 3));
    painter->drawText(area.adjusted(kRowPadding, 0, -kRowPadding, 0), Qt::AlignLeft | Qt::AlignBottom,
                      QFontMetrics(bold).elidedText(heading, Qt::ElideRight, area.width() - 2 * kRowPadding));
    painter->restore();

    QStyleOptionViewItem row = option;
    row.rect.setTop(option.rect.top() + height);
    QStyledItemDelegate::paint(painter, row, index);
}

} // namespace zitavo
