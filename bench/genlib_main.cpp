// zitavo-genlib: writes generated references as a library file or as a text layout.
#include "BenchLibraries.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

using namespace zitavo::bench;

namespace {

// Printed as it stands by fputs, on standard output for --help and on standard error by usage().
const char kUsage[] = "usage: zitavo-genlib [--format library|json|sql|medline] [--seed N] [--first I] COUNT OUT\n"
                      "       zitavo-genlib --cached [--format F] [--seed N] COUNT\n"
                      "Writes COUNT generated references (records I to I+COUNT-1 of the seed, default 0) to OUT\n"
                      "(\"-\" is standard output for the text layouts; a library must not exist yet). The same\n"
                      "seed always gives the same records. With --cached, prints the path of the shared cached\n"
                      "file of records 0 to COUNT-1 ($ZITAVO_BENCH_DIR, else /tmp/zitavo-bench), made when missing.\n"
                      "Formats: library (a library file), json (lines for 'zitavo-cli add'), sql (INSERTs in one\n"
                      "transaction for the sqlite3 shell), medline (the MEDLINE layout of the import).\n";

// Returns 2 so that main can end with "return usage(...)": a wrong command line exits with 2, a
// failed generation with 1. A null message prints the usage text alone.
int usage(const char *message)
{
    if (message)
        std::fprintf(stderr, "zitavo-genlib: %s\n", message);
    std::fputs(kUsage, stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // QCoreApplication::arguments() needs the application object to exist first; mid(1) then drops
    // the program's name.
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    RecordWriter::Format format = RecordWriter::Format::Library;
    quint64 seed = LibraryGenerator::kDefaultSeed;
    qint64 first = 0;
    bool cached = false;
    QStringList positional;
    // Options and positional arguments may come in any order, and a repeated option keeps its last
    // value. --help ends the run as soon as it is reached.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        bool ok = true;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == QLatin1String("--cached")) {
            cached = true;
        } else if (a == QLatin1String("--format") || a == QLatin1String("--seed") || a == QLatin1String("--first")) {
            if (i + 1 >= args.size())
                return usage("an option needs a value");
            // Moves i past the value so that it is not taken for a positional argument: in "--seed
            // 7 100 out", i goes from 0 to 1 here and the next round starts at "100".
            const QString value = args.at(++i);
            if (a == QLatin1String("--format"))
                ok = RecordWriter::formatFromName(value, format);
            else if (a == QLatin1String("--seed"))
                seed = value.toULongLong(&ok);
            else
                first = value.toLongLong(&ok);
            if (!ok || first < 0)
                return usage("a value is not understood");
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage("unknown option");
        } else {
            // Only a double dash marks an option, so "-" arrives here as OUT. A COUNT of "-5" does
            // too, and is refused by the range check below.
            positional.append(a);
        }
    }
    // Checked after the loop because --cached may follow COUNT.
    if (positional.size() != (cached ? 1 : 2))
        return usage(cached ? "--cached takes COUNT alone" : "COUNT and OUT are needed");
    bool ok = false;
    const qint64 count = positional.at(0).toLongLong(&ok);
    if (!ok || count < 0)
        return usage("COUNT is not a number");
    QString error;
    if (cached) {
        if (first != 0)
            return usage("--cached files start at record 0");
        const QString path = BenchLibraries::file(format, count, seed, &error);
        if (path.isEmpty()) {
            std::fprintf(stderr, "zitavo-genlib: %s\n", qPrintable(error));
            return 1;
        }
        // The path goes alone to standard output and errors to standard error, so a script can
        // capture it.
        std::printf("%s\n", qPrintable(path));
        return 0;
    }
    if (!BenchLibraries::generate(format, positional.at(1), count, first, seed, &error, true)) {
        std::fprintf(stderr, "zitavo-genlib: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
