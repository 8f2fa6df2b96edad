#pragma once

#include "exchange/LineText.h"
#include "exchange/RecordSink.h"

#include <QString>

namespace zitavo {

// A reader of one import format: takes the lines of a file one at a time and hands the
// records to a sink as soon as they are complete, so memory is bounded by one record.
class ImportReader {
public:
    explicit ImportReader(RecordSink &sink) : m_sink(sink) {}
    virtual ~ImportReader() = default;
    ImportReader(const ImportReader &) = delete;
    ImportReader &operator=(const ImportReader &) = delete;

    virtual void addLine(const QString &line) = 0;
    // Readers that follow their text across line ends (XML, JSON) take long lines in pieces of
    // at most this many characters, so that a file written on one line is never held whole;
    // 0 (the default) for whole lines.
    virtual qsizetype pieceLength() const { return 0; }
    // A piece of a line; endsLine: the line ends after it. Only called when pieceLength() > 0.
    virtual void addPiece(const QString &piece, bool endsLine)
    {
        Q_UNUSED(endsLine);
        addLine(piece);
    }
    // The file has ended.
    virtual void finish() = 0;

protected:
    // A title line begins a record: the record read before it is complete.
    void beginRecord();
    // At the end of a file of many records, the last one stays in the form unsaved.
    void leaveLastInForm();

    RecordSink &m_sink;
    LiteratureRecord m_record;
    // False until the first title line: lines before it belong to no record.
    bool m_inRecord = false;
};

} // namespace zitavo
