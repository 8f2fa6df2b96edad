#include "CommandStates.h"

namespace zitavo {

using E = WindowElement;

// Elements not named below are always available, whatever the state: creating, opening,
// renaming and killing libraries, the printer set-up, the exit, the format chooser and editor.
CommandStates::CommandStates(QObject *parent) : QObject(parent)
{
    disableDatabaseCommands();
}

void CommandStates::set(WindowElement element, bool enabled, bool visible)
{
    State &state = m_states[size_t(element)];
    if (state.enabled == enabled && state.visible == visible)
        return;
    state = State{enabled, visible};
    emit stateChanged(element, enabled, visible);
}

void CommandStates::setEnabled(WindowElement element, bool enabled)
{
    set(element, enabled, state(element).visible);
}

void CommandStates::setVisible(WindowElement element, bool visible)
{
    set(element, state(element).enabled, visible);
}

void CommandStates::disableDatabaseCommands()
{
    m_libraryOpen = false;
    set(E::SearchButton, false, false);
    setEnabled(E::ReplaceButton, false);
    setEnabled(E::ImportMenu, false);
    setEnabled(E::ExportMenu, false);
    setEnabled(E::CompactMenu, false);
    setVisible(E::AddButton, false);
    setVisible(E::DeleteButton, false);
    setVisible(E::PrintButton, false);
    setVisible(E::SplitHandle, false);
    setVisible(E::ClipboardButton, false);
    setVisible(E::RecordForm, false);
    setEnabled(E::StatisticsMenu, false);
    setEnabled(E::EditMenu, false);
    setEnabled(E::CloseMenu, false);
    setVisible(E::RegisterPanel, false);
}

void CommandStates::enableDatabaseCommands()
{
    m_libraryOpen = true;
    set(E::SearchButton, true, true);
    setEnabled(E::ReplaceButton, true);
    setEnabled(E::ImportMenu, true);
    setEnabled(E::ExportMenu, true);
    setEnabled(E::CompactMenu, true);
    setVisible(E::AddButton, true);
    setEnabled(E::AddButton, !m_filterActive);
    setVisible(E::DeleteButton, true);
    setVisible(E::PrintButton, true);
    setVisible(E::SplitHandle, true);
    setVisible(E::ClipboardButton, true);
    setVisible(E::RecordForm, true);
    setEnabled(E::StatisticsMenu, true);
    setEnabled(E::EditMenu, true);
    setEnabled(E::CloseMenu, true);
    setVisible(E::RegisterPanel, true);
}

void CommandStates::applyFailedOpening()
{
    m_libraryOpen = false;
    setVisible(E::RecordForm, false);
    set(E::SearchButton, false, false);
    setEnabled(E::ImportMenu, false);
    setEnabled(E::ExportMenu, false);
    setEnabled(E::CompactMenu, false);
    setVisible(E::AddButton, false);
    setVisible(E::DeleteButton, false);
    setVisible(E::PrintButton, false);
}

void CommandStates::setFilterActive(bool active)
{
    m_filterActive = active;
    setEnabled(E::AddButton, !active);
}

} // namespace zitavo
