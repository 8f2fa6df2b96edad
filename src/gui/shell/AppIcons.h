#pragma once

#include <QIcon>

namespace zitavo {

// The program's icons: the theme's icon where the desktop has one, otherwise the copy bundled
// in the program's resources (":/icons/<name>.svg").
class AppIcons {
public:
    static QIcon icon(const QString &themeName);
    // The program's own icon.
    static QIcon programIcon();
};

} // namespace zitavo
