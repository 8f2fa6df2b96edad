/*
 * Keeps a sorted string list behind a Qt list model and announces its changes to the views. A
 * single insertion finds its row by binary search, so the entries must be in lessThan order at all
 * times; setEntries and endBatch sort with Collation::sort, which has to agree with that order.
 * While a batch is open, insert only collects, but removals and clears act at once.
 */
#include "registers/RegisterList.h"

#include "base/Collation.h"

#include <algorithm>

namespace zitavo {

namespace {
// Merges shorter than this are shown as single insertions, which keeps the view's selection.
constexpr qsizetype kInsertRowsLimit = 64;
} // namespace

bool RegisterList::lessThan(const QString &a, const QString &b)
{
    return Collation::lessThan(a, b);
}

int RegisterList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant RegisterList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_entries.at(index.row());
    return QVariant();
}

void RegisterList::insert(const QString &entry)
{
    if (m_batchDepth > 0) {
        m_pending.append(entry);
        return;
    }
    // The place is behind any equal entries, so duplicates are kept, not replaced.
    const auto at = std::upper_bound(m_entries.cbegin(), m_entries.cend(), entry, lessThan) - m_entries.cbegin();
    beginInsertRows(QModelIndex(), int(at), int(at));
    m_entries.insert(at, entry);
    endInsertRows();
}

void RegisterList::removeAt(qsizetype row)
{
    if (row < 0 || row >= m_entries.size())
        return;
    beginRemoveRows(QModelIndex(), int(row), int(row));
    m_entries.removeAt(row);
    endRemoveRows();
}

void RegisterList::clear()
{
    // Entries collected in an open batch go too, or endBatch would bring them back.
    m_pending.clear();
    if (m_entries.isEmpty())
        return;
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

void RegisterList::setEntries(QStringList entries)
{
    Collation::sort(entries);
    m_pending.clear();
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

void RegisterList::beginBatch()
{
    ++m_batchDepth;
}

void RegisterList::endBatch()
{
    // Only the outermost endBatch merges; one without a matching beginBatch does nothing.
    if (m_batchDepth == 0 || --m_batchDepth > 0 || m_pending.isEmpty())
        return;
    QStringList pending;
    pending.swap(m_pending);
    if (pending.size() <= kInsertRowsLimit) {
        // The depth is 0 by now, so insert changes the list here instead of collecting again.
        for (const QString &entry : std::as_const(pending))
            insert(entry);
        return;
    }
    // The merge below needs both ranges in lessThan order; m_entries already is.
    Collation::sort(pending);
    QStringList merged;
    merged.reserve(m_entries.size() + pending.size());
    std::merge(m_entries.cbegin(), m_entries.cend(), pending.cbegin(), pending.cend(), std::back_inserter(merged),
               lessThan);
    beginResetModel();
    m_entries = std::move(merged);
    endResetModel();
}

} // namespace zitavo
