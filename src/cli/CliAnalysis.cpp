// The analysis commands of the batch tool: the doublet check and the statistics report.
#include "cli/Cli.h"

#include "analysis/DoubletCheck.h"
#include "analysis/Statistics.h"
#include "base/LineEnds.h"
#include "base/StatusModel.h"
#include "library/RecordStore.h"
#include "registers/Registers.h"
#include "search/FoundList.h"

#include <QFileInfo>
#include <QObject>

#include <cstdio>

namespace zitavo {
namespace {

// Holds the messages back, so that the count line follows the entries.
class HeldMessagesPort : public BatchPort {
public:
    Answer message(const QString &text, const QString &title, Buttons buttons) override
    {
        // Stored with title and buttons, so that release() can replay the call unchanged; the
        // caller gets its answer at once, before anything is printed.
        m_held.append({text, title, buttons});
        return Answer::Ok;
    }
    void release()
    {
        // The base class is named explicitly: a plain call to message() would reach the override
        // above and append to the list being walked.
        for (const Held &held : m_held)
            BatchPort::message(held.text, held.title, held.buttons);
        m_held.clear();
    }

private:
    struct Held {
        QString text;
        QString title;
        Buttons buttons;
    };
    QList<Held> m_held;
};

// "--fields Source,Issue,Year": the doublet panel's boxes of the named fields.
bool parseBoxes(const QString &text, DoubletKey::Boxes &boxes, QString *error)
{
    // Cleared first, so the result holds just the named boxes and nothing the caller had set
    // before.
    boxes = {};
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        int box = 0;
        while (box < DoubletKey::kBoxCount &&
               fieldName(DoubletKey::boxField(box)).compare(name, Qt::CaseInsensitive) != 0)
            ++box;
        // The search stops at the first box whose field name matches, ignoring case; reaching
        // kBoxCount means that none did. With "issue, Year" the blank is trimmed and two boxes are
        // set.
        if (box == DoubletKey::kBoxCount) {
            *error =
                QStringLiteral("unknown field \"%1\" (the check compares Author, Title, Source, Issue, Year, Page)")
                    .arg(name);
            return false;
        }
        boxes[size_t(box)] = true;
    }
    return true;
}

int doubletsCommand(const QStringList &args)
{
    CliArgs a;
    if (const int rc = cli::parseArgs(QStringLiteral("doublets"), args, {QStringLiteral("--fields")}, {}, 1, 1, a);
        rc >= 0)
        return rc;
    HeldMessagesPort port;
    StatusModel status;
    RecordStore store;
    FoundList found;
    DoubletCheck check(store, found, status, port);
    // Without --fields the check keeps the boxes it starts with. The names are checked before the
    // library is opened, so a misspelt one ends with the usage code 2 rather than 1.
    if (a.has(QStringLiteral("--fields"))) {
        DoubletKey::Boxes boxes;
        QString error;
        if (!parseBoxes(a.value(QStringLiteral("--fields")), boxes, &error))
            return cli::usageError(QStringLiteral("doublets"), error);
        // Sets the boxes that were not named as well, to false; otherwise a box that the check has
        // on by default would stay on beside the chosen ones.
        for (int i = 0; i < DoubletKey::kBoxCount; ++i)
            check.setBoxChecked(i, boxes[size_t(i)]);
    }
    if (!cli::openLibrary(store, a.positional().at(0)))
        return CliFailed;
    {
        // The inner block ends the bar's life before the entries are printed, so its destructor
        // clears the terminal line first.
        cli::Progress progress(100);
        QObject::connect(&status, &StatusModel::progressChanged,
                         [&progress](int percent) { progress.update(percent); });
        check.checkDoublets();
    }
    QByteArray out;
    for (const FoundList::Entry &entry : found.entries())
        cli::appendNumberedLine(out, entry.pnum, entry.text);
    // Writes what appendNumberedLine() still holds below its one-megabyte limit.
    cli::writeOut(out);
    // Standard output is buffered, standard error is not: without the flush the held messages
    // could overtake the entries when both go to the same terminal.
    std::fflush(stdout);
    port.release();
    return CliOk;
}

int statsCommand(const QStringList &args)
{
    CliArgs a;
    if (const int rc = cli::parseArgs(QStringLiteral("stats"), args, {}, {}, 1, 1, a); rc >= 0)
        return rc;
    // The desktop program knows a library by its full path.
    const QString path = QFileInfo(a.positional().at(0)).absoluteFilePath();
    RecordStore store;
    if (!cli::openLibrary(store, path))
        return CliFailed;
    BatchPort port;
    StatusModel status;
    Registers registers(port, status);
    registers.loadRegisterFiles(path);
    Statistics statistics(store, port);
    // The callback refers to the registers, so they are declared before the statistics and outlive
    // them; they are loaded beforehand, so the sizes are there when it is called. The last two
    // counts are fixed at 0.
    statistics.setListCounts([&registers] {
        return Statistics::ListCounts{registers.keyRegister().size(), registers.sourceRegister().size(), 0, 0};
    });
    QString report = Statistics::reportText(statistics.collect());
    cli::printOut(withLf(report));
    return CliOk;
}

// The constructor of this object enters the command in the registry during static initialisation.
// The name must equal the one doubletsCommand() passes to parseArgs() and usageError(), which look
// up the usage line by it.
const CliRegistrar doublets{
    {QStringLiteral("doublets"), QStringLiteral("doublets LIB [--fields Source,Issue,Year]"),
     QStringLiteral("lists the records that agree in the chosen fields (PNum, TAB, key); the count on standard error"),
     doubletsCommand}};
// The name here and in statsCommand() must agree too, or --help would print the bare command name
// without usage and summary.
const CliRegistrar stats{{QStringLiteral("stats"), QStringLiteral("stats LIB"),
                          QStringLiteral("prints the statistics report of the library and its register files"),
                          statsCommand}};

} // namespace
} // namespace zitavo
