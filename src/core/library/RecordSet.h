#pragma once

#include <QtGlobal>
#include <algorithm>
#include <climits>
#include <functional>
#include <vector>

namespace zitavo {

// The bound record set as an ordered list of record numbers and a position in it. The list is
// either complete (a filter's result) or filled in chunks from a reader (the whole table), so
// that a library of any size shows its first record at once; whatever asks for an index or a
// number the list has not reached yet fills it that far. Knows nothing of SQL or of the form.
class RecordSet {
public:
    // Appends up to limit numbers greater than after, ascending; false on a read error.
    using ChunkReader = std::function<bool(qint32 after, int limit, std::vector<qint32> &into)>;
    // Told the count once a list filled in chunks is complete.
    using CompletionHandler = std::function<void(int count)>;

    // Numbers read per chunk while the list fills (tests make it small).
    static constexpr int kDefaultChunk = 4096;

    void setCompletionHandler(CompletionHandler handler) { m_onComplete = std::move(handler); }
    void setChunkSize(int count) { m_chunk = std::max(1, count); }

    // No numbers, complete, before the first record.
    void clear();
    // A complete list (ascending numbers).
    void assign(std::vector<qint32> numbers);
    // The whole table's list: the first chunk now, the rest by loadChunk. lastNumber is the
    // highest number at this moment, for progress estimates.
    void startChunked(ChunkReader reader, qint32 lastNumber);

    bool isComplete() const { return m_complete; }
    // Reads the next chunk; false when the list was complete.
    bool loadChunk() const;
    // Fills the list until it holds this index (true) or is complete (false).
    bool haveIndex(qsizetype index) const;
    // Fills the list through this number (or to its end).
    void loadThrough(qint32 pnum) const;
    void complete() const;
    // A walk over the whole table in row order fills the list as it passes: pnum is the
    // number the walk read after previous; last the number at which the walk ended.
    void noteTableNumber(qint32 previous, qint32 pnum) const
    {
        if (!m_complete && previous <= loadedThrough() && pnum > loadedThrough())
            m_numbers.push_back(pnum);
    }
    void finishTableWalk(qint32 last) const;
    // The share of a walk done at the record with this index and number, 0 to 100: exact once
    // the list is complete, estimated from the numbers before.
    int progressAt(qsizetype index, qint32 pnum) const;

    // The numbers read so far (all of them once complete).
    const std::vector<qint32> &loaded() const { return m_numbers; }
    qsizetype loadedCount() const { return qsizetype(m_numbers.size()); }
    qint32 loadedThrough() const { return m_numbers.empty() ? INT_MIN : m_numbers.back(); }
    qint32 at(qsizetype index) const { return m_numbers[size_t(index)]; }
    const std::vector<qint32> &all() const
    {
        complete();
        return m_numbers;
    }
    bool isEmpty() const { return !haveIndex(0); }
    bool contains(qint32 pnum) const;
    // Whether the set holds a number just read from the table. A whole table's list still
    // filling holds every row beyond the part read: it is not read that far for the answer.
    bool holdsTableRow(qint32 pnum) const { return (!m_complete && pnum > loadedThrough()) || contains(pnum); }
    // The index of this number, or -1 when it is not in the set.
    qsizetype indexOf(qint32 pnum) const;
    // The index of the first number not below pnum among those read (loadedCount() when none).
    qsizetype lowerBound(qint32 pnum) const;

    // A record written to the table: false when its number lies behind the part read so far
    // (it is read with the rest).
    bool insert(qint32 pnum);
    void erase(qsizetype index);
    // Drops these numbers (ascending) in one pass.
    void remove(const std::vector<qint32> &pnums, qsizetype count);

    // -1 before the first record (BOF), loadedCount() behind the last (EOF).
    qsizetype position() const
    {
        resolvePosition();
        return m_pos;
    }
    // Clamps to the set, filling the list as far as needed.
    void moveTo(qsizetype pos);
    // Makes the record with this number (one the set holds: holdsTableRow) the current one. Its
    // index is found when something asks for it: a find through the search index goes from hit
    // to hit across a whole table without reading the list of numbers up to each.
    void moveToNumber(qint32 pnum);
    // Restores a position remembered earlier, without reading.
    void restorePosition(qsizetype pos)
    {
        m_posPending = false;
        m_pos = pos;
    }
    bool atRecord() const { return m_posPending || (m_pos >= 0 && m_pos < qsizetype(m_numbers.size())); }
    // The number of the current record (atRecord).
    qint32 currentNumber() const { return m_posPending ? m_posPNum : m_numbers[size_t(m_pos)]; }
    bool isEof() const { return !m_posPending && (isEmpty() || !haveIndex(m_pos < 0 ? 0 : m_pos)); }
    bool isBof() const { return !m_posPending && (isEmpty() || m_pos < 0); }
    // progressAt for the current record, numbered pnum, without filling the list.
    int progressAtCurrent(qint32 pnum) const { return progressAt(m_posPending && !m_complete ? 0 : position(), pnum); }

private:
    void markComplete() const;
    void resolvePosition() const;

    mutable std::vector<qint32> m_numbers;
    // The list holds every number of the set; otherwise the numbers after its last are still
    // in the table only.
    mutable bool m_complete = true;
    mutable ChunkReader m_reader;
    CompletionHandler m_onComplete;
    int m_chunk = kDefaultChunk;
    // The first and highest record numbers when the set was started (for progress estimates).
    qint32 m_firstPNum = 0;
    qint32 m_lastPNum = 0;
    mutable qsizetype m_pos = -1;
    // The current record is known by its number (m_posPNum) only, its index still to be found.
    mutable bool m_posPending = false;
    qint32 m_posPNum = 0;
};

} // namespace zitavo
