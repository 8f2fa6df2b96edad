#pragma once

#include "shell/MainWindow.h"
#include "shell/Program.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace zitavo {

// Makes the program over the port and its main window, starts the program and shows the
// window; false when the window was not exposed.
inline bool showMainWindow(UserPort &port, std::unique_ptr<Program> &program, std::unique_ptr<MainWindow> &window)
{
    program = std::make_unique<Program>(port);
    window = std::make_unique<MainWindow>(*program);
    program->startUp();
    window->show();
    return QTest::qWaitForWindowExposed(window.get());
}

// Takes a test's window down before the program it shows, the program before its user port,
// and the port before the folder of the test's files.
template <class Port>
void takeDown(std::unique_ptr<MainWindow> &window, std::unique_ptr<Program> &program, std::unique_ptr<Port> &port,
              std::unique_ptr<QTemporaryDir> &dir)
{
    window.reset();
    program.reset();
    port.reset();
    dir.reset();
}

} // namespace zitavo
