#include "shell/LibraryTable.h"

#include "library/CriteriaCompiler.h"
#include "library/RecordStore.h"
#include "library/SqliteDatabase.h"
#include "search/SearchCriteriaBuilder.h"

#include <algorithm>

namespace zitavo {

namespace {
constexpr size_t kCacheSize = 256;

const char *columnName(LibraryTable::Column column)
{
    switch (column) {
    case LibraryTable::Column::Number:
        return "PNum";
    case LibraryTable::Column::Author:
        return "Author";
    case LibraryTable::Column::Year:
        return "Year";
    case LibraryTable::Column::Title:
        return "Title";
    case LibraryTable::Column::Source:
        return "Source";
    }
    return "PNum";
}
} // namespace

QString LibraryTable::columnTitle(Column column)
{
    return QString::fromLatin1(column == Column::Number ? "Number" : columnName(column));
}

LibraryTable::LibraryTable(RecordStore &store, QObject *parent) : QObject(parent), m_store(store)
{
    connect(&m_store, &RecordStore::boundChanged, this, &LibraryTable::reload);
    connect(&m_store, &RecordStore::filterChanged, this, &LibraryTable::reload);
    connect(&m_store, &RecordStore::recordCountChanged, this, &LibraryTable::reload);
    // A move leaves the record before it saved: its cells are read again.
    connect(&m_store, &RecordStore::currentChanged, this, &LibraryTable::refreshCells);
}

void LibraryTable::refreshCells()
{
    if (m_cache.empty())
        return;
    m_cache.clear();
    emit cellsChanged();
}

qsizetype LibraryTable::rowOf(qint32 pnum) const
{
    // Asked at every move of the current record, also during walks: never a search through
    // the rows.
    if (m_rowsAscending) {
        const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), pnum);
        return it == m_rows.end() || *it != pnum ? -1 : qsizetype(it - m_rows.begin());
    }
    if (m_rowByNumber.size() != m_rows.size()) {
        m_rowByNumber.clear();
        m_rowByNumber.reserve(m_rows.size());
        for (size_t row = 0; row < m_rows.size(); ++row)
            m_rowByNumber.emplace_back(m_rows[row], qsizetype(row));
        std::sort(m_rowByNumber.begin(), m_rowByNumber.end());
    }
    const auto it = std::lower_bound(m_rowByNumber.begin(), m_rowByNumber.end(), std::make_pair(pnum, qsizetype(0)));
    return it == m_rowByNumber.end() || it->first != pnum ? -1 : it->second;
}

QString LibraryTable::text(qsizetype row, Column column)
{
    if (row < 0 || row >= rowCount())
        return QString();
    const qint32 pnum = m_rows[size_t(row)];
    if (column == Column::Number)
        return QString::number(pnum);
    for (const CachedRow &cached : m_cache)
        if (cached.pnum == pnum)
            return cached.cells[int(column)];
    CachedRow fresh;
    fresh.pnum = pnum;
    if (m_store.isBound()) {
        SqliteStatement read = m_store.database().prepare(
            QStringLiteral("SELECT Author, Year, Title, Source FROM Literature WHERE PNum = ?"));
        read.bind(1, qint64(pnum));
        if (read.step()) {
            fresh.cells[int(Column::Author)] = read.columnText(0);
            fresh.cells[int(Column::Year)] = read.columnText(1);
            fresh.cells[int(Column::Title)] = read.columnText(2);
            fresh.cells[int(Column::Source)] = read.columnText(3);
        }
    }
    // Line breaks of the fields show as blanks in the one-line cells.
    for (QString &cell : fresh.cells)
        cell.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
    if (m_cache.size() >= kCacheSize)
        m_cache.erase(m_cache.begin());
    m_cache.push_back(fresh);
    return fresh.cells[int(column)];
}

void LibraryTable::sortBy(Column column, bool ascending)
{
    m_sortColumn = column;
    m_ascending = ascending;
    reload();
}

bool LibraryTable::setQuickFilter(const QString &text)
{
    const QString before = m_filter;
    m_filter = text;
    QString error;
    if (!selectRows(&error)) {
        m_filter = before;
        selectRows(nullptr);
        emit rowsReset();
        return false;
    }
    emit rowsReset();
    return true;
}

void LibraryTable::reload()
{
    if (!selectRows(nullptr)) {
        // A filter that no longer applies is dropped rather than showing nothing.
        m_filter.clear();
        selectRows(nullptr);
    }
    emit rowsReset();
}

void LibraryTable::ensureSortIndex(Column column)
{
    // Without an index a sort reads the whole table (seconds at a million records, more from a
    // cold disk); with it, only the index's small entries. It is made at the first sort by the
    // column and kept in the library, where SQLite keeps it up to date. A read-only library
    // sorts without it.
    SqliteDatabase &db = m_store.database();
    if (db.isReadOnly())
        return;
    const QLatin1String name(columnName(column));
    db.exec(
        QStringLiteral("CREATE INDEX IF NOT EXISTS ZitavoSort%1 ON Literature (%1 COLLATE NOCASE, PNum)").arg(name));
}

bool LibraryTable::selectRows(QString *error)
{
    const bool ok = readRows(error);
    m_rowByNumber.clear();
    m_rowsAscending = std::is_sorted(m_rows.begin(), m_rows.end());
    return ok;
}

bool LibraryTable::readRows(QString *error)
{
    m_cache.clear();
    m_rows.clear();
    if (!m_store.isBound())
        return true;
    const bool natural = m_sortColumn == Column::Number && m_ascending;
    if (natural && m_filter.isEmpty()) {
        // Asking for every number would hold up the opening of a large library until all are
        // read; the store reports its count when they are in, and the rows come then.
        if (m_store.numbersComplete())
            m_rows = m_store.recordNumbers();
        return true;
    }
    const std::vector<qint32> &set = m_store.recordNumbers();
    QString sql = QStringLiteral("SELECT PNum FROM Literature");
    QVariantList binds;
    if (!m_filter.isEmpty()) {
        const QString criteria = SearchCriteriaBuilder::build(
            {QStringLiteral("Author"), QStringLiteral("Title"), QStringLiteral("Source"), QStringLiteral("Keywords")},
            true, m_filter);
        CriteriaSql compiled;
        if (!CriteriaCompiler::compile(criteria, compiled, error))
            return false;
        sql += QStringLiteral(" WHERE ") + compiled.where;
        binds = compiled.binds;
    }
    const QString direction = m_ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    if (m_sortColumn == Column::Number) {
        sql += QStringLiteral(" ORDER BY PNum") + direction;
    } else {
        ensureSortIndex(m_sortColumn);
        sql += QStringLiteral(" ORDER BY %1 COLLATE NOCASE%2, PNum")
                   .arg(QLatin1String(columnName(m_sortColumn)), direction);
    }
    SqliteStatement select = m_store.database().prepare(sql);
    if (!select.isValid()) {
        if (error)
            *error = QStringLiteral("The table could not be read.");
        return false;
    }
    select.bindAll(binds);
    // Only records of the bound set (the whole table, or the filter's records) are rows.
    const bool whole = !m_store.isFiltered();
    std::vector<qint32> sortedSet;
    if (!whole) {
        sortedSet = set;
        std::sort(sortedSet.begin(), sortedSet.end());
    }
    m_rows.reserve(set.size());
    while (select.step()) {
        const qint32 pnum = qint32(select.columnInt(0));
        if (whole || std::binary_search(sortedSet.begin(), sortedSet.end(), pnum))
            m_rows.push_back(pnum);
    }
    if (select.errorCode() != 0 && select.errorCode() != 101 /* SQLITE_DONE */) {
        if (error)
            *error = QStringLiteral("The table could not be read.");
        m_rows.clear();
        return false;
    }
    return true;
}

} // namespace zitavo
