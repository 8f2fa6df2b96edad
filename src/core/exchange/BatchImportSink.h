#pragma once

#include "exchange/RecordSink.h"
#include "library/RecordStore.h"

#include <optional>

namespace zitavo {

// The batch tool's sink: every record read is stored, the last one included, inside one
// batch transaction that commits at the end (also when reading fails part-way).
class BatchImportSink : public RecordSink {
public:
    explicit BatchImportSink(RecordStore &store) : m_store(store) {}

    void readingStarted() override
    {
        m_batch.emplace(m_store);
        m_store.history().beginStep(QStringLiteral("Import"));
    }
    void addRecord(const LiteratureRecord &record) override { store(record); }
    void leaveInForm(const LiteratureRecord &record, bool hasLines) override
    {
        if (hasLines)
            store(record);
    }
    void readingEnded() override
    {
        m_store.history().endStep();
        m_batch.reset();
    }

    qint64 storedCount() const { return m_stored; }
    // The first failed insert; the records after it are not stored.
    const QString &error() const { return m_error; }

private:
    void store(const LiteratureRecord &record)
    {
        if (!m_error.isEmpty())
            return;
        QString error;
        if (m_store.insertRecord(record, &error) > 0)
            ++m_stored;
        else
            m_error = error.isEmpty() ? QStringLiteral("the record could not be stored") : error;
    }

    RecordStore &m_store;
    std::optional<RecordStore::Batch> m_batch;
    qint64 m_stored = 0;
    QString m_error;
};

} // namespace zitavo
