/*
 * Shows the library table in a dock of the main window and keeps its highlighted row in step with
 * the record store's current record. The model holds no rows of its own: it reads cells from the
 * table, passes sorting on to it and turns the table's signals into model signals. A click asks
 * the store for a record, and the store's change signal selects the row. Opening the dock may
 * widen the main window; m_grownBy remembers by how much, so that closing can take it back.
 */
#include "gui/shell/LibraryTableDock.h"

#include "shell/LibraryTable.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/WindowLayoutApplier.h"
#include "shell/Program.h"

#include <QHeaderView>

#include <climits>
#include <QLineEdit>
#include <QPalette>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace zitavo {

LibraryTableModel::LibraryTableModel(LibraryTable &table, QObject *parent) : QAbstractTableModel(parent), m_table(table)
{
    // The table signals after its rows have changed, so begin and end come together with nothing
    // between them. The reset also drops the view's selection, which showCurrent restores.
    connect(&m_table, &LibraryTable::rowsReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    // One range covers the whole table. An empty table has no last cell to name, so nothing is
    // sent for it.
    connect(&m_table, &LibraryTable::cellsChanged, this, [this] {
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
    });
}

int LibraryTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children in a table model.
    return parent.isValid() ? 0 : int(m_table.rowCount());
}

int LibraryTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : LibraryTable::kColumnCount;
}

QVariant LibraryTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_table.text(index.row(), LibraryTable::Column(index.column()));
    if (role == Qt::TextAlignmentRole && index.column() == int(LibraryTable::Column::Number))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

QVariant LibraryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return LibraryTable::columnTitle(LibraryTable::Column(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}

void LibraryTableModel::sort(int column, Qt::SortOrder order)
{
    // Qt passes column -1 when no column is to be sorted; the table then keeps its order.
    // Otherwise the table reports its new order through its own signals.
    if (column >= 0 && column < LibraryTable::kColumnCount)
        m_table.sortBy(LibraryTable::Column(column), order == Qt::AscendingOrder);
}

LibraryTableDock::LibraryTableDock(MainWindow &window, LibraryTable &table)
    : QDockWidget(QStringLiteral("Library Table"), &window), m_window(window), m_table(table)
{
    setObjectName(QStringLiteral("library_table"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    auto *content = new QWidget(this);
    m_filter = new QLineEdit(content);
    m_filter->setObjectName(QStringLiteral("table_filter"));
    m_filter->setPlaceholderText(QStringLiteral("Quick filter: Author, Title, Source, Keywords"));
    m_filter->setClearButtonEnabled(true);
    m_model = new LibraryTableModel(table, this);
    m_view = new QTableView(content);
    m_view->setObjectName(QStringLiteral("table_view"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    // Fixed row heights: the view never measures a million rows.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 4);
    // Every column shows in the panel's width: the title takes what the others leave.
    m_view->horizontalHeader()->setStretchLastSection(false);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_view->horizontalHeader()->setSectionResizeMode(int(LibraryTable::Column::Title), QHeaderView::Stretch);
    // Switching sorting on sorts at once by whatever the header indicates; the next call sets the
    // first column, ascending, as the start order.
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(0, Qt::AscendingOrder);
    const int digit = m_view->fontMetrics().horizontalAdvance(u'0');
    const QFontMetrics header(m_view->horizontalHeader()->font());
    // The column fits eight digits or its title plus four digits, whichever is wider: with digits
    // of 7 pixels and a title of 45, max(56, 73) gives 73.
    m_view->setColumnWidth(
        int(LibraryTable::Column::Number),
        std::max(digit * 8,
                 header.horizontalAdvance(LibraryTable::columnTitle(LibraryTable::Column::Number)) + 4 * digit));
    m_view->setColumnWidth(int(LibraryTable::Column::Author), digit * 16);
    m_view->setColumnWidth(int(LibraryTable::Column::Year), digit * 6);
    m_view->setColumnWidth(int(LibraryTable::Column::Source), digit * 14);
    // The highlight stays visible when the focus is in the record form.
    QPalette pal = m_view->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    m_view->setPalette(pal);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_filter);
    layout->addWidget(m_view);
    setWidget(content);

    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString &text) {
        // A refused text (an open bracket) keeps the rows of the last good one.
        QPalette colour = m_filter->palette();
        colour.setColor(QPalette::Text, m_table.setQuickFilter(text) ? QColor(Qt::black) : QColor(Qt::red));
        m_filter->setPalette(colour);
        // The filter may have removed or moved the current record's row.
        showCurrent();
    });
    // The row is translated to a record number through the table's present order. The selection
    // made by showCurrent does not send clicked, so the two cannot call each other in a circle.
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && size_t(index.row()) < m_table.rows().size())
            m_window.program().store().findNumber(m_table.rows()[size_t(index.row())]);
    });
    RecordStore &store = m_window.program().store();
    connect(&store, &RecordStore::currentChanged, this, &LibraryTableDock::showCurrent);
    // The model connected to this signal when it was created above, and Qt calls slots in the
    // order of connection. The view is therefore reset before showCurrent selects a row in it.
    connect(&m_table, &LibraryTable::rowsReset, this, &LibraryTableDock::showCurrent);
    connect(&store, &RecordStore::boundChanged, this, &LibraryTableDock::followLibrary);
    hide();
}

void LibraryTableDock::showCurrent()
{
    const qsizetype row = m_table.rowOf(m_window.program().store().currentPNum());
    // The current record has no row, for example because the filter leaves it out, so no other row
    // may look like the current one.
    if (row < 0) {
        m_view->clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(int(row), 0);
    // A row already selected is left alone, so a click does not make the view scroll.
    if (m_view->selectionModel()->isRowSelected(int(row), QModelIndex()) && m_view->currentIndex().row() == int(row))
        return;
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

void LibraryTableDock::followLibrary(bool bound)
{
    if (!bound) {
        // Clearing goes through textChanged and so also lifts the filter in the table; the next
        // library starts with all its rows.
        m_filter->clear();
        setShown(false);
        return;
    }
    // It opens with the library where the screen has room for it beside the window; on a
    // small screen the main window keeps the screen (Ctrl+T shows the table).
    const QScreen *screen = m_window.screen();
    const int room = screen ? screen->availableGeometry().right() - m_window.frameGeometry().right() : 0;
    if (room >= m_window.twips(6500) || m_window.isMaximized())
        setShown(true);
}

void LibraryTableDock::setShown(bool shown)
{
    if (shown == isVisible())
        return;
    if (!shown) {
        setVisible(false);
        giveBackRoom();
        relayout();
        return;
    }
    // The record form and register panel keep their room: the panel takes what the screen has
    // beside the window (as much as it likes, at most), and the window grows by what the
    // client area lost.
    QWidget *client = m_window.centralWidget();
    const bool docked = !isFloating() && !m_window.isMaximized() && !m_window.isFullScreen();
    // Taken before the dock appears, as the measure of what the client area loses by it.
    const int before = client ? client->width() : 0;
    const QScreen *screen = m_window.screen();
    const int room =
        docked && screen ? std::max(0, screen->availableGeometry().right() - m_window.frameGeometry().right()) : 0;
    setVisible(true);
    if (isFloating() || !client)
        return;
    const int separator = m_window.style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, &m_window);
    // With 433 pixels wanted, a room of 300 and a separator of 6, the width is 294. With a room of
    // 100 the dock's least width wins over the 94 left, and the client area gives up the
    // difference.
    int width = m_window.twips(6500);
    if (docked && room > 0)
        width = std::min(width, std::max(room - separator, minimumSizeHint().width()));
    m_window.resizeDocks({this}, {width}, Qt::Horizontal);
    if (!docked || !m_window.layout()) {
        relayout();
        return;
    }
    // The new widths must be in force before the client area is measured again. If it went from
    // 800 to 500 with a room of 250, the window grows by 250, not 300.
    m_window.layout()->activate();
    const int grow = std::min(room, before - client->width());
    if (grow > 0) {
        m_window.resize(m_window.width() + grow, m_window.height());
        m_grownBy = grow;
    }
    relayout();
    // Never past the screen's edge (the layout pass may round the client area up).
    const int overflow = m_window.frameGeometry().right() - (screen ? screen->availableGeometry().right() : INT_MAX);
    // Takes back only what this method added, never width the user chose.
    if (overflow > 0 && m_grownBy >= overflow) {
        m_window.resize(m_window.width() - overflow, m_window.height());
        m_grownBy -= overflow;
    }
}

void LibraryTableDock::relayout()
{
    // The client area changed size without the window doing so.
    if (m_window.layout())
        m_window.layout()->activate();
    if (WindowLayoutApplier *layout = m_window.layoutApplier())
        layout->layoutWindow();
}

void LibraryTableDock::closeEvent(QCloseEvent *event)
{
    // The dock's own close button does not pass through setShown, so the added width is returned
    // here too.
    QDockWidget::closeEvent(event);
    giveBackRoom();
}

void LibraryTableDock::giveBackRoom()
{
    // A maximized or full-screen window keeps its size. The amount is cleared in either case, so a
    // second call changes nothing.
    if (m_grownBy > 0 && !m_window.isMaximized() && !m_window.isFullScreen())
        m_window.resize(m_window.width() - m_grownBy, m_window.height());
    m_grownBy = 0;
}

} // namespace zitavo
