#pragma once

#include "shell/WindowElement.h"

#include <QObject>

#include <array>

namespace zitavo {

// The two command states of the main window (no library open, library open) and the
// failed-opening state, as enabled/shown flags per window element.
// The window applies them to its widgets; the table is the program's rule, not the widgets'.
class CommandStates : public QObject {
    Q_OBJECT
public:
    struct State {
        bool enabled = true;
        bool visible = true;
    };

    explicit CommandStates(QObject *parent = nullptr);

    State state(WindowElement element) const { return m_states[size_t(element)]; }
    bool isEnabled(WindowElement element) const { return state(element).enabled; }
    bool isVisible(WindowElement element) const { return state(element).visible; }

    void disableDatabaseCommands();
    void enableDatabaseCommands();
    // After a file that could not be bound: only the listed elements change.
    void applyFailedOpening();
    // The filter hides nothing but disables the add button.
    void setFilterActive(bool active);
    bool libraryOpen() const { return m_libraryOpen; }

signals:
    void stateChanged(zitavo::WindowElement element, bool enabled, bool visible);

private:
    void applyLibraryState(bool open, bool failedOpeningOnly);
    void set(WindowElement element, bool enabled, bool visible);
    void setEnabled(WindowElement element, bool enabled);
    void setVisible(WindowElement element, bool visible);

    std::array<State, kWindowElementCount> m_states{};
    bool m_libraryOpen = false;
    bool m_filterActive = false;
};

} // namespace zitavo
