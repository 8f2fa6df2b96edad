#pragma once

#include "exchange/ImportReader.h"

namespace zitavo {

class MessagePort;

// Reads one reference from a saved web page of a literature service, without parsing HTML:
// fixed markers start and end the title, author, source and abstract blocks and mark the
// keyword lines, and fixed cuts remove the markup around the collected texts.
class WwwReader : public ImportReader {
public:
    WwwReader(RecordSink &sink, MessagePort &messages);
    void addLine(const QString &line) override;
    void finish() override;

private:
    // The five tests in their order; a block's ending line goes on to the tests after its own.
    enum Test { Title, Authors, Source, Abstract, Keyword, TestCount };
    void runTests(const QString &line, int from, bool atEnd);

    MessagePort &m_messages;
    QString m_title;
    QString m_authors;
    QString m_source;
    QString m_abstract;
    QString m_keywords;
    int m_block = TestCount; // the block being read, TestCount when none
    QString m_lastLine;
};

} // namespace zitavo
