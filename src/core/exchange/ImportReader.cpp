/*
 * Holds back one record: the next title line stores it, the end of the file leaves it in the form.
 */
#include "exchange/ImportReader.h"

namespace zitavo {

void ImportReader::beginRecord()
{
    if (m_inRecord)
        m_sink.addRecord(m_record);
    m_record = LiteratureRecord();
    m_inRecord = true;
}

void ImportReader::leaveLastInForm()
{
    if (m_inRecord)
        m_sink.leaveInForm(m_record, true);
    m_inRecord = false;
}

} // namespace zitavo
