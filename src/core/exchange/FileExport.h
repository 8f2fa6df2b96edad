#pragma once

#include "exchange/ExchangeFormat.h"
#include "exchange/ExportWriter.h"

#include <functional>
#include <memory>

namespace zitavo {

class FeedbackPort;
class MessagePort;

// Writes records to an export file as a safe replacement: the old file stays as it was unless
// the new one was written completely. The records come one at a time from a walk that the
// caller runs (the bound record set in its order), so the export never holds more than one.
class FileExport {
public:
    using RecordVisitor = std::function<void(const LiteratureRecord &record)>;
    // Calls the visitor for each record in order.
    using RecordWalk = std::function<void(const RecordVisitor &visit)>;

    // False with a message naming the file when it cannot be written.
    static bool run(ExportFormat format, const QString &path, const RecordWalk &walk, MessagePort &messages,
                    FeedbackPort &feedback);
    static std::unique_ptr<ExportWriter> makeWriter(ExportFormat format);
};

} // namespace zitavo
