#pragma once

#include "library/LiteratureRecord.h"

namespace zitavo {

// Where an import reader puts the records it reads. The desktop program adds each one
// through the record form (AddNew and the save rules); the batch tool stores it directly.
class RecordSink {
public:
    virtual ~RecordSink() = default;

    // The file is open and reading begins (the desktop hides the record form here).
    virtual void readingStarted() {}
    // A record read to its end: it is stored now (PNum comes from the store).
    virtual void addRecord(const LiteratureRecord &record) = 0;
    // The record the file ended in. The desktop program leaves it in the record form as a new
    // record that is not stored yet; the save rules decide when the user leaves it. hasLines is
    // false when a new record had been begun but the file ended before any line of it (an ASCII
    // file ending with a whole block): the form then shows a new empty record, and the batch
    // tool stores nothing for it.
    virtual void leaveInForm(const LiteratureRecord &record, bool hasLines) = 0;
    // The ASCII import counts the titles it has read, for the record panel.
    virtual void titleCounted(qint64 count) { Q_UNUSED(count) }
    // The file is closed; closing messages follow (the desktop shows the record form again).
    virtual void readingEnded() {}
};

} // namespace zitavo
