#pragma once

#include "RecordSink.h"
#include "library/RecordStore.h"

#include <functional>
#include <optional>

namespace zitavo {

// The desktop program's sink: stores the records of an import in one batch transaction of
// the record store (each new number appended, the set never re-read) while the record form is
// hidden, and leaves the record the file ends in unsaved in the form.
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
    bool leftRecordInForm() const { return m_leftInForm; }

private:
    // The first record of the import passes the record in the form through the save rules
    // (reason AddNew), as adding a record by hand does.
    void beginAdding();

    RecordStore &m_store;
    Hooks m_hooks;
    std::optional<RecordStore::Batch> m_batch;
    bool m_adding = false;
    bool m_leftInForm = false;
    qint64 m_stored = 0;
};

} // namespace zitavo
