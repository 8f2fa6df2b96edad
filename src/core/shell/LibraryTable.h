#pragma once

#include "library/LiteratureRecord.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

namespace zitavo {

class RecordStore;

// The rules of the table of the library: which records are its rows (the bound set, narrowed
// by the quick filter), in which order (the set's, or sorted by a column through SQLite), and
// the few fields a row shows, read for the visible rows only. The table widget follows it.
class LibraryTable : public QObject {
    Q_OBJECT
public:
    enum class Column { Number, Author, Year, Title, Source };
    static constexpr int kColumnCount = 5;
    static QString columnTitle(Column column);

    explicit LibraryTable(RecordStore &store, QObject *parent = nullptr);

    // Rows in display order, as record numbers.
    const std::vector<qint32> &rows() const { return m_rows; }
    qsizetype rowCount() const { return qsizetype(m_rows.size()); }
    // The row that shows this record, or -1.
    qsizetype rowOf(qint32 pnum) const;
    // The text of one cell; reads the row's record once and keeps the last rows read.
    QString text(qsizetype row, Column column);

    // Sorting by a column (ascending or descending); Number ascending is the set's own order.
    void sortBy(Column column, bool ascending);
    Column sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_ascending; }

    // The quick filter: a search text over Author, Title, Source and Keywords, with the
    // operator words of the search window and matching anywhere in the fields. Empty shows the
    // whole bound set. False (rows unchanged) when the text is refused by the criteria language.
    bool setQuickFilter(const QString &text);
    QString quickFilter() const { return m_filter; }

    // Reads the rows again from the bound set (after it changed).
    void reload();
    // Forgets the cells read so far (a record was edited).
    void refreshCells();

signals:
    // The rows changed as a whole (new set, order or filter).
    void rowsReset();
    // The texts of the cells may have changed (a record was saved); the rows are the same.
    void cellsChanged();

private:
    struct CachedRow {
        qint32 pnum = 0;
        std::array<QString, kColumnCount> cells;
    };
    bool selectRows(QString *error);
    bool readRows(QString *error);
    // The index that sorting by this column reads, made when the library has none yet.
    void ensureSortIndex(Column column);

    RecordStore &m_store;
    std::vector<qint32> m_rows;
    Column m_sortColumn = Column::Number;
    bool m_ascending = true;
    QString m_filter;
    std::vector<CachedRow> m_cache;
    // The rows by record number, for rowOf on a sorted table: made at the first look-up after
    // the rows changed. (Rows in ascending numbers are searched directly.)
    mutable std::vector<std::pair<qint32, qsizetype>> m_rowByNumber;
    bool m_rowsAscending = true;
};

} // namespace zitavo
