// zitavo-guibench: the desktop program's search, list copies, filter and ending on a library,
// timed as a whole process beside the batch tool (scripts/bench-million.sh). The real main window
// is made and shown (QT_QPA_PLATFORM=offscreen); the user port answers every box with its first
// button and processes pending events as the desktop program does. Each step's time goes to
// standard error.
//   zitavo-guibench search LIB TEXT   search TEXT in Title and Keywords into the found list
//   zitavo-guibench copy LIB TEXT     the same, then the found list dropped on the clipboard button
//   zitavo-guibench out LIB TEXT      the same, then the found list dropped on the Out tab and the
//                                     Out tab shown
//   zitavo-guibench filter LIB TEXT   the filter of TEXT in Title and Keywords turned on, then off
// Every command ends by closing the window as the user does; "end" is the time from the close
// to the end of the process's own clean-up. With ZITAVO_GUIBENCH_GRAB=FILE.png the window is
// saved as a picture before it closes, to look at what the steps left on the screen.
#include "base/QuietPort.h"
#include "library/RecordStore.h"
#include "registers/RegisterDrag.h"
#include "registers/Registers.h"
#include "gui/shell/MainWindow.h"
#include "shell/Program.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>
#include <ctime>
#include <memory>

using namespace zitavo;

namespace {

class BenchPort : public QuietPort {
public:
    void processEvents() override { QCoreApplication::processEvents(); }
    void setClipboard(const QString &plainText, const QByteArray &) override { m_clipboard = plainText.size(); }
    qsizetype m_clipboard = 0;
};

// Wall and processor time of each step: on a busy machine only the second says what it cost.
void report(const char *step, QElapsedTimer &clock, const QString &detail = QString())
{
    static std::clock_t cpu = 0;
    const std::clock_t now = std::clock();
    std::fprintf(stderr, "%s %lld ms (%lld ms CPU)%s%s\n", step, qint64(clock.restart()),
                 qint64((now - cpu) * 1000 / CLOCKS_PER_SEC), detail.isEmpty() ? "" : ", ", qPrintable(detail));
    cpu = now;
}

// Asking for the count would read the rest of the numbers: it is shown when they are in.
QString recordsText(const RecordStore &store)
{
    return store.numbersComplete() ? QStringLiteral("%1 records").arg(store.recordCount())
                                   : QStringLiteral("the numbers still loading");
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const QStringList commands{QStringLiteral("search"), QStringLiteral("copy"), QStringLiteral("out"),
                               QStringLiteral("filter")};
    if (args.size() != 4 || !commands.contains(args.at(1))) {
        std::fputs("usage: zitavo-guibench search|copy|out|filter LIB TEXT\n", stderr);
        return 2;
    }
    const QString command = args.at(1);
    BenchPort port;
    auto program = std::make_unique<Program>(port);
    auto window = std::make_unique<MainWindow>(*program);
    program->startUp();
    window->show();
    QElapsedTimer clock;
    clock.start();
    report("start", clock);
    program->library().openDatabaseFile(args.at(2));
    QCoreApplication::processEvents();
    report("open", clock);
    SearchController &search = program->search();
    search.window().setSelectedFields({QStringLiteral("Title"), QStringLiteral("Keywords")});
    search.window().setSearchText(args.at(3));
    search.window().setInclusive(true);
    if (command == QLatin1String("filter")) {
        search.toggleFilter();
        QCoreApplication::processEvents();
        report("filter on", clock, recordsText(program->store()));
        search.toggleFilter();
        QCoreApplication::processEvents();
        report("filter off", clock, recordsText(program->store()));
    } else {
        search.runSearch();
        QCoreApplication::processEvents();
        report("search", clock, QStringLiteral("%1 found").arg(search.foundList().size()));
    }
    if (command == QLatin1String("copy")) {
        const int copied = program->resultLists().dropListOnClipboard(DragList::FoundRegister);
        QCoreApplication::processEvents();
        report("copy", clock, QStringLiteral("%1 records, %2 characters").arg(copied).arg(port.m_clipboard));
    } else if (command == QLatin1String("out")) {
        const int copied = program->resultLists().dropList(ResultLists::DropTarget::OutTab, DragList::FoundRegister);
        QCoreApplication::processEvents();
        report("to Out", clock,
               QStringLiteral("%1 records, %2 characters").arg(copied).arg(program->resultLists().outText().size()));
        program->registers().setActiveRegister(Registers::OutTab);
        QCoreApplication::processEvents();
        report("Out tab", clock);
    }
    const QString grab = qEnvironmentVariable("ZITAVO_GUIBENCH_GRAB");
    if (!grab.isEmpty() && !window->grab().save(grab))
        std::fprintf(stderr, "could not save %s\n", qPrintable(grab));
    window->close();
    QCoreApplication::processEvents();
    window.reset();
    program.reset();
    report("end", clock);
    return 0;
}
