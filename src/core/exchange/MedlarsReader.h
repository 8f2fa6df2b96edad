#pragma once

#include "exchange/ImportReader.h"

namespace zitavo {

class MessagePort;

// Reads one reference in the MEDLARS layout ("TI  - " and the like); the whole file is one
// record. Authors and keywords are collected, the other tags replace; an abstract goes on
// over the lines that begin with six blanks. Without authors the file is not MEDLARS.
class MedlarsReader : public ImportReader {
public:
    MedlarsReader(RecordSink &sink, MessagePort &messages);
    void addLine(const QString &line) override;
    void finish() override;

private:
    void testTags(const QString &line);

    MessagePort &m_messages;
    QString m_authors;  // each value behind ", "
    QString m_keywords; // each value behind ", "
    bool m_inAbstract = false;
};

} // namespace zitavo
