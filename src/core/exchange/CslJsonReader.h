#pragma once

#include "exchange/CslJsonScanner.h"
#include "exchange/ImportReader.h"

namespace zitavo {

class MessagePort;

// Reads CSL-JSON files: an array of items (or one item alone). The text is followed character
// by character, and each item is parsed as soon as its closing brace comes, so memory is bounded
// by the item being read. Items written the plain way are read by a scanner of its own, the
// rest by Qt's JSON parser; both give the same records. A broken item is skipped with a message naming the line where
// it began; an item with nothing this program keeps gives no record.
class CslJsonReader : public ImportReader {
public:
    CslJsonReader(RecordSink &sink, MessagePort &messages);
    void addLine(const QString &line) override;
    qsizetype pieceLength() const override { return kPieceLength; }
    void addPiece(const QString &piece, bool endsLine) override;
    void finish() override;

    static constexpr qsizetype kPieceLength = 1 << 16;

private:
    void follow(QStringView text);
    // Parses an item's text: by the scanner first (unless it failed on this text already), else
    // by Qt's parser.
    void closeItem(QStringView json, bool tryScanner);
    void addRecord(const LiteratureRecord &record);

    MessagePort &m_messages;
    CslJsonScanner m_scanner;
    qint64 m_lineNumber = 0;
    qint64 m_itemLine = 0;
    QString m_item;
    int m_depth = 0;      // brackets and braces open around the current character
    int m_itemDepth = -1; // the depth at which the current item began, -1 outside items
    bool m_inString = false;
    bool m_escape = false;
    bool m_lineStarts = true; // the next piece begins a line
};

} // namespace zitavo
