/*
 * Sorts each line by its tag into the current record, which a "TI:" line opens and finish() hands
 * over at the end. Lines before the first title are dropped.
 */
#include "exchange/BaReader.h"

#include "exchange/BaConversion.h"
#include "exchange/ExchangeMessages.h"
#include "base/UserPort.h"

namespace zitavo {

BaReader::BaReader(RecordSink &sink, MessagePort &messages) : ImportReader(sink), m_messages(messages) {}

void BaReader::addLine(const QString &line)
{
    if (line.startsWith(u"TI:")) {
        beginRecord();
        m_record[Field::Title] = textFrom(line, 5);
        return;
    }
    if (!m_inRecord)
        return;
    if (line.startsWith(u"AU:")) {
        m_record[Field::Author] = convertBaAuthors(textFrom(line, 5));
    } else if (line.startsWith(u"AB:")) {
        m_record[Field::Abstract] = textFrom(line, 5);
    } else if (line.startsWith(u"DE:")) {
        // Repeated "DE:" lines add to the field, while a repeated "AU:" or "AB:" replaces it.
        appendKeyword(m_record[Field::Keywords], textFrom(line, 5));
    } else if (line.startsWith(u"SO:")) {
        const SourceParts parts = splitBaSource(line, 5);
        if (parts.page)
            m_record[Field::Page] = *parts.page;
        if (parts.issue)
            m_record[Field::Issue] = *parts.issue;
        if (parts.source)
            m_record[Field::Source] = *parts.source;
        // "SO: 270(9):45" has no source name: its blank at position 4 lies before 5, so Page and
        // Issue are kept and one message is shown.
        for (int i = 0; i < parts.failures; ++i)
            m_messages.message(ExchangeMessages::uploadError, programTitle, Buttons::Ok);
    } else if (line.startsWith(u"PY:")) {
        m_record[Field::Year] = textFrom(line, 5);
    }
}

void BaReader::finish()
{
    leaveLastInForm();
}

} // namespace zitavo
