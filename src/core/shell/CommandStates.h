#pragma once

#include <QHash>
#include <QObject>
#include <QString>

namespace zitavo {

// The two command states of the main window (no library open, library open) and the
// failed-opening state, as enabled/shown flags per element, keyed by object name.
// The window applies them to its widgets; the table is the program's rule, not the widgets'.
class CommandStates : public QObject {
    Q_OBJECT
public:
    struct State {
        bool enabled = true;
        bool visible = true;
    };

    explicit CommandStates(QObject *parent = nullptr);

    State state(const QString &element) const { return m_states.value(element); }
    bool isEnabled(const QString &element) const { return m_states.value(element).enabled; }
    bool isVisible(const QString &element) const { return m_states.value(element).visible; }
    QStringList elements() const { return m_states.keys(); }

    void disableDatabaseCommands();
    void enableDatabaseCommands();
    // After a file that could not be bound: only the listed elements change.
    void applyFailedOpening();
    // The filter hides nothing but disables the add button.
    void setFilterActive(bool active);
    bool libraryOpen() const { return m_libraryOpen; }

signals:
    void stateChanged(const QString &element, bool enabled, bool visible);

private:
    void set(const QString &element, bool enabled, bool visible);
    void setEnabled(const QString &element, bool enabled);
    void setVisible(const QString &element, bool visible);

    QHash<QString, State> m_states;
    bool m_libraryOpen = false;
    bool m_filterActive = false;
};

} // namespace zitavo
