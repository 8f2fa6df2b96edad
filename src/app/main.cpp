#include "gui/base/WidgetPort.h"
#include "gui/shell/MainWindow.h"
#include "shell/Program.h"
#include "shell/ProgramSettings.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    // Answered before any window is made, so they work without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("Usage: zitavo [LIBRARY]\n"
                        "A library of scientific literature references.\n\n"
                        "  LIBRARY     a library file to open at start\n"
                        "  --help      show this help\n"
                        "  --version   show the version\n");
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("zitavo %s\n", ZITAVO_VERSION);
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zitavo"));
    QApplication::setOrganizationName(QStringLiteral("zitavo"));
    QApplication::setApplicationVersion(QStringLiteral(ZITAVO_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zitavo.svg")));

    zitavo::WidgetPort port;
    zitavo::Program program(port);
    zitavo::MainWindow window(program);
    port.setParentWidget(&window);
    program.startUp();
    // After start-up, which reads the formats that the remembered choice names.
    zitavo::ProgramSettings settings;
    window.useSettings(&settings);
    window.show();
    // The style chooser then opens at once: its ten thousand titles are read meanwhile.
    program.styleChooser().preload();
    const QStringList args = QApplication::arguments();
    if (args.size() > 1 && QFileInfo(args.at(1)).isFile())
        program.library().openDatabaseFile(args.at(1));
    return app.exec();
}
