// The citation command of the batch tool: cite.
#include "cli/Cli.h"

#include "library/RecordStore.h"
#include "output/CitationFormatter.h"
#include "output/FormatFile.h"
#include "output/FormatFileLocation.h"
#include "output/FormatLibrary.h"

#include <QFileInfo>

#include <cstdio>

namespace zitavo {
namespace {

// The formats of --format-file F, or of the usual format file (its defaults when it is missing).
bool loadFormats(const CliArgs &a, FormatLibrary &formats, QString &source, QString *error)
{
    // Source is filled in here too, although no file was named, so that the caller's "no format
    // named" message can say which file was searched. This branch returns true in every case.
    if (!a.has(QStringLiteral("--format-file"))) {
        BatchPort port;
        source = FormatFileLocation::filePath();
        formats.loadFromDefaultLocation(port);
        return true;
    }
    source = a.value(QStringLiteral("--format-file"));
    // Tested before the read, so a missing path or a folder gets its own message and the one below
    // is left for files that exist but can't be read.
    if (!QFileInfo(source).isFile()) {
        *error = QStringLiteral("%1: the format file does not exist.").arg(source);
        return false;
    }
    FormatFileContent content;
    QString reason;
    if (!FormatFile::read(source, content, &reason)) {
        *error = QStringLiteral("%1: the format file can't be read: %2").arg(source, reason);
        return false;
    }
    // Reached only after a complete read; on the two failures above, formats stays as the caller
    // passed it.
    formats.setContent(content);
    return true;
}

// Settles the template first and opens the library second, so a wrong option or format name is
// reported before any record is read. Then it formats the records one by one during the scan,
// without keeping them.
int citeCommand(const QStringList &args)
{
    CliArgs a;
    const QStringList options{QStringLiteral("--format"),       QStringLiteral("--template"),
                              QStringLiteral("--where"),        QStringLiteral("--format-file"),
                              QStringLiteral("--style"),        QStringLiteral("--locale"),
                              QStringLiteral("--output-format")};
    // A result of 0 or more is an exit code to return at once; a negative one means go on. The 1,
    // 1 asks for exactly one positional argument, which the at(0) below relies on.
    if (const int rc = cli::parseArgs(QStringLiteral("cite"), args, options, {}, 1, 1, a); rc >= 0)
        return rc;
    if (a.has(QStringLiteral("--style"))) {
        if (a.has(QStringLiteral("--format")) || a.has(QStringLiteral("--template")))
            return cli::usageError(QStringLiteral("cite"),
                                   QStringLiteral("give either --style or --format/--template"));
        return cli::journalStyleOutput(QStringLiteral("cite"), a);
    }
    const bool byName = a.has(QStringLiteral("--format"));
    // Equal answers are the two wrong cases: both options given (true == true) or neither (false
    // == false).
    if (byName == a.has(QStringLiteral("--template")))
        return cli::usageError(QStringLiteral("cite"), QStringLiteral("give either --format NAME or --template T"));

    QString templ = a.value(QStringLiteral("--template"));
    if (byName) {
        FormatLibrary formats;
        QString source;
        QString error;
        if (!loadFormats(a, formats, source, &error))
            return cli::fail(error);
        const QString name = a.value(QStringLiteral("--format"));
        const int index = formats.indexOfName(name);
        if (index < 0)
            return cli::fail(QStringLiteral("%1: there is no format named \"%2\".").arg(source, name));
        // The index is only the place in the entry list; the template is looked up by the slot
        // which that entry carries.
        templ = formats.formatTemplates().value(formats.entries().at(index).slot);
    }

    const QString path = a.positional().at(0);
    RecordStore store;
    if (!cli::openLibrary(store, path, a))
        return CliFailed;
    QByteArray out;
    cli::Progress progress(100);
    const bool ok = store.scanRecords([&](qsizetype index, const LiteratureRecord &record) {
        out += CitationFormatter::formatCitation(templ, record).toUtf8();
        out += '\n';
        // Keeps the buffer near 1 MiB however large the library is. With 1,048,500 bytes held, a
        // line of 100 more makes 1,048,600, which is above 1,048,576, so all of it is written and
        // the buffer starts again empty.
        if (out.size() > (1 << 20)) {
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
            out.clear();
        }
        progress.update(store.progressAt(index, record.pnum));
        return true;
    });
    // Writes what the last flush left over. It stands before the test of ok, so the citations made
    // before a failed read are still printed.
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    if (!ok)
        return cli::fail(QStringLiteral("%1: reading failed: %2").arg(path, store.database().errorMessage()));
    return CliOk;
}

// Ties the word "cite" to citeCommand; main looks commands up in the registry and names none of
// them itself.
const CliRegistrar cite{
    {QStringLiteral("cite"),
     QStringLiteral(
         "cite LIB (--format NAME | --template T | --style STYLE [--locale L] [--output-format text|html|rtf]) "
         "[--where CRITERIA] [--format-file F]"),
     QStringLiteral("prints the citation of each record (or of those matching the criteria), "
                    "made with a format of the format file or with a template"),
     citeCommand}};

} // namespace
} // namespace zitavo
