// The search commands of the batch tool: criteria, search, replace.
#include "cli/Cli.h"

#include "base/StatusModel.h"
#include "library/RecordEditor.h"
#include "library/RecordStore.h"
#include "output/CitationFormatter.h"
#include "output/FormatLibrary.h"
#include "registers/Registers.h"
#include "search/SearchController.h"
#include "search/SearchCriteriaBuilder.h"
#include "search/SearchMessages.h"

#include <QFileInfo>

namespace zitavo {
namespace {

// "--fields F,..." in the field list's order; an empty list is the search window's message.
bool chosenFields(const QString &command, const CliArgs &a, QStringList &fields, int &exitCode)
{
    // On false, exitCode holds what the caller must return; on true it is left alone. A list that
    // can't be parsed is a usage error, while a list that parses to no field is an ordinary
    // failure.
    QString error;
    if (!cli::parseFields(a.value(QStringLiteral("--fields")), fields, &error)) {
        exitCode = cli::usageError(command, error);
        return false;
    }
    if (fields.isEmpty()) {
        exitCode = cli::fail(SearchMessages::noFieldChosen);
        return false;
    }
    return true;
}

// A search or replace over a bound library, set up as the search window would be.
struct SearchSession {
    // The order of the members matters: C++ constructs them as declared, and editor takes store,
    // status and port, while search takes editor as well. Moving one up would hand an object that
    // isn't constructed yet to another's constructor.
    BatchPort port;
    StatusModel status;
    RecordStore store;
    RecordEditor editor{store, status, port};
    SearchController search{store, editor, status, port};
    cli::Progress progress{100};

    // Sets only the window state and the progress display; the caller opens the library in store
    // afterwards and starts the run itself.
    SearchSession(const QStringList &fields, bool exact, const QString &text)
    {
        SearchWindowState &window = search.window();
        window.setSelectedFields(fields);
        // The command line asks for exact and the window holds the opposite, so --exact gives
        // inclusive = false and leaving it out gives true.
        window.setInclusive(!exact);
        window.setSearchText(text);
        // The lambda keeps this, so a session has to stay at the address where it was constructed.
        QObject::connect(&status, &StatusModel::progressChanged, [this](int percent) { progress.update(percent); });
    }
};

// Needs no library: it turns the field list and the text into criteria and prints them, with the
// same reversal of --exact as in SearchSession.
int criteriaCommand(const QStringList &args)
{
    CliArgs a;
    if (const int rc = cli::parseArgs(QStringLiteral("criteria"), args, {QStringLiteral("--fields")},
                                      {QStringLiteral("--exact")}, 1, 1, a);
        rc >= 0)
        return rc;
    QStringList fields;
    int rc = CliOk;
    if (!chosenFields(QStringLiteral("criteria"), a, fields, rc))
        return rc;
    cli::printOut(buildSearchCriteria(fields, !a.has(QStringLiteral("--exact")), a.positional().at(0)) +
                  QLatin1Char('\n'));
    return CliOk;
}

// The template of --template T, of --format NAME, or the one selected at start-up.
bool citationTemplate(const CliArgs &a, QString &templ, int &exitCode)
{
    // Unlike cite, search accepts neither option and then uses the active template. Only giving
    // both is refused.
    const bool byName = a.has(QStringLiteral("--format"));
    if (byName && a.has(QStringLiteral("--template"))) {
        exitCode =
            cli::usageError(QStringLiteral("search"), QStringLiteral("give --format NAME or --template T, not both"));
        return false;
    }
    // Returns before the formats are loaded, so a template given directly doesn't depend on the
    // format file.
    if (a.has(QStringLiteral("--template"))) {
        templ = a.value(QStringLiteral("--template"));
        return true;
    }
    BatchPort port;
    FormatLibrary formats;
    formats.loadFromDefaultLocation(port);
    if (!byName) {
        templ = formats.activeTemplate();
        return true;
    }
    const QString name = a.value(QStringLiteral("--format"));
    const int index = formats.indexOfName(name);
    // Here exitCode comes from fail, not usageError: the command line was well formed, but the
    // name isn't among the loaded formats.
    if (index < 0) {
        exitCode = cli::fail(QStringLiteral("there is no format named \"%1\".").arg(name));
        return false;
    }
    templ = formats.formatTemplates().value(formats.entries().at(index).slot);
    return true;
}

// Fields and template are settled before the library is opened. The hits arrive as signals during
// runSearch, gather in out and are written in one go at the end.
int searchCommand(const QStringList &args)
{
    CliArgs a;
    const QStringList options{QStringLiteral("--fields"), QStringLiteral("--format"), QStringLiteral("--template")};
    if (const int rc = cli::parseArgs(QStringLiteral("search"), args, options, {QStringLiteral("--exact")}, 2, 2, a);
        rc >= 0)
        return rc;
    QStringList fields;
    QString templ;
    int rc = CliOk;
    // If chosenFields fails, the || skips citationTemplate, so rc keeps the code of the first
    // problem and only that one is reported.
    if (!chosenFields(QStringLiteral("search"), a, fields, rc) || !citationTemplate(a, templ, rc))
        return rc;
    // Positions count only the arguments that aren't options: in "search LIB --fields F TEXT", LIB
    // is 0 and TEXT is 1.
    SearchSession session(fields, a.has(QStringLiteral("--exact")), a.positional().at(1));
    if (!cli::openLibrary(session.store, a.positional().at(0)))
        return CliFailed;
    const RecordForm &form = session.store.form();
    session.search.setKeepsFoundList(false);
    // Formats whatever record the form holds at the moment of the call. templ is held by
    // reference, which works because it is declared before session and so outlives it.
    session.search.setCitationSource([&form, &templ] { return CitationFormatter::formatRecord(templ, form.record()); });
    QByteArray out;
    // Has to be connected before runSearch, since a signal emitted earlier would be lost and its
    // record missing from the output.
    QObject::connect(&session.search, &SearchController::recordFound,
                     [&out](qint32 pnum, const QString &citation) { cli::appendNumberedLine(out, pnum, citation); });
    const SearchOutcome outcome = session.search.runSearch();
    cli::writeOut(out);
    // A search without hits is a success with empty output; a script must look at the output, not
    // the exit code, to tell the two apart. Other outcomes fail, though the lines gathered until
    // then have been written.
    return outcome == SearchOutcome::Found || outcome == SearchOutcome::NothingFound ? CliOk : CliFailed;
}

// Sets up the same session as a search, adds the replacement text and the case rule to its window,
// and lets the replacer do the work. The register files come last, after the library itself has
// been changed.
int replaceCommand(const QStringList &args)
{
    CliArgs a;
    if (const int rc = cli::parseArgs(QStringLiteral("replace"), args, {QStringLiteral("--fields")},
                                      {QStringLiteral("--exact"), QStringLiteral("--case-sensitive")}, 3, 3, a);
        rc >= 0)
        return rc;
    QStringList fields;
    int rc = CliOk;
    if (!chosenFields(QStringLiteral("replace"), a, fields, rc))
        return rc;
    const QString path = a.positional().at(0);
    SearchSession session(fields, a.has(QStringLiteral("--exact")), a.positional().at(1));
    session.search.window().setReplaceText(a.positional().at(2));
    session.search.window().setCaseSensitive(a.has(QStringLiteral("--case-sensitive")));
    if (!cli::openLibrary(session.store, path))
        return CliFailed;
    // Stops before the registers are loaded and before the replacer runs.
    if (session.store.isReadOnly())
        return cli::fail(QStringLiteral("%1: the library is read-only.").arg(path));

    // The registers are fed as the desktop program feeds them, when the library has both files;
    // without them a register of only the replaced records would be written.
    Registers registers(session.port, session.status);
    // Both files must exist. With only the "key" file present this is false, and that file is
    // neither loaded nor rewritten.
    const bool withRegisters = QFileInfo::exists(Registers::registerFilePath(path, QStringLiteral("key"))) &&
                               QFileInfo::exists(Registers::registerFilePath(path, QStringLiteral("src")));
    if (withRegisters) {
        // Loaded before the replacer gets the registers, so that the changes of the replaced
        // records are added to the existing entries, not to empty registers.
        registers.loadRegisterFiles(path);
        session.search.replacer().setRegisters(&registers);
    }
    const SearchOutcome outcome = session.search.replacer().replaceAll();
    if (outcome != SearchOutcome::Found && outcome != SearchOutcome::NothingFound)
        return CliFailed;
    // The count goes to standard error, which leaves standard output free of it.
    cli::printErr(QString::number(session.search.replacer().foundCount()) + SearchMessages::foundSuffix);
    QString error;
    // The files are written only if one of the two sets changed; otherwise the && chain ends
    // before the write. When the write fails, the command reports failure although the
    // replacements have already been made.
    if (withRegisters && (registers.keywordSetChanged() || registers.sourceSetChanged()) &&
        !registers.writeRegisterFiles(path, &error))
        return cli::fail(QStringLiteral("%1: the registers could not be written: %2").arg(path, error));
    return CliOk;
}

int indexCommand(const QStringList &args)
{
    CliArgs a;
    if (const int rc = cli::parseArgs(QStringLiteral("index"), args, {}, {QStringLiteral("--drop")}, 1, 1, a); rc >= 0)
        return rc;
    const QString path = a.positional().at(0);
    RecordStore store;
    if (!cli::openLibrary(store, path))
        return CliFailed;
    // Placed before the branch on --drop because removing the index changes the library just as
    // building it does.
    if (store.isReadOnly())
        return cli::fail(QStringLiteral("%1: the library is read-only.").arg(path));
    QString error;
    if (a.has(QStringLiteral("--drop"))) {
        if (!store.dropSearchIndex(&error))
            return cli::fail(QStringLiteral("%1: the search index could not be removed: %2").arg(path, error));
        return CliOk;
    }
    cli::Progress progress(100);
    // The callback only passes the percentage on and returns true each time. Any result other than
    // Built counts as a failure.
    const SearchIndex::Result result = store.buildSearchIndex(
        [&progress](int percent) {
            progress.update(percent);
            return true;
        },
        &error, SearchIndex::kBatchChunkTime);
    if (result != SearchIndex::Result::Built)
        return cli::fail(QStringLiteral("%1: the search index could not be built: %2").arg(path, error));
    return CliOk;
}

const CliRegistrar criteria{{QStringLiteral("criteria"), QStringLiteral("criteria --fields F,... [--exact] TEXT"),
                             QStringLiteral("prints the criteria text that the search window builds from TEXT"),
                             criteriaCommand}};
const CliRegistrar search{
    {QStringLiteral("search"),
     QStringLiteral("search LIB --fields F,... [--exact] [--format NAME | --template T] TEXT"),
     QStringLiteral("prints PNum, a tab and the citation of each record found, in record-set order"), searchCommand}};
const CliRegistrar index{{QStringLiteral("index"), QStringLiteral("index LIB [--drop]"),
                          QStringLiteral("builds (or removes) the search index of the library"), indexCommand}};
const CliRegistrar replace{
    {QStringLiteral("replace"),
     QStringLiteral("replace LIB --fields F,... [--exact] [--case-sensitive] TEXT REPLACEMENT"),
     QStringLiteral("\"Replace all\" of the search window; prints \"N found.\" on standard error"), replaceCommand}};

} // namespace
} // namespace zitavo
