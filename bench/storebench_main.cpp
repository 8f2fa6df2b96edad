// zitavo-storebench: single record-store operations as whole processes, for timing them from
// the command line (hyperfine) beside the sqlite3 shell doing the least equivalent work.
#include "library/RecordStore.h"

#include <QCoreApplication>
#include <cstdio>

using namespace zitavo;

namespace {

const char kUsage[] = "usage: zitavo-storebench open LIB    binds LIB and prints its first record's PNum and Title\n"
                      "       zitavo-storebench walk LIB    MoveNext through every record, reading the nine\n"
                      "                                     fields from the record form; prints count and size\n"
                      "       zitavo-storebench find LIB N...  makes each record N current (findNumber)\n";

// Reports a failed bind on stderr with the path and the store's own error text. Callers then exit
// with 1, while a wrong command line exits with 2, so a timing script can tell the two apart.
bool bind(RecordStore &store, const QString &path)
{
    QString error;
    if (store.bind(path, &error))
        return true;
    std::fprintf(stderr, "zitavo-storebench: %s: %s\n", qPrintable(path), qPrintable(error));
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    // The program name is already cut off by mid(1), so this asks for a command and a library.
    // "find LIB" without numbers passes and times the bind alone.
    if (args.size() < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const QString &command = args.at(0);
    RecordStore store;
    if (command == QLatin1String("open")) {
        if (!bind(store, args.at(1)))
            return 1;
        std::printf("%d\t%s\n", store.form().recordNumber(), qPrintable(store.form().text(Field::Title)));
    } else if (command == QLatin1String("walk")) {
        if (!bind(store, args.at(1)))
            return 1;
        // Counts UTF-16 code units, as QString::size does, so a character outside the basic plane
        // adds two.
        qint64 records = 0, characters = 0;
        for (store.moveFirst(); !store.isEof(); store.moveNext()) {
            for (int f = 0; f < kFieldCount; ++f)
                characters += store.form().text(Field(f)).size();
            ++records;
        }
        std::printf("%lld records, %lld characters\n", static_cast<long long>(records),
                    static_cast<long long>(characters));
    } else if (command == QLatin1String("find")) {
        if (!bind(store, args.at(1)))
            return 1;
        // Numbers start behind the command and the library. Each is parsed just before its lookup,
        // so "find LIB 3 x" prints the result for 3 and then exits with 1.
        for (qsizetype i = 2; i < args.size(); ++i) {
            bool isNumber = false;
            // The flag is also false for trailing letters, as in "12x", and for values beyond the
            // int range.
            const qint32 pnum = args.at(i).toInt(&isNumber);
            if (!isNumber) {
                std::fprintf(stderr, "zitavo-storebench: not a record number: %s\n", qPrintable(args.at(i)));
                return 1;
            }
            // The outcome is read from noMatch() afterwards. A number without a record prints "no
            // match" and leaves the exit code at 0.
            store.findNumber(pnum);
            std::printf("%s\t%s\n", qPrintable(args.at(i)),
                        store.noMatch() ? "no match" : qPrintable(store.form().text(Field::Title)));
        }
    } else {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return 0;
}
