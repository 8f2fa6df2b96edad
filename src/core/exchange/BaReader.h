#pragma once

#include "exchange/ImportReader.h"

namespace zitavo {

class MessagePort;

// Reads the Biological Abstracts layout: a "TI:" line begins each record; "AU:", "AB:",
// "DE:", "SO:" and "PY:" fill it. The last record stays in the form.
class BaReader : public ImportReader {
public:
    BaReader(RecordSink &sink, MessagePort &messages);
    void addLine(const QString &line) override;
    void finish() override;

private:
    MessagePort &m_messages;
};

} // namespace zitavo
