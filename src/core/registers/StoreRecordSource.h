#pragma once

#include "registers/RegisterRecordSource.h"

namespace zitavo {

class RecordStore;

// The record source of a register rebuild over the record store's bound set.
class StoreRecordSource : public RegisterRecordSource {
public:
    explicit StoreRecordSource(RecordStore &store) : m_store(store) {}

    bool moveFirst() override;
    bool moveLast() override;
    bool scanFields(const QList<Field> &fields, const Visitor &visit) override;

private:
    RecordStore &m_store;
};

} // namespace zitavo
