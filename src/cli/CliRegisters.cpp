// The register command of the batch tool: rebuilds both registers and writes their files.
#include "cli/Cli.h"

#include "base/StatusModel.h"
#include "library/RecordStore.h"
#include "registers/Registers.h"
#include "registers/StoreRecordSource.h"

#include <QObject>

namespace zitavo {
namespace {

// Rebuilds in memory first and writes the files only after a rebuild that ended with Done, so one
// that was broken off never reaches writeRegisterFiles.
int registersCommand(const QStringList &args)
{
    CliArgs a;
    if (const int rc = cli::parseArgs(QStringLiteral("registers"), args, {}, {}, 1, 1, a); rc >= 0)
        return rc;
    const QString path = a.positional().at(0);
    RecordStore store;
    if (!cli::openLibrary(store, path))
        return CliFailed;
    BatchPort port;
    StatusModel status;
    Registers registers(port, status);
    StoreRecordSource records(store);
    {
        // The inner block ends the progress display before the files are written and the sizes
        // printed.
        cli::Progress progress(100);
        // The lambda refers to progress, which dies at the end of this block while status lives
        // on, hence the disconnect right after the rebuild.
        const QMetaObject::Connection shown =
            QObject::connect(&status, &StatusModel::progressChanged, [&](int percent) { progress.update(percent); });
        const Registers::RebuildEnd end = registers.refreshBothRegisters(records);
        QObject::disconnect(shown);
        // The port has already written the rebuild's message to standard error.
        if (end != Registers::RebuildEnd::Done)
            return CliFailed;
    }
    QString error;
    if (!registers.writeRegisterFiles(path, &error))
        return cli::fail(QStringLiteral("the register files could not be written: %1").arg(error));
    // Printed only once the files are written. With 1200 keywords the first line is "keywords", a
    // tab and 1200.
    cli::printOut(QStringLiteral("keywords\t%1\nsources\t%2\n")
                      .arg(registers.keyRegister().size())
                      .arg(registers.sourceRegister().size()));
    return CliOk;
}

const CliRegistrar registersRegistrar{
    {QStringLiteral("registers"), QStringLiteral("registers LIB"),
     QStringLiteral("rebuilds both registers from all records, writes the register files, prints their sizes"),
     registersCommand}};

} // namespace
} // namespace zitavo
