#pragma once

#include "shell/CommandStates.h"

#include <QObject>

namespace zitavo {

// Whether the record form shows. The command states decide whether it may show at all (a
// library is open); in between, work that covers the form (imports, register rebuilds, a loop
// ended by the user) asks to hide or show it again. The window's form only follows this.
class RecordFormVisibility : public QObject {
    Q_OBJECT
public:
    explicit RecordFormVisibility(CommandStates &states, QObject *parent = nullptr);

    bool isVisible() const { return m_visible; }
    // Shows the form again where the command states allow it; hides it in any case.
    void request(bool visible);

signals:
    void visibleChanged(bool visible);

private:
    void set(bool visible);

    CommandStates &m_states;
    bool m_visible = false;
};

} // namespace zitavo
