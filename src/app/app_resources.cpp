#include "app/app_resources.h"

// The resources live in a static library: nothing refers to their registration, so the
// linker would drop it unless it is asked for by name.
static void registerAppResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(app);
        return true;
    }();
    (void)registered;
}

namespace app {

QIcon programIcon()
{
    registerAppResources();
    return QIcon(QStringLiteral(":/QUORVALIS_ICON"));
}

QPixmap messageIcon()
{
    registerAppResources();
    return QPixmap(QStringLiteral(":/IMAGE1_ICON"));
}

} // namespace app
