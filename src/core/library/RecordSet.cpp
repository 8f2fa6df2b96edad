#include "library/RecordSet.h"

#include <iterator>

namespace zitavo {

void RecordSet::clear()
{
    m_numbers.clear();
    m_complete = true;
    m_reader = nullptr;
    m_pos = -1;
    m_posPending = false;
}

void RecordSet::assign(std::vector<qint32> numbers)
{
    m_numbers.swap(numbers);
    m_complete = true;
    m_reader = nullptr;
    m_posPending = false;
}

void RecordSet::startChunked(ChunkReader reader, qint32 lastNumber)
{
    m_numbers.clear();
    m_complete = false;
    m_posPending = false;
    m_reader = std::move(reader);
    m_lastPNum = lastNumber;
    loadChunk();
    m_firstPNum = m_numbers.empty() ? 0 : m_numbers.front();
}

bool RecordSet::loadChunk() const
{
    if (m_complete)
        return false;
    const size_t before = m_numbers.size();
    // A failed read ends the list where it is, as a read of the whole list would.
    const bool ok = m_reader(loadedThrough(), m_chunk, m_numbers);
    if (!ok || m_numbers.size() - before < size_t(m_chunk))
        markComplete();
    return true;
}

void RecordSet::markComplete() const
{
    m_complete = true;
    m_reader = nullptr;
    if (m_onComplete)
        m_onComplete(int(m_numbers.size()));
}

bool RecordSet::haveIndex(qsizetype index) const
{
    while (index >= qsizetype(m_numbers.size()) && loadChunk()) {
    }
    return index >= 0 && index < qsizetype(m_numbers.size());
}

void RecordSet::loadThrough(qint32 pnum) const
{
    while (loadedThrough() < pnum && loadChunk()) {
    }
}

void RecordSet::complete() const
{
    while (loadChunk()) {
    }
}

void RecordSet::finishTableWalk(qint32 last) const
{
    // The walk ended at the table's end, having passed the last number of the list.
    if (!m_complete && last >= loadedThrough())
        markComplete();
}

int RecordSet::progressAt(qsizetype index, qint32 pnum) const
{
    if (index < 0)
        return 0;
    if (m_complete)
        return m_numbers.empty() ? 0 : int(std::min<qint64>(100, qint64(index) * 100 / qint64(m_numbers.size())));
    if (m_lastPNum <= m_firstPNum)
        return 0;
    return int(std::clamp<qint64>((qint64(pnum) - m_firstPNum) * 100 / (qint64(m_lastPNum) - m_firstPNum + 1), 0, 99));
}

bool RecordSet::contains(qint32 pnum) const
{
    loadThrough(pnum);
    return std::binary_search(m_numbers.begin(), m_numbers.end(), pnum);
}

qsizetype RecordSet::indexOf(qint32 pnum) const
{
    loadThrough(pnum);
    const qsizetype index = lowerBound(pnum);
    return index < loadedCount() && m_numbers[size_t(index)] == pnum ? index : -1;
}

qsizetype RecordSet::lowerBound(qint32 pnum) const
{
    return std::lower_bound(m_numbers.begin(), m_numbers.end(), pnum) - m_numbers.begin();
}

bool RecordSet::insert(qint32 pnum)
{
    // Changes to the list keep the current index as it stood.
    resolvePosition();
    if (!m_complete && pnum > loadedThrough())
        return false;
    if (m_numbers.empty() || m_numbers.back() < pnum)
        m_numbers.push_back(pnum);
    else
        m_numbers.insert(std::lower_bound(m_numbers.begin(), m_numbers.end(), pnum), pnum);
    return true;
}

void RecordSet::erase(qsizetype index)
{
    resolvePosition();
    m_numbers.erase(m_numbers.begin() + index);
}

void RecordSet::remove(const std::vector<qint32> &pnums, qsizetype count)
{
    resolvePosition();
    std::vector<qint32> kept;
    kept.reserve(m_numbers.size());
    std::set_difference(m_numbers.begin(), m_numbers.end(), pnums.begin(), pnums.begin() + count,
                        std::back_inserter(kept));
    m_numbers.swap(kept);
}

void RecordSet::moveTo(qsizetype pos)
{
    m_posPending = false;
    haveIndex(pos);
    m_pos = std::clamp<qsizetype>(pos, -1, qsizetype(m_numbers.size()));
}

void RecordSet::moveToNumber(qint32 pnum)
{
    m_posPending = true;
    m_posPNum = pnum;
    // Within the part read the index costs one search.
    if (pnum <= loadedThrough())
        resolvePosition();
}

void RecordSet::resolvePosition() const
{
    if (!m_posPending)
        return;
    m_posPending = false;
    loadThrough(m_posPNum);
    m_pos = lowerBound(m_posPNum);
    // Another program may have deleted the record since the find read it: the list keeps its
    // number, as it would have had the list been read up to the record at the find.
    if (m_pos == loadedCount() || m_numbers[size_t(m_pos)] != m_posPNum)
        m_numbers.insert(m_numbers.begin() + m_pos, m_posPNum);
}

} // namespace zitavo
