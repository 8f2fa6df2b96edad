#include "exchange/StoreImportSink.h"

namespace zitavo {

StoreImportSink::StoreImportSink(RecordStore &store, Hooks hooks) : m_store(store), m_hooks(std::move(hooks)) {}

void StoreImportSink::readingStarted()
{
    if (m_hooks.setRecordFormVisible)
        m_hooks.setRecordFormVisible(false);
    m_batch.emplace(m_store);
    // The whole file is one step of the undo history.
    m_store.history().beginStep(QStringLiteral("Import"));
}

void StoreImportSink::beginAdding()
{
    if (m_adding)
        return;
    m_adding = true;
    m_store.addNew();
}

void StoreImportSink::addRecord(const LiteratureRecord &record)
{
    beginAdding();
    const qint32 pnum = m_store.insertRecord(record);
    if (pnum > 0) {
        ++m_stored;
        m_lastStored = pnum;
    }
}

void StoreImportSink::leaveInForm(const LiteratureRecord &record, bool hasLines)
{
    // The record the file ends in is stored like every other one: nothing read is left to a
    // later question that could drop it.
    if (hasLines)
        addRecord(record);
}

void StoreImportSink::titleCounted(qint64 count)
{
    if (m_hooks.showRecordPanel)
        m_hooks.showRecordPanel(numberText(count));
}

void StoreImportSink::readingEnded()
{
    // Stored records are committed here, also when reading failed part-way.
    m_store.history().endStep();
    m_batch.reset();
    // Every record is stored: no new record stays open in the form.
    if (m_adding)
        m_store.cancelEdits();
    if (m_hooks.setRecordFormVisible)
        m_hooks.setRecordFormVisible(true);
}

} // namespace zitavo
