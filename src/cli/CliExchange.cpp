// The exchange commands of the batch tool: import and export in every file format.
#include "cli/Cli.h"

#include "exchange/BatchImportSink.h"
#include "exchange/ExchangeFormat.h"
#include "exchange/FileExport.h"
#include "base/TextFile.h"
#include "exchange/FileImport.h"
#include "library/RecordStore.h"

#include <array>

namespace zitavo {
namespace {

// The options of the nine tags, in the order of the tag boxes of the field-format panel.
const std::array<QString, FieldTags::kBoxCount> kTagOptions{
    QStringLiteral("--tag-title"),   QStringLiteral("--tag-author"),   QStringLiteral("--tag-source"),
    QStringLiteral("--tag-issue"),   QStringLiteral("--tag-year"),     QStringLiteral("--tag-page"),
    QStringLiteral("--tag-storage"), QStringLiteral("--tag-keywords"), QStringLiteral("--tag-abstract")};

// Messages of the import go to standard error with the desktop program's words; a file that
// cannot be opened or read ends with exit status 1, the records read before a failure kept.
int importCommand(const QStringList &args)
{
    // The tag options are declared for each format, though only one takes them; a misplaced one
    // then gets the more exact message further down instead of "unknown option".
    QStringList valueOptions{QStringLiteral("--mode"), QStringLiteral("--mapping"), QStringLiteral("--encoding")};
    for (const QString &option : kTagOptions)
        valueOptions.append(option);
    CliArgs a;
    if (const int rc = cli::parseArgs(QStringLiteral("import"), args, valueOptions, {}, 3, 3, a); rc >= 0)
        return rc;
    const QString formatName = a.positional().at(0);
    const QString library = a.positional().at(1);
    const QString file = a.positional().at(2);
    ImportFormat format;
    if (!ExchangeFormat::importFormatFromName(formatName, format))
        return cli::usageError(
            QStringLiteral("import"),
            QStringLiteral("unknown format \"%1\" (%2)").arg(formatName, ExchangeFormat::importNames()));
    ImportOptions options;
    options.encoding = a.value(QStringLiteral("--encoding"));
    // Options are checked in full before the library is opened, so a usage error leaves with code
    // 2 and the library untouched.
    if (!TextLineReader::knowsEncoding(options.encoding))
        return cli::usageError(QStringLiteral("import"),
                               QStringLiteral("--encoding: \"%1\" is not a known encoding").arg(options.encoding));
    // The mapping is tied to the ascii format in both directions: required there, refused
    // elsewhere, so that it is never silently ignored.
    if (format == ImportFormat::Ascii) {
        if (!a.has(QStringLiteral("--mapping")))
            return cli::usageError(QStringLiteral("import"), QStringLiteral("ascii needs --mapping"));
        QString error;
        // split() keeps empty parts, so positions count: "Title,,Year" hands over three names, the
        // second one empty.
        if (!LineMapping::fromNames(a.value(QStringLiteral("--mapping")).split(u','), options.mapping, &error))
            return cli::usageError(QStringLiteral("import"), QStringLiteral("--mapping: %1").arg(error));
    } else if (a.has(QStringLiteral("--mapping"))) {
        return cli::usageError(QStringLiteral("import"), QStringLiteral("--mapping belongs to the ascii format"));
    }
    if (format == ImportFormat::FieldFormat) {
        // Tests has() rather than the value, so a tag that was not given keeps its default, while
        // "--tag-title=" sets an empty one. The index ties kTagOptions to the tags array; both
        // must keep the same order.
        for (int box = 0; box < FieldTags::kBoxCount; ++box)
            if (a.has(kTagOptions[size_t(box)]))
                options.tags.tags[size_t(box)] = a.value(kTagOptions[size_t(box)]);
        const QString mode = a.value(QStringLiteral("--mode"));
        // A missing or empty --mode means medline.
        if (mode.isEmpty() || mode == QLatin1String("medline"))
            options.tags.mode = SourceMode::MedlineLike;
        else if (mode == QLatin1String("ba"))
            options.tags.mode = SourceMode::BaLike;
        else if (mode == QLatin1String("extra"))
            options.tags.mode = SourceMode::ExtraFields;
        else
            return cli::usageError(QStringLiteral("import"),
                                   QStringLiteral("--mode is medline, ba or extra, not \"%1\"").arg(mode));
    } else {
        // One stray option is enough to refuse the command, because the other formats would not
        // use it.
        bool tagged = a.has(QStringLiteral("--mode"));
        for (const QString &option : kTagOptions)
            tagged = tagged || a.has(option);
        if (tagged)
            return cli::usageError(QStringLiteral("import"),
                                   QStringLiteral("--mode and --tag-... belong to the fields format"));
    }

    RecordStore store;
    if (!cli::openLibrary(store, library))
        return CliFailed;
    // Whether the library can be written is known only once it is bound; this stops before the
    // import file is read.
    if (store.isReadOnly())
        return cli::fail(QStringLiteral("%1: the library is read-only.").arg(library));
    BatchPort port;
    // The sink stores the records in the bound library and keeps the count and the first-hand
    // error text, both of which are read after the run.
    BatchImportSink sink(store);
    const FileImport::Result result = FileImport::run(format, file, options, sink, port, port);
    // Printed before the outcome is looked at, so a caller learns how many records were stored
    // even when the import ends in a failure.
    cli::printOut(QString::number(sink.storedCount()) + QLatin1Char('\n'));
    // A storing error goes first, since it has a reason to report; the result alone would give
    // nothing but the exit code.
    if (!sink.error().isEmpty())
        return cli::fail(QStringLiteral("%1: storing failed after %2 records: %3")
                             .arg(library)
                             .arg(sink.storedCount())
                             .arg(sink.error()));
    // The cases are listed without a default, so a compiler can warn when a new result is added. A
    // file in which nothing was found counts as a failure too, with exit code 1.
    switch (result) {
    case FileImport::Result::Done:
        return CliOk;
    case FileImport::Result::Refused:
    case FileImport::Result::CannotOpen:
    case FileImport::Result::ReadFailed:
    case FileImport::Result::NothingFound:
        break;
    }
    return CliFailed;
}

int exportCommand(const QStringList &args)
{
    CliArgs a;
    if (const int rc = cli::parseArgs(QStringLiteral("export"), args, {QStringLiteral("--where")}, {}, 3, 3, a);
        rc >= 0)
        return rc;
    const QString formatName = a.positional().at(0);
    const QString library = a.positional().at(1);
    const QString file = a.positional().at(2);
    ExportFormat format;
    if (!ExchangeFormat::exportFormatFromName(formatName, format))
        return cli::usageError(
            QStringLiteral("export"),
            QStringLiteral("unknown format \"%1\" (%2)").arg(formatName, ExchangeFormat::exportNames()));
    RecordStore store;
    // Passes the arguments on, so --where narrows the records that the scan below delivers.
    if (!cli::openLibrary(store, library, a))
        return CliFailed;
    BatchPort port;
    cli::Progress progress(100);
    // Carries the scan's result out of the callback, whose own return value is not used for it. It
    // starts as true so that a run that ends before asking for records is not reported as a read
    // failure.
    bool readOk = true;
    const bool written = FileExport::run(
        format, file,
        [&](const FileExport::RecordVisitor &visit) {
            readOk = store.scanRecords([&](qsizetype index, const LiteratureRecord &record) {
                visit(record);
                // The bar runs to 100, and progressAt() turns the position in the scan into that
                // scale.
                progress.update(store.progressAt(index, record.pnum));
                return true;
            });
        },
        port, port);
    // Looked at before the writing result: a scan that breaks off leaves the file incomplete even
    // if what arrived was written well.
    if (!readOk)
        return cli::fail(QStringLiteral("%1: reading failed: %2").arg(library, store.database().errorMessage()));
    // No message is added here; a failed write shows only in the exit code at this point.
    return written ? CliOk : CliFailed;
}

// The run function declares the tag options from kTagOptions, while this usage text is written by
// hand, so a new option or format has to be added here as well.
const CliRegistrar importer{
    {QStringLiteral("import"),
     QStringLiteral("import FORMAT LIB FILE [--encoding NAME] [--mapping F,...] [--mode medline|ba|extra] "
                    "[--tag-title T ...]"),
     QStringLiteral("imports a file (medline, medlars, ba, www, fields, ascii, pubmed, ris, bibtex, csljson, "
                    "endnote, wos) read in the named encoding (GBK, Shift_JIS, ISO-8859-2, UTF-16...; by default "
                    "UTF-8 when valid, else Windows-1252); prints the number of records stored"),
     importCommand}};
// The name must match the one used in exportCommand(), because help and usage errors find this
// entry by it.
const CliRegistrar exporter{{QStringLiteral("export"), QStringLiteral("export FORMAT LIB FILE [--where CRITERIA]"),
                             QStringLiteral("writes the records (or those matching the criteria) to a file (ascii, "
                                            "medline, ris, bibtex, csljson)"),
                             exportCommand}};

} // namespace
} // namespace zitavo
