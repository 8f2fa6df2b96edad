/*
 * Holds one visible flag: a change of the form's command state sets it directly, while request()
 * can show the form only where that state allows it.
 */
#include "shell/RecordFormVisibility.h"

namespace zitavo {

RecordFormVisibility::RecordFormVisibility(CommandStates &states, QObject *parent)
    : QObject(parent), m_states(states), m_visible(states.isVisible(WindowElement::RecordForm))
{
    connect(&states, &CommandStates::stateChanged, this, [this](WindowElement element, bool, bool visible) {
        if (element == WindowElement::RecordForm)
            set(visible);
    });
}

void RecordFormVisibility::request(bool visible)
{
    set(visible && m_states.isVisible(WindowElement::RecordForm));
}

void RecordFormVisibility::set(bool visible)
{
    if (m_visible == visible)
        return;
    // Stored before the signal, so slots that ask isVisible() get the new value.
    m_visible = visible;
    emit visibleChanged(visible);
}

} // namespace zitavo
