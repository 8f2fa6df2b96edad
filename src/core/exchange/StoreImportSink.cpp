#include "StoreImportSink.h"

namespace zitavo {

StoreImportSink::StoreImportSink(RecordStore &store, Hooks hooks) : m_store(store), m_hooks(std::move(hooks)) {}

void StoreImportSink::readingStarted()
{
    if (m_hooks.setRecordFormVisible)
        m_hooks.setRecordFormVisible(false);
    m_batch.emplace(m_store);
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
    if (m_store.insertRecord(record) > 0)
        ++m_stored;
}

void StoreImportSink::leaveInForm(const LiteratureRecord &record, bool hasLines)
{
    // A fresh AddNew shows the new empty record; its boxes are then filled through the form.
    m_adding = true;
    m_store.addNew();
    m_leftInForm = true;
    if (!hasLines)
        return;
    RecordForm &form = m_store.form();
    for (int i = 0; i < kFieldCount; ++i)
        form.setText(Field(i), record.fields[size_t(i)]);
}

void StoreImportSink::titleCounted(qint64 count)
{
    if (m_hooks.showRecordPanel)
        m_hooks.showRecordPanel(numberText(count));
}

void StoreImportSink::readingEnded()
{
    // Stored records are committed here, also when reading failed part-way.
    m_batch.reset();
    // Records that were all stored leave no new record open in the form.
    if (m_adding && !m_leftInForm)
        m_store.cancelEdits();
    if (m_hooks.setRecordFormVisible)
        m_hooks.setRecordFormVisible(true);
}

} // namespace zitavo
