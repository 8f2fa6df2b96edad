/*
 * Starts the batch tool: the first argument is either a request for help or the version, or the
 * name of a command looked up in CliRegistry. The command gets the remaining arguments, and its
 * result becomes the exit code of the process. The help text is built from the same registry, so a
 * registered command shows up there by itself.
 */
#include "cli/Cli.h"

#include <QCoreApplication>

#include <cstring>

using namespace zitavo;

namespace {

void printHelp()
{
    QString text = QStringLiteral("usage: zitavo-cli COMMAND [OPTIONS] ARGS...\n"
                                  "The batch tool of Zitavo: library files without a window.\n\ncommands:\n");
    for (const CliCommand &c : CliRegistry::all())
        text += QStringLiteral("  %1\n      %2\n").arg(c.usage, c.summary);
    text += QStringLiteral("\n'zitavo-cli COMMAND --help' describes one command; '--version' shows the version.\n");
    cli::printOut(text);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Set before a command runs, because Qt builds its standard per-application paths from these
    // names.
    QCoreApplication::setApplicationName(QStringLiteral("zitavo"));
    QCoreApplication::setOrganizationName(QStringLiteral("zitavo"));
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        printHelp();
        // Shows the help but still reports a usage error, unlike --help.
        return CliUsage;
    }
    const QString &first = args.constFirst();
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help")) {
        printHelp();
        return CliOk;
    }
    if (first == QLatin1String("--version")) {
        cli::printOut(QStringLiteral("zitavo-cli %1\n").arg(QStringLiteral(ZITAVO_VERSION)));
        return CliOk;
    }
    const CliCommand *command = CliRegistry::find(first);
    if (!command) {
        cli::printErr(QStringLiteral("zitavo-cli: unknown command \"%1\" (see zitavo-cli --help)").arg(first));
        return CliUsage;
    }
    const int rc = command->run(args.mid(1));
    std::fflush(stdout);
    return rc;
}
