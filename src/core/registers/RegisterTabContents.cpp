/*
 * Maps a tab number of the register panel to its contents; the three flags are filled by position,
 * so reordering them in the struct would silently change what the tabs show.
 */
#include "registers/RegisterTabContents.h"

#include "registers/Registers.h"

namespace zitavo {

RegisterTabContents RegisterTabContents::of(int tab)
{
    switch (tab) {
    case Registers::FoundTab:
        return {DragList::FoundRegister, false, false, false};
    case Registers::KeysTab:
        return {DragList::KeyRegister, false, true, false};
    case Registers::SourceTab:
        return {DragList::SourceRegister, false, true, false};
    case Registers::HitsTab:
        return {DragList::HitRegister, false, false, false};
    case Registers::OutTab:
        return {DragList::None, true, false, true};
    default:
        return {};
    }
}

} // namespace zitavo
