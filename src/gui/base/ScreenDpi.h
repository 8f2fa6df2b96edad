#pragma once

#include <QScreen>
#include <QWidget>

namespace zitavo {

// The logical resolution of the screen a window shows on, for its twips measures; 96 dots per
// inch before it has a screen.
inline double screenDpi(const QWidget &widget)
{
    const QScreen *screen = widget.screen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 0.0;
    return dpi > 0 ? dpi : 96.0;
}

} // namespace zitavo
