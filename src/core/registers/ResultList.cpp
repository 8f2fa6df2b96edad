#include "registers/ResultList.h"

#include "base/Collation.h"

#include "registers/RegisterList.h"

#include <algorithm>

namespace zitavo {

namespace {
// A merge that would report more runs of new rows than this resets the views instead: one
// reset is cheaper than many thousand insertions, and so large a batch is a list of its own.
constexpr size_t kInsertRunsLimit = 4096;

bool entryLess(const ResultList::Entry &a, const ResultList::Entry &b)
{
    return RegisterList::lessThan(a.text, b.text);
}
} // namespace

const ResultList::Entry *ResultList::entryAt(qsizetype row) const
{
    if (row < 0)
        return nullptr;
    if (size_t(row) < m_entries.size())
        return &m_entries[size_t(row)];
    const size_t tailRow = m_tailAt + (size_t(row) - m_entries.size());
    return tailRow < m_tail.size() ? &m_tail[tailRow] : nullptr;
}

int ResultList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size() + (m_tail.size() - m_tailAt));
}

QVariant ResultList::data(const QModelIndex &index, int role) const
{
    const Entry *entry = index.isValid() ? entryAt(index.row()) : nullptr;
    if (!entry)
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return entry->text;
    if (role == PNumRole)
        return entry->pnum;
    return QVariant();
}

QString ResultList::text(qsizetype row) const
{
    const Entry *entry = entryAt(row);
    return entry ? entry->text : QString();
}

qint32 ResultList::pnum(qsizetype row) const
{
    const Entry *entry = entryAt(row);
    return entry ? entry->pnum : 0;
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
    // Stable on both sides: equal texts keep the order in which they came, behind the older ones.
    Collation::sort(pending, [](const Entry &e) -> const QString & { return e.text; });
    // Where each new entry goes: in front of the first older entry that sorts after it.
    std::vector<size_t> places;
    places.reserve(pending.size());
    size_t runs = 0;
    size_t at = 0;
    for (const Entry &entry : pending) {
        // A few new entries among many: a search per entry, not a comparison per older entry.
        at = size_t(std::upper_bound(m_entries.begin() + qsizetype(at), m_entries.end(), entry, entryLess) -
                    m_entries.begin());
        if (places.empty() || places.back() != at)
            ++runs;
        places.push_back(at);
    }
    if (runs > kInsertRunsLimit)
        mergeByReset(std::move(pending));
    else
        mergeByInsertions(std::move(pending), places);
}

void ResultList::mergeByInsertions(std::vector<Entry> pending, const std::vector<size_t> &places)
{
    // The list is rebuilt front to back; at every signal the rows passed so far and the older
    // rows still to come together are the list as the views know it.
    m_tail.swap(m_entries);
    m_tailAt = 0;
    m_entries.reserve(m_tail.size() + pending.size());
    for (size_t next = 0; next < pending.size();) {
        const size_t place = places[next];
        for (; m_tailAt < place; ++m_tailAt)
            m_entries.push_back(std::move(m_tail[m_tailAt]));
        size_t end = next;
        while (end < pending.size() && places[end] == place)
            ++end;
        const int first = int(m_entries.size());
        beginInsertRows(QModelIndex(), first, first + int(end - next) - 1);
        for (; next < end; ++next)
            m_entries.push_back(std::move(pending[next]));
        endInsertRows();
    }
    for (; m_tailAt < m_tail.size(); ++m_tailAt)
        m_entries.push_back(std::move(m_tail[m_tailAt]));
    m_tail.clear();
    m_tailAt = 0;
}

void ResultList::mergeByReset(std::vector<Entry> pending)
{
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
