/*
 * Counts lines through the mapping: m_index picks the field for each line, and the block goes to
 * the sink when the last entry is passed.
 */
#include "exchange/AsciiReader.h"

namespace zitavo {

AsciiReader::AsciiReader(const LineMapping &mapping, RecordSink &sink) : ImportReader(sink), m_mapping(mapping) {}

void AsciiReader::addLine(const QString &line)
{
    if (m_mapping.isEmpty())
        return;
    if (m_index == 0)
        m_record = LiteratureRecord();
    if (const std::optional<Field> field = m_mapping.fieldAt(m_index)) {
        m_record[*field] = line;
        if (*field == Field::Title)
            m_sink.titleCounted(++m_titles);
    }
    if (++m_index == m_mapping.size()) {
        m_sink.addRecord(m_record);
        m_index = 0;
    }
}

void AsciiReader::finish()
{
    if (m_mapping.isEmpty())
        return;
    // After a whole block m_record still holds the record already sent, so an empty one is passed
    // instead.
    m_sink.leaveInForm(m_index == 0 ? LiteratureRecord() : m_record, m_index > 0);
    m_index = 0;
}

} // namespace zitavo
