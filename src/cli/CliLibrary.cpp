// The library commands of the batch tool: create, add, dump, compact.
#include "cli/Cli.h"

#include "base/StatusModel.h"
#include "library/LibraryCommands.h"
#include "library/LibraryFile.h"
#include "library/RecordStore.h"
#include "registers/Registers.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace zitavo {
namespace {

int createCommand(const QStringList &args)
{
    CliArgs a;
    if (const int rc = cli::parseArgs(QStringLiteral("create"), args, {}, {}, 1, 1, a); rc >= 0)
        return rc;
    const QString path = a.positional().at(0);
    // An existing file, library or not, ends the command here, so create does not overwrite a
    // user's data.
    if (QFileInfo::exists(path))
        return cli::fail(QStringLiteral("%1: the file exists already; it was left unchanged.").arg(path));
    BatchPort port;
    StatusModel status;
    RecordStore store;
    LibraryCommands library(store, status, port);
    QString error;
    if (!library.createDatabaseFile(path, &error))
        return cli::fail(QStringLiteral("%1: the library can't be created: %2").arg(path, error));
    // Lets go of the new library before its register files are made; these need just the path.
    store.unbind();
    Registers registers(port, status);
    registers.createEmptyRegisterFiles(path);
    return CliOk;
}

int addCommand(const QStringList &args)
{
    CliArgs a;
    if (const int rc = cli::parseArgs(QStringLiteral("add"), args, {}, {}, 1, 1, a); rc >= 0)
        return rc;
    RecordStore store;
    if (!cli::openLibrary(store, a.positional().at(0)))
        return CliFailed;
    // Tested before standard input is read, so a read-only library consumes no input.
    if (store.isReadOnly())
        return cli::fail(QStringLiteral("%1: the library is read-only.").arg(a.positional().at(0)));
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return cli::fail(QStringLiteral("standard input can't be read."));
    // Both objects span the whole loop, so the added records belong to one undo step. They are
    // destroyed in reverse order: the step ends while the batch is still open, on the early
    // returns as well.
    RecordStore::Batch batch(store);
    UndoHistory::StepScope step(store.history(), QStringLiteral("Add"));
    qint64 lineNumber = 0;
    QByteArray out;
    while (!in.atEnd()) {
        QByteArray line = in.readLine();
        ++lineNumber;
        if (line.trimmed().isEmpty())
            continue;
        LiteratureRecord record;
        QString error;
        if (!cli::parseRecordJson(line, record, &error)) {
            // Hands out the numbers gathered so far before failing, so the caller can see which
            // records were inserted ahead of the bad line.
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
            return cli::fail(QStringLiteral("standard input, line %1: %2").arg(lineNumber).arg(error));
        }
        const qint32 pnum = store.insertRecord(record, &error);
        // A number of 0 or less means that the record was not inserted; the reason is then in the
        // error text.
        if (pnum <= 0) {
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
            return cli::fail(QStringLiteral("standard input, line %1: %2").arg(lineNumber).arg(error));
        }
        out += QByteArray::number(pnum) + '\n';
        // Written out in pieces above 65536 bytes, so a long input doesn't pile up its numbers in
        // memory.
        if (out.size() > 65536) {
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
            out.clear();
        }
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return CliOk;
}

int dumpCommand(const QStringList &args)
{
    CliArgs a;
    if (const int rc = cli::parseArgs(QStringLiteral("dump"), args, {QStringLiteral("--where")}, {}, 1, 1, a); rc >= 0)
        return rc;
    RecordStore store;
    if (!cli::openLibrary(store, a.positional().at(0), a))
        return CliFailed;
    QByteArray out;
    cli::Progress progress(100);
    // The scan hands over one record at a time and the buffer is emptied above a megabyte, so the
    // size of the library doesn't decide how much output is held.
    const bool ok = store.scanRecords([&](qsizetype index, const LiteratureRecord &record) {
        out += cli::recordJson(record);
        if (out.size() > (1 << 20)) {
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
            out.clear();
        }
        progress.update(store.progressAt(index, record.pnum));
        return true;
    });
    // Comes before the test of the result: it writes the last piece, and after a broken scan also
    // the records that were still read.
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    if (!ok)
        return cli::fail(
            QStringLiteral("%1: reading failed: %2").arg(a.positional().at(0), store.database().errorMessage()));
    return CliOk;
}

int compactCommand(const QStringList &args)
{
    CliArgs a;
    if (const int rc = cli::parseArgs(QStringLiteral("compact"), args, {}, {}, 1, 1, a); rc >= 0)
        return rc;
    const QString path = a.positional().at(0);
    {
        // Opened only to find out whether this is a proper library and to print the usual message
        // if not. The block closes it again before the file is compacted.
        RecordStore store;
        if (!cli::openLibrary(store, path))
            return CliFailed;
    }
    const QString target = LibraryCommands::compactTargetPath(path);
    QString error;
    // The copy goes to a path of its own, which the message names, since that is the file that
    // could not be written.
    if (!LibraryFile::compact(path, target, &error))
        return cli::fail(QStringLiteral("%1: the compacted copy could not be written: %2").arg(target, error));
    cli::printOut(target + QLatin1Char('\n'));
    return CliOk;
}

// The command name appears here and in createCommand(); the two must agree for help to find this
// entry.
const CliRegistrar create{{QStringLiteral("create"), QStringLiteral("create LIB"),
                           QStringLiteral("creates a new library with one empty record and its empty register files"),
                           createCommand}};
const CliRegistrar add{{QStringLiteral("add"), QStringLiteral("add LIB"),
                        QStringLiteral("appends one record per JSON line of standard input; prints the new PNums"),
                        addCommand}};
// The lines have the form that add reads, so the output of dump can be piped into another library,
// where the records get new numbers.
const CliRegistrar dump{{QStringLiteral("dump"), QStringLiteral("dump LIB [--where CRITERIA]"),
                         QStringLiteral("prints the records (or those matching the criteria) as JSON lines"),
                         dumpCommand}};
const CliRegistrar compact{{QStringLiteral("compact"), QStringLiteral("compact LIB"),
                            QStringLiteral("writes the compacted copy beside the library and prints its path"),
                            compactCommand}};

} // namespace
} // namespace zitavo
