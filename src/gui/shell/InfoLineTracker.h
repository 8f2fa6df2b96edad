#pragma once

#include "shell/InfoTexts.h"

#include <QHash>
#include <QObject>

class QWidget;

namespace zitavo {

class StatusModel;

// Shows the help sentence of the control under the mouse on the info line. It watches the
// mouse events of the whole application and answers those over the windows it tracks, each
// with its help table: the main window, and the search window that writes into the same line.
class InfoLineTracker : public QObject {
    Q_OBJECT
public:
    explicit InfoLineTracker(StatusModel &status, QObject *parent = nullptr);
    ~InfoLineTracker() override;

    // Mouse movements over `window` and its children show texts of `table`.
    void track(QWidget *window, InfoTexts::Window table);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showFor(QWidget *widget, InfoTexts::Event event);

    StatusModel &m_status;
    QHash<QWidget *, InfoTexts::Window> m_windows;
};

} // namespace zitavo
