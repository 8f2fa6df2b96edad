#pragma once

#include "gui/registers/ListDropFilter.h"
#include "gui/shell/MainWindow.h"
#include "shell/Program.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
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

// Sends the enter and drop events of a list dragged onto the target, as a drag would; no drag
// is started. True when the target took the drop.
inline bool dropList(QWidget *target, DragList source)
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(target))
        target = area->viewport();
    std::unique_ptr<QMimeData> data(ListDropFilter::mimeData(source));
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}

} // namespace zitavo
