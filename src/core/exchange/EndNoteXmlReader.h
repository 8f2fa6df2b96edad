#pragma once

#include "ImportReader.h"

namespace zitavo {

class MessagePort;

// Reads EndNote XML files (<xml><records><record>...). The text of each <record> element is
// gathered up to its end tag and parsed alone, so memory is bounded by the record being read;
// the text of a field is all the text inside it, <style> elements included. A broken record is
// skipped with a message naming the line where it began.
class EndNoteXmlReader : public ImportReader {
public:
    EndNoteXmlReader(RecordSink &sink, MessagePort &messages);
    void addLine(const QString &line) override;
    void finish() override;

    // The record of one <record> element's text; false when it is not well-formed.
    static bool parseRecord(const QString &xml, LiteratureRecord &record);

private:
    void scan();

    MessagePort &m_messages;
    QString m_buffer;
    bool m_inRecord = false;
    qsizetype m_searchFrom = 0;
    qint64 m_lineNumber = 0;
    qint64 m_recordLine = 0;
};

} // namespace zitavo
