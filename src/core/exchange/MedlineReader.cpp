/*
 * Maps tagged lines onto the fields of the current record. A title line opens a record, and the
 * lines after it fill that record until the next title; author and source texts are reshaped by
 * the MEDLINE conversion functions on the way.
 */
#include "exchange/MedlineReader.h"

#include "exchange/ExchangeMessages.h"
#include "exchange/MedlineConversion.h"
#include "base/UserPort.h"

namespace zitavo {

MedlineReader::MedlineReader(RecordSink &sink, MessagePort &messages) : ImportReader(sink), m_messages(messages) {}

void MedlineReader::addLine(const QString &line)
{
    if (line.startsWith(u"TI:")) {
        beginRecord();
        // Position 5 skips the three-character tag and the one character behind it; the
        // five-character keyword tags need position 7 for the same reason.
        m_record[Field::Title] = textFrom(line, 5);
        return;
    }
    if (!m_inRecord)
        return;
    if (line.startsWith(u"AU:")) {
        m_record[Field::Author] = convertMedlineAuthors(textFrom(line, 5));
    } else if (line.startsWith(u"AB:")) {
        m_record[Field::Abstract] = textFrom(line, 5);
    } else if (line.startsWith(u"MESH:") || line.startsWith(u"MIME:") || line.startsWith(u"MJME:")) {
        appendKeyword(m_record[Field::Keywords], textFrom(line, 7));
    } else if (line.startsWith(u"SO:")) {
        const SourceParts parts = splitMedlineSource(textFrom(line, 5));
        // A failed step costs one message but not the line: a source without a point leaves Source
        // as it was, while year and page are still set.
        for (int i = 0; i < parts.failures; ++i)
            m_messages.message(ExchangeMessages::uploadError, programTitle, Buttons::Ok);
        if (parts.source)
            m_record[Field::Source] = *parts.source;
        if (parts.year)
            m_record[Field::Year] = *parts.year;
        if (parts.issue)
            m_record[Field::Issue] = *parts.issue;
        if (parts.page)
            m_record[Field::Page] = *parts.page;
    }
}

void MedlineReader::finish()
{
    leaveLastInForm();
}

} // namespace zitavo
