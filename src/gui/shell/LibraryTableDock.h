#pragma once

#include <QAbstractTableModel>
#include <QDockWidget>

class QLineEdit;
class QTableView;

namespace zitavo {

class LibraryTable;
class MainWindow;

// The table's model: asks the core's LibraryTable for the cells of the rows the view shows.
class LibraryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit LibraryTableModel(LibraryTable &table, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    LibraryTable &m_table;
};

// The table of the library, a panel docked beside the record form and register panel: the quick filter above
// the table of the bound records. A click shows the record in the record form; the current
// record is highlighted as it moves. It opens with the library and can be hidden.
class LibraryTableDock : public QDockWidget {
    Q_OBJECT
public:
    LibraryTableDock(MainWindow &window, LibraryTable &table);

    QTableView *view() const { return m_view; }
    // Shows or hides the panel; the window grows by its width (where the screen has room) and
    // gives it back.
    void setShown(bool shown);
    QLineEdit *filterBox() const { return m_filter; }
    LibraryTableModel *model() const { return m_model; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showCurrent();
    void followLibrary(bool bound);
    void giveBackRoom();
    void relayout();

    MainWindow &m_window;
    LibraryTable &m_table;
    LibraryTableModel *m_model;
    QTableView *m_view;
    QLineEdit *m_filter;
    int m_grownBy = 0;
};

} // namespace zitavo
