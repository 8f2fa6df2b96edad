#pragma once

#include "exchange/RecordSink.h"
#include "library/RecordStore.h"

#include <functional>
#include <optional>

namespace zitavo {

// The desktop program's sink: stores the records of an import in one batch transaction of
// the record store (each new number appended, the set never re-read) while the record form is
// hidden; the record the file ends in is stored too.
class StoreImportSink : public RecordSink {
public:
    struct Hooks {
        std::function<void(bool visible)> setRecordFormVisible;
        std::function<void(const QString &text)> showRecordPanel;
    };
    StoreImportSink(RecordStore &store, Hooks hooks);

    void readingStarted() override;
    void addRecord(const LiteratureRecord &record) override;
    void leaveInForm(const LiteratureRecord &record, bool hasLines) override;
    void titleCounted(qint64 count) override;
    void readingEnded() override;

    qint64 storedCount() const { return m_stored; }
    // The number of the last record stored; 0 when none was.
    qint32 lastStored() const { return m_lastStored; }

private:
    // The first record of the import passes the record in the form through the save rules
    // (reason AddNew), as adding a record by hand does.
    void beginAdding();

    RecordStore &m_store;
    Hooks m_hooks;
    std::optional<RecordStore::Batch> m_batch;
    bool m_adding = false;
    qint64 m_stored = 0;
    qint32 m_lastStored = 0;
};

} // namespace zitavo
