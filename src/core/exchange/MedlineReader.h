#pragma once

#include "exchange/ImportReader.h"

namespace zitavo {

class MessagePort;

// Reads the MEDLINE layout: a "TI:" line begins each record; "AU:", "AB:", the keyword
// tags "MESH:", "MIME:", "MJME:" and "SO:" fill it. The last record stays in the form.
class MedlineReader : public ImportReader {
public:
    MedlineReader(RecordSink &sink, MessagePort &messages);
    void addLine(const QString &line) override;
    void finish() override;

private:
    MessagePort &m_messages;
};

} // namespace zitavo
