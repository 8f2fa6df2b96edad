/*
 * Runs an import from the checks on the user's choices to the closing message. Lines go from the
 * file to the reader of the format, which hands finished records to a counting wrapper around the
 * caller's sink. The wrapper's count later decides whether a file held any reference at all. Once
 * the file is open, the sink is told that reading started, and later that it ended, whether or not
 * reading failed. Each outcome has its own Result value.
 */
#include "exchange/FileImport.h"

#include "base/BusyScope.h"
#include "exchange/AsciiReader.h"
#include "exchange/BaReader.h"
#include "exchange/BibtexReader.h"
#include "exchange/CslJsonReader.h"
#include "exchange/EndNoteXmlReader.h"
#include "exchange/ExchangeMessages.h"
#include "exchange/FieldFormatReader.h"
#include "exchange/MedlarsReader.h"
#include "exchange/MedlineReader.h"
#include "exchange/PubmedReader.h"
#include "exchange/RisReader.h"
#include "exchange/WwwReader.h"
#include "exchange/WosReader.h"
#include "base/TextFile.h"
#include "base/UserPort.h"

#include <QDir>
#include <QElapsedTimer>

namespace zitavo {

namespace M = ExchangeMessages;

namespace {
// Pending events are run about this often while lines are read, not once per line: a
// million lines must not cost a million event passes.
constexpr qint64 kEventInterval = 20;

// Counts the records a reader hands over and passes everything on.
class CountingSink : public RecordSink {
public:
    // Holds the sink by reference, so the inner sink must outlive this object.
    explicit CountingSink(RecordSink &inner) : m_inner(inner) {}
    void readingStarted() override { m_inner.readingStarted(); }
    void addRecord(const LiteratureRecord &record) override
    {
        ++m_count;
        m_inner.addRecord(record);
    }
    void leaveInForm(const LiteratureRecord &record, bool hasLines) override
    {
        // A record left in the form counts like an added one. Otherwise a file whose only record
        // stays in the form would be reported as holding none.
        ++m_count;
        m_inner.leaveInForm(record, hasLines);
    }
    // Passed on without touching m_count: titles counted are not records handed over.
    void titleCounted(qint64 count) override { m_inner.titleCounted(count); }
    void readingEnded() override { m_inner.readingEnded(); }
    qint64 count() const { return m_count; }

private:
    RecordSink &m_inner;
    qint64 m_count = 0;
};
} // namespace

// Only the ASCII and field-format readers take anything from the options. The sink and the ports
// are passed by reference and must outlive the reader.
std::unique_ptr<ImportReader> FileImport::makeReader(ImportFormat format, const ImportOptions &options,
                                                     RecordSink &sink, MessagePort &messages, FeedbackPort &feedback)
{
    switch (format) {
    case ImportFormat::Ascii:
        return std::make_unique<AsciiReader>(options.mapping, sink);
    case ImportFormat::FieldFormat:
        return std::make_unique<FieldFormatReader>(options.tags, sink, messages, feedback);
    case ImportFormat::Medline:
        return std::make_unique<MedlineReader>(sink, messages);
    case ImportFormat::BiologicalAbstracts:
        return std::make_unique<BaReader>(sink, messages);
    case ImportFormat::Medlars:
        return std::make_unique<MedlarsReader>(sink, messages);
    case ImportFormat::Www:
        return std::make_unique<WwwReader>(sink, messages);
    case ImportFormat::PubMed:
        return std::make_unique<PubmedReader>(sink);
    case ImportFormat::Ris:
        return std::make_unique<RisReader>(sink);
    case ImportFormat::BibTex:
        return std::make_unique<BibtexReader>(sink, messages);
    case ImportFormat::CslJson:
        return std::make_unique<CslJsonReader>(sink, messages);
    case ImportFormat::EndNoteXml:
        return std::make_unique<EndNoteXmlReader>(sink, messages);
    case ImportFormat::WebOfScience:
        return std::make_unique<WosReader>(sink);
    }
    // Reached only by a value outside the enumeration. run() uses the result unchecked, so each
    // new format needs a case above.
    return nullptr;
}

FileImport::Result FileImport::run(ImportFormat format, const QString &path, const ImportOptions &options,
                                   RecordSink &target, MessagePort &messages, FeedbackPort &feedback)
{
    // Declared ahead of the reader that refers to it, so it is destroyed after the reader.
    CountingSink sink(target);
    // With no line per block the file would never be consumed.
    if (format == ImportFormat::Ascii && options.mapping.isEmpty()) {
        messages.message(M::emptyMapping, programTitle, Buttons::Ok);
        return Result::Refused;
    }
    TextLineReader lines;
    // Tested before the open, so that a mistyped name is reported as an unknown encoding and not
    // as a file that cannot be opened. An empty name skips the test because it selects the default
    // rule.
    if (!options.encoding.isEmpty() && !TextLineReader::knowsEncoding(options.encoding)) {
        messages.message(M::unknownEncoding.arg(options.encoding), M::errorTitle, Buttons::Ok);
        return Result::Refused;
    }
    if (!lines.open(path, options.encoding)) {
        messages.message(M::cannotOpen.arg(lines.errorString()), M::errorTitle, Buttons::Ok);
        return Result::CannotOpen;
    }
    const std::unique_ptr<ImportReader> reader = makeReader(format, options, sink, messages, feedback);
    BusyScope busy(feedback);
    feedback.processEvents();
    // Sent only once the file is open, so a refused import or a failed open never reaches the
    // sink.
    sink.readingStarted();
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    QString line;
    // Asked once and kept for the whole file. A positive length makes the reader receive pieces,
    // with lineEnded telling whether a piece completes its line; otherwise it receives whole lines
    // through addLine.
    const qsizetype pieceLength = reader->pieceLength();
    bool lineEnded = true;
    while (lines.readPiece(line, pieceLength, lineEnded)) {
        if (pieceLength > 0)
            reader->addPiece(line, lineEnded);
        else
            reader->addLine(line);
        if (sinceEvents.elapsed() >= kEventInterval) {
            feedback.processEvents();
            // Restarted after the events have run, so the time they take does not count towards
            // the next 20 milliseconds.
            sinceEvents.restart();
        }
    }
    // The loop stops both at the end of the file and on a failure; only this test tells them
    // apart. The failure path skips finish(), which would pass on a record that may be incomplete.
    if (lines.failed()) {
        // The records handed over before the failure stay; the one being read is dropped.
        sink.readingEnded();
        if (format == ImportFormat::Ascii)
            messages.message(M::readError, M::readErrorTitle, Buttons::Ok);
        else
            messages.message(M::cannotRead.arg(lines.errorString()), M::errorTitle, Buttons::Ok);
        return Result::ReadFailed;
    }
    // Must come before readingEnded() and the count below, since a reader may hand over its last
    // record only here, as FieldFormatReader does.
    reader->finish();
    sink.readingEnded();
    // Ends the busy state before the closing messages, which wait for the user.
    busy.release();
    // Applies only to formats that must hold a reference. For the others, a file without records
    // still ends as Done.
    if (ExchangeFormat::needsReferences(format) && sink.count() == 0) {
        messages.message(M::noReference.arg(ExchangeFormat::displayName(format), QDir::toNativeSeparators(path)),
                         programTitle, Buttons::Ok);
        return Result::NothingFound;
    }
    // Reached only by a completed import, so the note never follows a failed read or the message
    // that nothing was found.
    if (ExchangeFormat::asksRegisterRefresh(format))
        messages.message(M::refreshRegisters, programTitle, Buttons::Ok);
    return Result::Done;
}

} // namespace zitavo
