#pragma once

#include "library/LiteratureRecord.h"

#include <QString>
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

    // Gets the field text of one record and the share of the set done before it (0 to 100);
    // returns false to stop the scan.
    using Visitor = std::function<bool(const QString &text, int percent)>;
    // Streams the field of every record of the bound set in the set's order, without moving
    // the current record. False when reading failed.
    virtual bool scanField(Field field, const Visitor &visit) = 0;
};

} // namespace zitavo
