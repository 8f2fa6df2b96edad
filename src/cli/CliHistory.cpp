// The commands of the undo history: delete, history, undo, redo.
#include "cli/Cli.h"

#include "library/RecordStore.h"

namespace zitavo {
namespace {

// Binds a library that the command will change; false after a message.
bool openForChange(RecordStore &store, const QString &path, const CliArgs &args)
{
    // With empty arguments this binds the whole library; with --where only the matching records.
    if (!cli::openLibrary(store, path, args))
        return false;
    // Comes after binding, since the state is not known before. The command ends here, ahead of
    // its first change.
    if (store.isReadOnly()) {
        cli::fail(QStringLiteral("%1: the library is read-only; nothing can be changed.").arg(path));
        return false;
    }
    return true;
}

// Reports a damaged history table once, as the desktop program does, and goes on.
void reportHistoryProblems(RecordStore &store)
{
    // Must be called before the library is opened, so that a problem found while binding is
    // reported too. The handler captures nothing and so depends on no local of the command.
    QObject::connect(&store.history(), &UndoHistory::problemFound,
                     [](const QString &message) { cli::printErr(message); });
}

int deleteCommand(const QStringList &args)
{
    CliArgs a;
    if (const int rc = cli::parseArgs(QStringLiteral("delete"), args, {QStringLiteral("--where")}, {}, 1, 1, a);
        rc >= 0)
        return rc;
    // The filter is mandatory: openLibrary() without it binds the whole library, and "delete LIB"
    // would then take each record in it.
    if (!a.has(QStringLiteral("--where")))
        return cli::usageError(QStringLiteral("delete"), QStringLiteral("--where CRITERIA is required"));
    const QString path = a.positional().at(0);
    RecordStore store;
    reportHistoryProblems(store);
    if (!openForChange(store, path, a))
        return CliFailed;
    // After the filter these are the numbers of the matching records. They are held in a vector of
    // their own, which stays unchanged while the store deletes.
    const std::vector<qint32> pnums = store.recordNumbers();
    QString error;
    const qint64 deleted = store.deleteRecords(pnums, &error);
    // Failure is told by the error text and not by the count, so a count of 0 with an empty text
    // still ends with CliOk.
    if (!error.isEmpty())
        return cli::fail(QStringLiteral("%1: deleting failed: %2").arg(path, error));
    cli::printOut(QString::number(deleted) + QLatin1Char('\n'));
    return CliOk;
}

int historyCommand(const QStringList &args)
{
    CliArgs a;
    if (const int rc = cli::parseArgs(QStringLiteral("history"), args, {}, {}, 1, 1, a); rc >= 0)
        return rc;
    RecordStore store;
    reportHistoryProblems(store);
    // Opens without the read-only test, because listing the steps changes nothing; a
    // write-protected library can be listed too.
    if (!cli::openLibrary(store, a.positional().at(0)))
        return CliFailed;
    QString out;
    for (const UndoHistory::Step &step : store.history().steps()) {
        // The number is filled in first, then the three texts in a single call, which replaces
        // their places together. A "%4" inside a description therefore stays as it is instead of
        // receiving the "(undone)" mark.
        out += QStringLiteral("%1\t%2\t%3%4\n")
                   .arg(step.number)
                   .arg(step.time.toString(Qt::ISODate), step.description(),
                        step.undone ? QStringLiteral(" (undone)") : QString());
    }
    cli::printOut(out);
    return CliOk;
}

int stepsCommand(const QString &name, const QStringList &args, bool undo)
{
    CliArgs a;
    if (const int rc = cli::parseArgs(name, args, {QStringLiteral("--steps")}, {}, 1, 1, a); rc >= 0)
        return rc;
    // One step unless --steps says otherwise.
    int steps = 1;
    if (a.has(QStringLiteral("--steps"))) {
        bool ok = false;
        steps = a.value(QStringLiteral("--steps")).toInt(&ok);
        // Refuses "0", "-1" and "2x" alike, as well as numbers too large for an int, before the
        // library is opened.
        if (!ok || steps < 1)
            return cli::usageError(name, QStringLiteral("--steps takes a whole number of at least 1"));
    }
    const QString path = a.positional().at(0);
    RecordStore store;
    reportHistoryProblems(store);
    // The empty arguments hold no --where, so no filter is applied: undo and redo work on the
    // history and not on a selection.
    if (!openForChange(store, path, CliArgs()))
        return CliFailed;
    const UndoHistory::Outcome outcome = undo ? store.undo(steps) : store.redo(steps);
    QString out;
    // The steps in the outcome are printed before the error is looked at, so those listed there
    // are shown even when the command then fails.
    for (const UndoHistory::Step &step : outcome.steps)
        out += step.description() + QLatin1Char('\n');
    cli::printOut(out);
    if (!outcome.error.isEmpty())
        return cli::fail(QStringLiteral("%1: %2").arg(path, outcome.error));
    return CliOk;
}

// The summary and usage must stay in step with deleteCommand(), which insists on --where.
const CliRegistrar deleting{{QStringLiteral("delete"), QStringLiteral("delete LIB --where CRITERIA"),
                             QStringLiteral("deletes the matching records as one step that undo takes back"),
                             deleteCommand}};
const CliRegistrar history{{QStringLiteral("history"), QStringLiteral("history LIB"),
                            QStringLiteral("prints the undo history, newest first"), historyCommand}};
// The registry calls a command with its arguments alone, so this lambda adds the name and the
// direction that stepsCommand() needs. The name is given twice and must agree, or usage errors
// lose their usage line.
const CliRegistrar undoing{{QStringLiteral("undo"), QStringLiteral("undo LIB [--steps N]"),
                            QStringLiteral("takes back the newest N steps (default 1)"),
                            [](const QStringList &args) { return stepsCommand(QStringLiteral("undo"), args, true); }}};
// The same function with undo set to false; apart from store.redo() and the name, both commands
// run the same path.
const CliRegistrar redoing{{QStringLiteral("redo"), QStringLiteral("redo LIB [--steps N]"),
                            QStringLiteral("does the newest N steps taken back again (default 1)"),
                            [](const QStringList &args) { return stepsCommand(QStringLiteral("redo"), args, false); }}};

} // namespace
} // namespace zitavo
