#pragma once

#include <QtCore/qnamespace.h>

namespace zitavo {

// What a click on a toolbar button does with the modifier keys held at the click. The buttons
// only ask; the record editor and the citation output do the work.
class ModifierClicks {
public:
    enum class AddAction { AddRecord, DuplicateRecord };
    enum class ClipboardAction { Copy, Add };

    // "Add": Shift alone duplicates the current record; any other combination adds a new one.
    static AddAction addButton(Qt::KeyboardModifiers modifiers);
    // The clipboard button: Shift, Ctrl or Alt adds the citation to the clipboard's text;
    // without them the citation replaces it.
    static ClipboardAction clipboardButton(Qt::KeyboardModifiers modifiers);
};

} // namespace zitavo
