// The journal-style commands of the batch tool: styles, bibliography, the --style form of
// cite, and csl-fixture for the CSL processor test suite.
#include "cli/Cli.h"

#include "library/RecordStore.h"
#include "output/JournalStyle.h"
#include "styles/CslFixture.h"
#include "styles/CslStyleCatalog.h"

#include <algorithm>

namespace zitavo {

// Shared by "cite --style" and "bibliography"; the command word chooses the kind of output at the
// end and names the command in usage errors. Both callers make sure that --style is present and
// that there is one positional argument.
int cli::journalStyleOutput(const QString &command, const CliArgs &a)
{
    const QString formatName =
        a.has(QStringLiteral("--output-format")) ? a.value(QStringLiteral("--output-format")) : QStringLiteral("text");
    CslWriter::Format format = CslWriter::Text;
    // Checked before the style and the library are loaded, so a mistyped format is reported at
    // once. The last branch only has to refuse unknown words, as format already starts as Text.
    if (formatName == u"html")
        format = CslWriter::Html;
    else if (formatName == u"rtf")
        format = CslWriter::Rtf;
    else if (formatName != u"text")
        return usageError(command, QStringLiteral("--output-format is text, html or rtf"));
    QString error;
    const auto style =
        JournalStyle::load(a.value(QStringLiteral("--style")), a.value(QStringLiteral("--locale")), &error);
    if (!style)
        return fail(error);
    const QString path = a.positional().at(0);
    RecordStore store;
    if (!openLibrary(store, path, a))
        return CliFailed;
    // The records are collected first because the style is given all of them in one call: a CSL
    // style may sort, number or disambiguate entries across the whole set. Memory therefore grows
    // with the number of records, unlike in the template form of cite.
    std::vector<LiteratureRecord> records;
    const bool ok = store.scanRecords([&](qsizetype, const LiteratureRecord &record) {
        // the blank record a new library starts with cites as nothing
        if (std::any_of(record.fields.begin(), record.fields.end(),
                        [](const QString &f) { return !f.trimmed().isEmpty(); }))
            records.push_back(record);
        return true;
    });
    // Nothing has been printed at this point, so a failed read gives no partial output.
    if (!ok)
        return fail(QStringLiteral("%1: reading failed: %2").arg(path, store.database().errorMessage()));
    if (command == u"bibliography") {
        printOut(style->bibliography(records, format));
    } else {
        QString out;
        // One line end per citation. Skipped blank records leave no empty line, so line numbers
        // need not match the places of the records in the library.
        for (const QString &c : style->citations(records, format))
            out += c + u'\n';
        printOut(out);
    }
    return CliOk;
}

namespace {

// Takes no positional argument and opens no library; it lists what the catalog returns for the
// search text.
int stylesCommand(const QStringList &args)
{
    CliArgs a;
    if (const int rc = cli::parseArgs(QStringLiteral("styles"), args, {QStringLiteral("--search")}, {}, 0, 0, a);
        rc >= 0)
        return rc;
    QString out;
    for (const CslStyleCatalog::Entry &e : CslStyleCatalog::list(a.value(QStringLiteral("--search"))))
        out += e.id + u'\t' + e.title + u'\n';
    cli::printOut(out);
    return CliOk;
}

int bibliographyCommand(const QStringList &args)
{
    CliArgs a;
    const QStringList options{QStringLiteral("--style"), QStringLiteral("--locale"), QStringLiteral("--where"),
                              QStringLiteral("--output-format")};
    if (const int rc = cli::parseArgs(QStringLiteral("bibliography"), args, options, {}, 1, 1, a); rc >= 0)
        return rc;
    // Has to be tested here, since journalStyleOutput doesn't test for it; cite goes there only
    // when the option is present.
    if (!a.has(QStringLiteral("--style")))
        return cli::usageError(QStringLiteral("bibliography"), QStringLiteral("--style STYLE is missing"));
    return cli::journalStyleOutput(QStringLiteral("bibliography"), a);
}

// Loads the fixture and then runs it; run is reached only after a load that succeeded.
int cslFixtureCommand(const QStringList &args)
{
    CliArgs a;
    if (const int rc = cli::parseArgs(QStringLiteral("csl-fixture"), args, {}, {}, 1, 1, a); rc >= 0)
        return rc;
    const QString path = a.positional().at(0);
    CslFixture fixture;
    QString error;
    // Names the file exactly once. For the path a.json, the error "a.json: bad" stays as it is,
    // while "bad" becomes "a.json: bad".
    if (!fixture.load(path, &error))
        return cli::fail(error.startsWith(path) ? error : path + QStringLiteral(": ") + error);
    QString result;
    if (!fixture.run(&result, &error))
        return cli::fail(error);
    cli::printOut(result + u'\n');
    return CliOk;
}

const CliRegistrar stylesRegistrar({QStringLiteral("styles"), QStringLiteral("styles [--search TEXT]"),
                                    QStringLiteral("lists the installed journal styles: ID, tab, title"),
                                    stylesCommand});
const CliRegistrar bibliographyRegistrar(
    {QStringLiteral("bibliography"),
     QStringLiteral("bibliography LIB --style STYLE [--locale L] [--where CRITERIA] [--output-format text|html|rtf]"),
     QStringLiteral("prints the bibliography of the records in a journal style"), bibliographyCommand});
const CliRegistrar fixtureRegistrar({QStringLiteral("csl-fixture"), QStringLiteral("csl-fixture FILE"),
                                     QStringLiteral("renders one fixture of the CSL processor test suite"),
                                     cslFixtureCommand});

} // namespace
} // namespace zitavo
