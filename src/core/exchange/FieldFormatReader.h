#pragma once

#include "exchange/FieldTags.h"
#include "exchange/ImportReader.h"

namespace zitavo {

class FeedbackPort;
class MessagePort;

// Reads a tagged file whose nine tags the user states. The title tag begins each record; a
// line is tested against every tag in a fixed order, so one line can fill several fields.
// A failing step of a source split beeps and reports; the last record stays in the form.
class FieldFormatReader : public ImportReader {
public:
    FieldFormatReader(const FieldTags &tags, RecordSink &sink, MessagePort &messages, FeedbackPort &feedback);
    void addLine(const QString &line) override;
    void finish() override;

private:
    bool matches(const QString &line, FieldTags::Box box) const { return line.startsWith(m_tags.tags[box]); }
    QString valueOf(const QString &line, FieldTags::Box box) const;
    void reportFailures(int failures);

    FieldTags m_tags;
    MessagePort &m_messages;
    FeedbackPort &m_feedback;
};

} // namespace zitavo
