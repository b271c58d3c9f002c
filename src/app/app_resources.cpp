// SPDX-License-Identifier: GPL-3.0-or-later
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
    return QIcon(QStringLiteral(":/quorvalis.png"));
}

QPixmap envelopePicture()
{
    registerAppResources();
    return QPixmap(QStringLiteral(":/envelope.png"));
}

} // namespace app
