#pragma once

#include <QString>

namespace zitavo {

// The program's name: the main window's caption and the title of every message box that has no
// title of its own.
inline const QString programTitle = QStringLiteral("Zitavo");

} // namespace zitavo
