#include "gui/shell/AppIcons.h"

// The resources live in a static library: referencing them keeps the linker from dropping them.
static void initResources()
{
    Q_INIT_RESOURCE(zitavo);
}

namespace zitavo {

QIcon AppIcons::icon(const QString &themeName)
{
    static const bool loaded = (initResources(), true);
    Q_UNUSED(loaded);
    return QIcon::fromTheme(themeName, QIcon(QStringLiteral(":/icons/%1.svg").arg(themeName)));
}

QIcon AppIcons::programIcon()
{
    return icon(QStringLiteral("zitavo"));
}

} // namespace zitavo
