/*
 * Collects the title, authors, source, abstract and keywords of one page by searching each line
 * for fixed markers. addLine() adds the line to the open block, hands it to runTests() to look for
 * the next one, or does both, and m_block carries that state between lines. finish() must come
 * after the last line, because only there are the collected texts cut to size and the record sent
 * on.
 */
#include "exchange/WwwReader.h"

#include "exchange/ExchangeMessages.h"
#include "base/UserPort.h"

namespace zitavo {

WwwReader::WwwReader(RecordSink &sink, MessagePort &messages) : ImportReader(sink), m_messages(messages) {}

void WwwReader::addLine(const QString &line)
{
    m_lastLine = line;
    switch (m_block) {
    case Title:
        if (line.contains(u"</H1><H2>")) {
            // Cleared before runTests(), which may open the next block on this same line; clearing
            // it afterwards would undo that.
            m_block = TestCount;
            runTests(line, Authors, false);
        } else {
            m_title += line;
        }
        return;
    case Authors:
        if (line.contains(u"</H2><P>")) {
            m_block = TestCount;
            runTests(line, Source, false);
        } else {
            m_authors += line;
        }
        return;
    case Source:
        // Unlike in the title and author blocks, the closing line is collected too, so its markup
        // is part of the text that finish() cuts.
        m_source += line;
        if (line.contains(u"</I>")) {
            m_block = TestCount;
            runTests(line, Abstract, false);
        }
        return;
    case Abstract:
        m_abstract += line;
        if (line.contains(u"<P><B>Mesh Headings")) {
            m_block = TestCount;
            runTests(line, Keyword, false);
        }
        return;
    default:
        runTests(line, Title, false);
    }
}

void WwwReader::runTests(const QString &line, int from, bool atEnd)
{
    for (int test = from; test < TestCount; ++test) {
        bool startsBlock = false;
        switch (test) {
        case Title:
            if (line.contains(u"<H1>")) {
                m_title = textFrom(line, 5);
                startsBlock = true;
            }
            break;
        case Authors:
            if (line.contains(u"<H2>")) {
                m_authors = textFrom(line, 5);
                startsBlock = true;
            }
            break;
        case Source:
            startsBlock = line.contains(u"<P><I>");
            break;
        case Abstract:
            startsBlock = line.contains(u"<B>Abstract</B>");
            break;
        case Keyword:
            // A line too short to hold anything between the two cuts adds no keyword.
            if (line.contains(u"<DD>") && line.size() >= 8)
                m_keywords += QStringLiteral(", ") + line.mid(4, line.size() - 8);
            break;
        }
        // A block reads the following lines; at the end of the file it reads none, and the
        // line stays the current one for the tests after it.
        if (startsBlock && !atEnd) {
            m_block = test;
            return;
        }
    }
}

void WwwReader::finish()
{
    if (m_block != TestCount) {
        // The file ended inside a block: its last line is still the current one.
        const int after = m_block + 1;
        m_block = TestCount;
        runTests(m_lastLine, after, true);
    }
    m_record[Field::Title] = m_title;
    m_record[Field::Author] = textFrom(m_authors, 6);
    m_record[Field::Keywords] = textFrom(m_keywords, 3);
    // Drops three characters in front and four at the end: a text of 20 keeps 13, one of 7 becomes
    // empty, and a shorter one stays whole.
    m_record[Field::Source] = m_source.size() >= 7 ? m_source.mid(3, m_source.size() - 7) : m_source;
    m_record[Field::Abstract] = m_abstract.size() >= 27 ? m_abstract.left(m_abstract.size() - 27) : m_abstract;
    // Without author text no record is sent, even if a title was found; the user gets a message
    // instead.
    if (!m_record[Field::Author].isEmpty())
        m_sink.addRecord(m_record);
    else
        m_messages.message(ExchangeMessages::notHtm, programTitle, Buttons::Ok);
}

} // namespace zitavo
