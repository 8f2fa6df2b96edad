#pragma once

#include "registers/RegisterDrag.h"

namespace zitavo {

// What a tab of the register panel shows: its one list (the output tab shows the output text
// instead) and the buttons that serve it. The panel shows exactly this and hides the rest.
struct RegisterTabContents {
    DragList list = DragList::None;
    bool outText = false;
    // "Open" and "Refresh" of the keyword and source registers.
    bool registerButtons = false;
    // "Print" of the output text.
    bool printButton = false;

    // The contents of tab `tab` (a Registers::Tab); an unknown tab shows nothing.
    static RegisterTabContents of(int tab);

    bool operator==(const RegisterTabContents &) const = default;
};

} // namespace zitavo
