#include "analysis/DoubletCheck.h"

#include "analysis/AnalysisMessages.h"
#include "base/BusyLoop.h"
#include "base/UserPort.h"
#include "library/RecordStore.h"
#include "search/FoundList.h"

#include <QHash>

namespace zitavo {

namespace {
// The first record that had a key, and whether it stands in the found list already.
struct FirstRecord {
    qint32 pnum = 0;
    bool listed = false;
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
        // Whole keys, matched exactly, each with the first record that had it.
        QHash<QString, FirstRecord> seen;
        if (m_store.numbersComplete())
            seen.reserve(m_store.recordCount());
        QString key;
        m_store.scan(doubletKey.fields(), [&](qsizetype index, qint32 pnum, const QStringList &values) {
            if (!loop.step(m_store.progressAt(index, pnum))) {
                outcome.broken = true;
                return false;
            }
            if (setChanged)
                return false;
            if (!doubletKey.build(values, key))
                return true;
            const auto it = seen.find(key);
            if (it == seen.end()) {
                seen.insert(key, FirstRecord{pnum, false});
                return true;
            }
            m_found.add(key, pnum);
            if (!it->listed) {
                it->listed = true;
                ++m_count;
                m_found.add(key, it->pnum);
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
