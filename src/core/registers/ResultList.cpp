#include "registers/ResultList.h"

#include "base/Collation.h"

#include "registers/RegisterList.h"

#include <algorithm>

namespace zitavo {

namespace {
// Merges shorter than this are shown as single insertions, which keeps the view's selection.
constexpr size_t kInsertRowsLimit = 64;

bool entryLess(const ResultList::Entry &a, const ResultList::Entry &b)
{
    return RegisterList::lessThan(a.text, b.text);
}
} // namespace

int ResultList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ResultList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_entries.size())
        return QVariant();
    const Entry &entry = m_entries[size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return entry.text;
    if (role == PNumRole)
        return entry.pnum;
    return QVariant();
}

QString ResultList::text(qsizetype row) const
{
    return row >= 0 && size_t(row) < m_entries.size() ? m_entries[size_t(row)].text : QString();
}

qint32 ResultList::pnum(qsizetype row) const
{
    return row >= 0 && size_t(row) < m_entries.size() ? m_entries[size_t(row)].pnum : 0;
}

QList<qint32> ResultList::pnums() const
{
    QList<qint32> numbers;
    numbers.reserve(qsizetype(m_entries.size()));
    for (const Entry &entry : m_entries)
        numbers.append(entry.pnum);
    return numbers;
}

void ResultList::add(const QString &text, qint32 pnum)
{
    Entry entry{text, pnum};
    if (m_batchDepth > 0) {
        m_pending.push_back(std::move(entry));
        return;
    }
    const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), entry, entryLess) - m_entries.begin();
    beginInsertRows(QModelIndex(), int(at), int(at));
    m_entries.insert(m_entries.begin() + at, std::move(entry));
    endInsertRows();
}

void ResultList::removeAt(qsizetype row)
{
    if (row < 0 || size_t(row) >= m_entries.size())
        return;
    beginRemoveRows(QModelIndex(), int(row), int(row));
    m_entries.erase(m_entries.begin() + row);
    endRemoveRows();
}

void ResultList::clear()
{
    m_pending.clear();
    if (m_entries.empty())
        return;
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

void ResultList::beginBatch()
{
    ++m_batchDepth;
}

void ResultList::endBatch()
{
    if (m_batchDepth == 0 || --m_batchDepth > 0 || m_pending.empty())
        return;
    std::vector<Entry> pending;
    pending.swap(m_pending);
    if (pending.size() <= kInsertRowsLimit) {
        for (Entry &entry : pending)
            add(entry.text, entry.pnum);
        return;
    }
    // Stable on both sides: equal texts keep the order in which they came, behind the older ones.
    Collation::sort(pending, [](const Entry &e) -> const QString & { return e.text; });
    std::vector<Entry> merged;
    merged.reserve(m_entries.size() + pending.size());
    std::merge(std::make_move_iterator(m_entries.begin()), std::make_move_iterator(m_entries.end()),
               std::make_move_iterator(pending.begin()), std::make_move_iterator(pending.end()),
               std::back_inserter(merged), entryLess);
    beginResetModel();
    m_entries = std::move(merged);
    endResetModel();
}

} // namespace zitavo
