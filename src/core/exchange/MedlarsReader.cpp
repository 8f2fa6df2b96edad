/*
 * Gathers one record from tagged lines and hands it over only in finish, since authors and
 * keywords pile up until the last line. While an abstract is open, addLine takes the indented
 * lines itself; the other tags go to testTags, which ignores those it does not know.
 */
#include "exchange/MedlarsReader.h"

#include "exchange/ExchangeMessages.h"
#include "base/UserPort.h"

namespace zitavo {

MedlarsReader::MedlarsReader(RecordSink &sink, MessagePort &messages) : ImportReader(sink), m_messages(messages) {}

void MedlarsReader::addLine(const QString &line)
{
    if (m_inAbstract) {
        if (line.startsWith(u"      ")) {
            m_record[Field::Abstract] += textFrom(line, 7);
            return;
        }
        // The line that ends the abstract is tested against the other tags, not against "AB  - ".
        m_inAbstract = false;
        testTags(line);
        return;
    }
    if (line.startsWith(u"AB  - ")) {
        // The tag takes six characters, so its value starts at position 7: "AB  - Text" gives
        // "Text".
        m_record[Field::Abstract] = textFrom(line, 7);
        m_inAbstract = true;
        return;
    }
    testTags(line);
}

void MedlarsReader::testTags(const QString &line)
{
    if (line.startsWith(u"AU  - "))
        m_authors += QStringLiteral(", ") + textFrom(line, 7);
    else if (line.startsWith(u"TI  - "))
        m_record[Field::Title] = textFrom(line, 7);
    else if (line.startsWith(u"MH  - "))
        m_keywords += QStringLiteral(", ") + textFrom(line, 7);
    else if (line.startsWith(u"DP  - "))
        m_record[Field::Year] = textFrom(line, 7);
    else if (line.startsWith(u"TA  - "))
        m_record[Field::Source] = textFrom(line, 7);
    else if (line.startsWith(u"PG  - "))
        m_record[Field::Page] = textFrom(line, 7);
    else if (line.startsWith(u"VI  - "))
        m_record[Field::Issue] = textFrom(line, 7);
}

void MedlarsReader::finish()
{
    // Every value was added behind ", ", so position 3 drops the leading separator: ", Smith J,
    // Jones B" gives "Smith J, Jones B". With no author the result is empty, and the message below
    // takes the place of the record.
    m_record[Field::Author] = textFrom(m_authors, 3);
    m_record[Field::Keywords] = textFrom(m_keywords, 3);
    if (!m_record[Field::Author].isEmpty())
        m_sink.addRecord(m_record);
    else
        m_messages.message(ExchangeMessages::notMedlars, programTitle, Buttons::Ok);
}

} // namespace zitavo
