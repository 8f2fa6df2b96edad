#include "shell/CommandStates.h"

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

namespace {

// Which of its flags the library state drives for an element.
enum class Drives { Enabled, Visible, Both };

struct LibraryElement {
    WindowElement element;
    Drives drives;
    // A file that could not be bound takes these back as if no library were open.
    bool onFailedOpening;
};

// The elements that follow the library state: on (enabled or shown) while a library is open.
// clang-format off
constexpr LibraryElement kLibraryElements[] = {
    {E::SearchButton, Drives::Both, true},
    {E::ReplaceButton, Drives::Enabled, false},
    {E::ImportMenu, Drives::Enabled, true},
    {E::ExportMenu, Drives::Enabled, true},
    {E::CompactMenu, Drives::Enabled, true},
    {E::AddButton, Drives::Visible, true},
    {E::DeleteButton, Drives::Visible, true},
    {E::PrintButton, Drives::Visible, true},
    {E::SplitHandle, Drives::Visible, false},
    {E::ClipboardButton, Drives::Visible, false},
    {E::RecordForm, Drives::Visible, true},
    {E::StatisticsMenu, Drives::Enabled, false},
    {E::ChartMenu, Drives::Enabled, false},
    {E::EditMenu, Drives::Enabled, false},
    {E::CloseMenu, Drives::Enabled, false},
    {E::RegisterPanel, Drives::Visible, false},
};
// clang-format on

} // namespace

void CommandStates::applyLibraryState(bool open, bool failedOpeningOnly)
{
    m_libraryOpen = open;
    for (const LibraryElement &e : kLibraryElements) {
        if (failedOpeningOnly && !e.onFailedOpening)
            continue;
        switch (e.drives) {
        case Drives::Enabled:
            setEnabled(e.element, open);
            break;
        case Drives::Visible:
            setVisible(e.element, open);
            break;
        case Drives::Both:
            set(e.element, open, open);
            break;
        }
        // The filter keeps the add button disabled while the library is open.
        if (open && e.element == E::AddButton)
            setEnabled(E::AddButton, !m_filterActive);
    }
}

void CommandStates::disableDatabaseCommands()
{
    applyLibraryState(false, false);
}

void CommandStates::enableDatabaseCommands()
{
    applyLibraryState(true, false);
}

void CommandStates::applyFailedOpening()
{
    applyLibraryState(false, true);
}

void CommandStates::setFilterActive(bool active)
{
    m_filterActive = active;
    setEnabled(E::AddButton, !active);
}

} // namespace zitavo
