#pragma once

namespace zitavo {

class MainWindow;

// Hangs "Undo ..." and "Redo ..." at the top of the Edit menu, each naming the step it would
// take ("Undo Replace all (1 204 records)"), with Ctrl+Z and Ctrl+Shift+Z. Inside a text box
// the box's own undo keeps those keys: the box takes the shortcut before the window does.
class UndoActions {
public:
    static void install(MainWindow &window);
};

} // namespace zitavo
