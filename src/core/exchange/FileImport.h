#pragma once

#include "exchange/ExchangeFormat.h"
#include "exchange/FieldTags.h"
#include "exchange/ImportReader.h"
#include "exchange/LineMapping.h"

#include <memory>

namespace zitavo {

class FeedbackPort;
class MessagePort;

// What the user chose for the imports that need it: the line mapping of the plain ASCII
// import and the tags and source mode of the field-format import.
struct ImportOptions {
    LineMapping mapping;
    FieldTags tags;
    // The file's encoding by name (any that the text decoder knows, such as "GBK" or
    // "ISO-8859-2"); empty for the rule of every text file (UTF-8 when valid, else Windows-1252).
    QString encoding;
};

// Imports one file: opens it (encoding found, any line ends), feeds its lines to the reader of
// the format one at a time and shows the closing messages. Shared by the desktop program and
// the batch tool; the sink decides how the records are stored.
class FileImport {
public:
    // NothingFound: a file of a many-reference format held none (said in a message).
    enum class Result { Done, Refused, CannotOpen, ReadFailed, NothingFound };

    static Result run(ImportFormat format, const QString &path, const ImportOptions &options, RecordSink &sink,
                      MessagePort &messages, FeedbackPort &feedback);
    static std::unique_ptr<ImportReader> makeReader(ImportFormat format, const ImportOptions &options, RecordSink &sink,
                                                    MessagePort &messages, FeedbackPort &feedback);
};

} // namespace zitavo
