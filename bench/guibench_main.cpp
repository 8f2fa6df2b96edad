// zitavo-guibench: the desktop program's search and list copy on a library, timed as a whole
// process beside the batch tool (scripts/bench-million.sh). The real main window is made and
// shown (QT_QPA_PLATFORM=offscreen); the user port answers every box with its first button and
// processes pending events as the desktop program does.
//   zitavo-guibench search LIB TEXT   search TEXT in Title and Keywords into the found list
//   zitavo-guibench copy LIB TEXT     the same, then the found list dropped on the clipboard button
#include "base/QuietPort.h"
#include "registers/RegisterDrag.h"
#include "shell/MainWindow.h"
#include "shell/Program.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace zitavo;

namespace {

class BenchPort : public QuietPort {
public:
    void processEvents() override { QCoreApplication::processEvents(); }
    void setClipboard(const QString &plainText, const QByteArray &) override { m_clipboard = plainText.size(); }
    qsizetype m_clipboard = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 4 || (args.at(1) != QLatin1String("search") && args.at(1) != QLatin1String("copy"))) {
        std::fputs("usage: zitavo-guibench search|copy LIB TEXT\n", stderr);
        return 2;
    }
    BenchPort port;
    Program program(port);
    MainWindow window(program);
    program.startUp();
    window.show();
    QElapsedTimer clock;
    clock.start();
    program.library().openDatabaseFile(args.at(2));
    QCoreApplication::processEvents();
    const qint64 opened = clock.restart();
    SearchController &search = program.search();
    search.window().setSelectedFields({QStringLiteral("Title"), QStringLiteral("Keywords")});
    search.window().setSearchText(args.at(3));
    search.window().setInclusive(true);
    search.RunSearch();
    QCoreApplication::processEvents();
    const qint64 searched = clock.restart();
    int copied = 0;
    if (args.at(1) == QLatin1String("copy"))
        copied = program.resultLists().dropListOnClipboard(DragList::FoundRegister);
    QCoreApplication::processEvents();
    std::fprintf(stderr, "open %lld ms, search %lld ms (%lld found), copy %lld ms (%d records, %lld characters)\n",
                 qint64(opened), qint64(searched), qint64(search.foundList().size()), qint64(clock.elapsed()), copied,
                 qint64(port.m_clipboard));
    return 0;
}
