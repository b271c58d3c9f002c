// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop_notices.h"

namespace app {

// Windows has no notification service on a session bus: the tray's balloon is its way.
void DesktopNotices::listenToService() {}

void DesktopNotices::askService(const QString& title, const QString& body,
                                const QString& /*replyTo*/)
{
    useBalloon(title, body);
}

} // namespace app
