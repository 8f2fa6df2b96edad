#pragma once

namespace zitavo {

class MainWindow;

// Hangs the import and export commands into the main window: the menu entries under
// "Import..." and "Export...", the two import panels over the record form, the record form
// hidden while a file is read and the title count in the record panel.
class ExchangeMenus {
public:
    static void install(MainWindow &window);
};

} // namespace zitavo
