#pragma once

#include "library/LiteratureRecord.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace zitavo {

// What a register rebuild needs of the bound record set: the moves to its ends (which run
// the save rules on the record being left) and a stream of one field over all its records.
class RegisterRecordSource {
public:
    virtual ~RegisterRecordSource() = default;

    // False when the set has no records or the move failed.
    virtual bool moveFirst() = 0;
    virtual bool moveLast() = 0;

    // Gets the texts of the fields of one record (in the order asked) and the share of the set
    // done before it (0 to 100); returns false to stop the scan.
    using Visitor = std::function<bool(const QStringList &texts, int percent)>;
    // Streams these fields of every record of the bound set in the set's order, in one walk
    // and without moving the current record. False when reading failed.
    virtual bool scanFields(const QList<Field> &fields, const Visitor &visit) = 0;
};

} // namespace zitavo
