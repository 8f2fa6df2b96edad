#include "RegisterList.h"

#include <algorithm>

namespace zitavo {

namespace {
// Merges shorter than this are shown as single insertions, which keeps the view's selection.
constexpr qsizetype kInsertRowsLimit = 64;

inline char32_t folded(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char32_t(c + (u'a' - u'A')) : char32_t(c);
    return QChar::toCaseFolded(char32_t(c));
}
} // namespace

bool RegisterList::lessThan(const QString &a, const QString &b)
{
    // Sorting a million entries calls this some twenty million times: fold inline, per unit.
    const qsizetype n = std::min(a.size(), b.size());
    const QChar *pa = a.constData();
    const QChar *pb = b.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = pa[i].unicode();
        const char16_t cb = pb[i].unicode();
        if (ca == cb)
            continue;
        const char32_t fa = folded(ca);
        const char32_t fb = folded(cb);
        if (fa != fb)
            return fa < fb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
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
    m_pending.clear();
    if (m_entries.isEmpty())
        return;
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

void RegisterList::setEntries(QStringList entries)
{
    std::sort(entries.begin(), entries.end(), lessThan);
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
    if (m_batchDepth == 0 || --m_batchDepth > 0 || m_pending.isEmpty())
        return;
    QStringList pending;
    pending.swap(m_pending);
    if (pending.size() <= kInsertRowsLimit) {
        for (const QString &entry : std::as_const(pending))
            insert(entry);
        return;
    }
    std::sort(pending.begin(), pending.end(), lessThan);
    QStringList merged;
    merged.reserve(m_entries.size() + pending.size());
    std::merge(m_entries.cbegin(), m_entries.cend(), pending.cbegin(), pending.cend(), std::back_inserter(merged),
               lessThan);
    beginResetModel();
    m_entries = std::move(merged);
    endResetModel();
}

} // namespace zitavo
