/*
 * Exports records by opening the target file, letting a format's writer turn each record into
 * text, and committing the file at the end. The caller's walk drives the middle part and pushes
 * one record at a time into a shared text buffer, which is written out whenever it is large
 * enough. A failed open or commit shows a message and returns false.
 */
#include "exchange/FileExport.h"

#include "exchange/AsciiExport.h"
#include "exchange/BibtexExport.h"
#include "exchange/CslJsonExport.h"
#include "exchange/ExchangeMessages.h"
#include "exchange/MedlineExport.h"
#include "exchange/RisExport.h"
#include "base/TextFile.h"
#include "base/UserPort.h"

namespace zitavo {

namespace M = ExchangeMessages;

std::unique_ptr<ExportWriter> FileExport::makeWriter(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Ascii:
        return std::make_unique<AsciiExport>();
    case ExportFormat::MedlineLike:
        return std::make_unique<MedlineExport>();
    case ExportFormat::Ris:
        return std::make_unique<RisExport>();
    case ExportFormat::BibTex:
        return std::make_unique<BibtexExport>();
    case ExportFormat::CslJson:
        return std::make_unique<CslJsonExport>();
    }
    // Reached only by a value outside the enumeration. run() uses the writer without a null check,
    // so a new format needs its case here, and its encoding policy there.
    return nullptr;
}

bool FileExport::run(ExportFormat format, const QString &path, const RecordWalk &walk, MessagePort &messages,
                     FeedbackPort &feedback)
{
    // Other programs expect RIS, BibTeX and CSL-JSON in UTF-8 without a byte-order mark.
    const auto policy =
        (format == ExportFormat::Ris || format == ExportFormat::BibTex || format == ExportFormat::CslJson)
            ? TextFileWriter::Policy::Utf8NoBom
            : TextFileWriter::Policy::Automatic;
    TextFileWriter file(path, policy);
    if (!file.open()) {
        messages.message(M::cannotWrite.arg(file.errorString()), M::errorTitle, Buttons::Ok);
        return false;
    }
    feedback.processEvents();
    const std::unique_ptr<ExportWriter> writer = makeWriter(format);
    QStringList lines;
    QString chunk;
    // The lines gather into chunks of some ten thousand characters: each write checks and
    // encodes its text, and a write per record would cost more than the text itself.
    constexpr qsizetype kChunk = 1 << 14;
    // The buffer passes the limit by up to one record before it is written. With 16383 characters
    // waiting, a record of 5000 makes 21383, which still fits the 32768 reserved.
    chunk.reserve(2 * kChunk);
    auto flush = [&](bool all) {
        for (const QString &line : std::as_const(lines)) {
            chunk += line;
            chunk += u"\r\n";
        }
        lines.clear();
        if (all || chunk.size() >= kChunk) {
            file.write(chunk);
            // Resizing to zero keeps the allocated memory for the next chunk, where clear() would
            // give it up.
            chunk.resize(0);
        }
    };
    writer->headLines(lines);
    // Moves the head lines into the chunk before the walk starts. Records bypass the list and go
    // straight to the chunk, so head lines still waiting in the list would end up behind them.
    flush(false);
    walk([&](const LiteratureRecord &record) {
        writer->appendRecord(record, chunk);
        if (chunk.size() >= kChunk) {
            file.write(chunk);
            chunk.resize(0);
        }
    });
    writer->tailLines(lines);
    // Writes whatever is left, even when it is below the chunk size.
    flush(true);
    // After the open, this is the one place where a write failure is looked for, so success may be
    // reported only after it.
    if (!file.commit()) {
        messages.message(M::cannotWrite.arg(file.errorString()), M::errorTitle, Buttons::Ok);
        return false;
    }
    return true;
}

} // namespace zitavo
