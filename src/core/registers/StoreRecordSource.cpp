#include "registers/StoreRecordSource.h"

#include "library/RecordStore.h"

namespace zitavo {

bool StoreRecordSource::moveFirst()
{
    return m_store.moveFirst();
}

bool StoreRecordSource::moveLast()
{
    // What the rebuild needs of the move: the current record left through the save rules, and
    // whether there is a last record. The walk reads the records in one pass from the first.
    m_store.leaveCurrent(RecordStore::LeaveReason::Move);
    return m_store.isBound() && !m_store.isEmpty();
}

bool StoreRecordSource::scanFields(const QList<Field> &fields, const Visitor &visit)
{
    return m_store.scan(fields, [&](qsizetype index, qint32 pnum, const QStringList &values) {
        return visit(values, m_store.progressAt(index, pnum));
    });
}

} // namespace zitavo
