// The journal-style commands of the batch tool: csl-fixture (styles, bibliography and the
// --style form of cite follow).
#include "Cli.h"

#include "styles/CslFixture.h"

namespace zitavo {
namespace {

int cslFixtureCommand(const QStringList &args)
{
    CliArgs a;
    if (const int rc = cli::parseArgs(QStringLiteral("csl-fixture"), args, {}, {}, 1, 1, a); rc >= 0)
        return rc;
    const QString path = a.positional().at(0);
    CslFixture fixture;
    QString error;
    if (!fixture.load(path, &error))
        return cli::fail(error.startsWith(path) ? error : path + QStringLiteral(": ") + error);
    QString result;
    if (!fixture.run(&result, &error))
        return cli::fail(error);
    cli::printOut(result + u'\n');
    return CliOk;
}

const CliRegistrar fixtureRegistrar({QStringLiteral("csl-fixture"), QStringLiteral("csl-fixture FILE"),
                                     QStringLiteral("renders one fixture of the CSL processor test suite"),
                                     cslFixtureCommand});

} // namespace
} // namespace zitavo
