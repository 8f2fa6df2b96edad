#include "StoreRecordSource.h"

#include "library/RecordStore.h"

namespace zitavo {

bool StoreRecordSource::moveFirst()
{
    return m_store.moveFirst();
}

bool StoreRecordSource::moveLast()
{
    return m_store.moveLast();
}

bool StoreRecordSource::scanField(Field field, const Visitor &visit)
{
    const qint64 count = std::max(1, m_store.recordCount());
    return m_store.scan({field}, [&](qsizetype index, qint32, const QStringList &values) {
        return visit(values.constFirst(), int(qint64(index) * 100 / count));
    });
}

} // namespace zitavo
