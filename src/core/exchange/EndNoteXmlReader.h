#pragma once

#include "exchange/ImportReader.h"

#include <QXmlStreamReader>

#include <memory>

namespace zitavo {

class EndNoteRecordTexts;
class MessagePort;

// Reads EndNote XML files (<xml><records><record>...). The text of each <record> element is
// gathered up to its end tag and parsed alone, so memory is bounded by the record being read;
// the text of a field is all the text inside it, <style> elements included. A broken record is
// skipped with a message naming the line where it began. A file written on one line is read in
// pieces, so memory stays bounded by the record being read there too.
class EndNoteXmlReader : public ImportReader {
public:
    EndNoteXmlReader(RecordSink &sink, MessagePort &messages);
    ~EndNoteXmlReader() override;
    void addLine(const QString &line) override;
    qsizetype pieceLength() const override { return kPieceLength; }
    void addPiece(const QString &piece, bool endsLine) override;
    void finish() override;

    static constexpr qsizetype kPieceLength = 1 << 16;

private:
    void scan();
    // The record of one <record> element's text; false when it is not well-formed.
    bool parseRecord(QStringView xml, LiteratureRecord &record);

    MessagePort &m_messages;
    QXmlStreamReader m_xml;
    std::unique_ptr<EndNoteRecordTexts> m_texts; // reused for every record
    // The text not yet read as records; the part before m_start is done with.
    QString m_buffer;
    qsizetype m_start = 0;
    bool m_inRecord = false;
    bool m_lineStarts = true; // the next piece begins a line
    qsizetype m_searchFrom = 0;
    qint64 m_lineNumber = 0;
    qint64 m_recordLine = 0;
};

} // namespace zitavo
