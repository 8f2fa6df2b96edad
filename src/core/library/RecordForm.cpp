/*
 * Keeps the shown record beside the one last loaded or saved and compares their texts to tell
 * whether the form is changed.
 */
#include "library/RecordForm.h"

namespace zitavo {

void RecordForm::setText(Field field, const QString &text)
{
    // Ends the echo when a bound box writes back the text it was just sent.
    if (m_record[field] == text)
        return;
    m_record[field] = text;
    m_changed = m_record.fields != m_stored.fields;
    emit textChanged(field, text);
}

QString RecordForm::recordPanelText() const
{
    return m_record.pnum > 0 ? numberText(m_record.pnum) : QString();
}

void RecordForm::setChanged(bool changed)
{
    m_changed = changed;
    if (!changed)
        m_stored = m_record;
}

void RecordForm::load(const LiteratureRecord &record)
{
    // All state is replaced before the first signal, so listeners already see the new record,
    // unchanged.
    const LiteratureRecord old = m_record;
    m_record = record;
    m_stored = record;
    m_changed = false;
    for (int i = 0; i < kFieldCount; ++i)
        if (old.fields[size_t(i)] != record.fields[size_t(i)])
            emit textChanged(Field(i), record.fields[size_t(i)]);
    if (old.pnum != record.pnum)
        emit recordNumberChanged(record.pnum);
}

void RecordForm::clear()
{
    load(LiteratureRecord{});
}

} // namespace zitavo
