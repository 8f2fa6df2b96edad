/*
 * Maps the modifier keys of a click to an action, without any state.
 */
#include "output/ModifierClicks.h"

namespace zitavo {

ModifierClicks::AddAction ModifierClicks::addButton(Qt::KeyboardModifiers modifiers)
{
    // An exact comparison: Shift with Ctrl adds a record.
    return modifiers == Qt::ShiftModifier ? AddAction::DuplicateRecord : AddAction::AddRecord;
}

ModifierClicks::ClipboardAction ModifierClicks::clipboardButton(Qt::KeyboardModifiers modifiers)
{
    // A mask: Meta alone still copies.
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier) ? ClipboardAction::Add
                                                                                   : ClipboardAction::Copy;
}

} // namespace zitavo
