#include "analysis/DoubletCheck.h"

#include "analysis/AnalysisMessages.h"
#include "base/BusyLoop.h"
#include "base/TextCodec.h"
#include "base/UserPort.h"
#include "library/RecordStore.h"
#include "search/FoundList.h"

#include <QByteArray>
#include <QHashFunctions>
#include <vector>

namespace zitavo {

namespace {
// The first record that had a key, and whether it stands in the found list already.
struct FirstRecord {
    qint32 pnum = 0;
    bool listed = false;
};

// Every key seen so far with the first record that had it. The keys' bytes lie end to end in
// one buffer and an open-addressing table (at most half full) holds their hashes and entries,
// so that a walk over a million records allocates nothing per key.
class KeyTable {
public:
    explicit KeyTable(qsizetype expected)
    {
        size_t size = 1024;
        while (size < size_t(expected) * 2)
            size *= 2;
        m_slots.assign(size, Slot{});
        m_entries.reserve(size_t(expected));
    }

    // The entry of this key; a new key gets one with pnum (added tells).
    FirstRecord &findOrAdd(QByteArrayView key, qint32 pnum, bool &added)
    {
        const quint32 hash = quint32(qHash(key, 0));
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot slot = m_slots[i];
            if (slot.entry < 0) {
                added = true;
                m_slots[i] = Slot{hash, qint32(m_entries.size())};
                m_entries.push_back(Entry{m_bytes.size(), key.size(), FirstRecord{pnum, false}});
                m_bytes.append(key);
                if (m_entries.size() * 2 > m_slots.size())
                    grow();
                return m_entries.back().first;
            }
            const Entry &entry = m_entries[size_t(slot.entry)];
            if (slot.hash == hash && entry.length == key.size() &&
                QByteArrayView(m_bytes.constData() + entry.offset, entry.length) == key) {
                added = false;
                return m_entries[size_t(slot.entry)].first;
            }
        }
    }

private:
    struct Slot {
        quint32 hash = 0;
        qint32 entry = -1; // -1: free
    };
    struct Entry {
        qsizetype offset;
        qsizetype length;
        FirstRecord first;
    };

    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2, Slot{});
        old.swap(m_slots);
        const size_t mask = m_slots.size() - 1;
        for (const Slot &slot : old) {
            if (slot.entry < 0)
                continue;
            size_t i = slot.hash & mask;
            while (m_slots[i].entry >= 0)
                i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots;
    std::vector<Entry> m_entries;
    QByteArray m_bytes;
};
} // namespace

DoubletCheck::DoubletCheck(RecordStore &store, FoundList &found, StatusModel &status, UserPort &port, QObject *parent)
    : QObject(parent), m_store(store), m_found(found), m_status(status), m_port(port)
{
}

bool DoubletCheck::isBoxChecked(int index) const
{
    return index >= 0 && index < DoubletKey::kBoxCount && m_boxes[size_t(index)];
}

void DoubletCheck::setBoxChecked(int index, bool checked)
{
    if (index < 0 || index >= DoubletKey::kBoxCount || m_boxes[size_t(index)] == checked)
        return;
    m_boxes[size_t(index)] = checked;
    emit boxCheckedChanged(index, checked);
}

void DoubletCheck::showPanel()
{
    m_panelVisible = true;
    // Also when visible already: the panel comes to the front.
    emit panelVisibleChanged(true);
}

void DoubletCheck::hidePanel()
{
    if (!m_panelVisible)
        return;
    m_panelVisible = false;
    emit panelVisibleChanged(false);
}

DoubletCheck::Outcome DoubletCheck::checkDoublets()
{
    if (m_running)
        return {m_count, false};
    m_running = true;
    hidePanel();
    m_count = 0;
    m_found.clear();
    emit registerTabRequested(kFoundTab);

    // Leaving the current record runs the save rules (a Cancel there keeps the edit and stops
    // the check before it starts); the walk itself reads the records in one pass, from the first.
    Outcome outcome;
    if (!m_store.leaveCurrent(RecordStore::LeaveReason::Move) && m_store.stayed()) {
        m_running = false;
        return {m_count, true};
    }
    {
        BusyLoop loop(m_status, m_port);
        m_found.clear();
        m_found.beginBatch();
        // Closing the library or changing the filter from the walk's pending events ends it.
        bool setChanged = false;
        const auto changed = [&setChanged] { setChanged = true; };
        const QMetaObject::Connection bound = connect(&m_store, &RecordStore::boundChanged, this, changed);
        const QMetaObject::Connection filtered = connect(&m_store, &RecordStore::filterChanged, this, changed);

        const DoubletKey doubletKey(m_boxes);
        // Whole keys, matched exactly as bytes, each with the first record that had it; only
        // the keys listed become text.
        KeyTable seen(m_store.numbersComplete() ? m_store.recordCount() : 0);
        QByteArray key;
        m_store.scanRows(doubletKey.fields(), [&](qsizetype index, qint32 pnum, const ScanRow &row) {
            if (!loop.step(m_store.progressAt(index, pnum))) {
                outcome.broken = true;
                return false;
            }
            if (setChanged)
                return false;
            if (!doubletKey.build(row, key))
                return true;
            bool added = false;
            FirstRecord &first = seen.findOrAdd(key, pnum, added);
            if (added)
                return true;
            const QString text = TextCodec::fromUtf8(key);
            m_found.add(text, pnum);
            if (!first.listed) {
                first.listed = true;
                ++m_count;
                m_found.add(text, first.pnum);
            }
            return true;
        });
        disconnect(bound);
        disconnect(filtered);
        m_found.endBatch();
        m_store.moveFirst();
        loop.finish();
    }
    m_port.beep();
    outcome.groups = m_count;
    m_port.message(numberText(m_count) + AnalysisMessages::doubletCountSuffix, AnalysisMessages::doubletCountTitle,
                   Buttons::Ok);
    m_running = false;
    return outcome;
}

} // namespace zitavo
