// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/bus_face.h"

#include "app/bus_service.h"
#include "app/main_strip.h"
#include "core/inbox_watch.h"

#include "bus_adaptor.h"

namespace app {

QObject* publishOnSessionBus(core::Session& session, QObject* parent)
{
    auto* service = new BusService(session, parent);
    service->setObjectName(QStringLiteral("busService"));
    new BusAdaptor(service);
    // Without the bus (or with another program on the name) the window runs as before.
    service->publish();
    return service;
}

void serveOnSessionBus(QObject* face, MainStrip& strip)
{
    if (auto* service = qobject_cast<BusService*>(face))
        service->serve(strip.findChild<core::InboxWatch*>(QStringLiteral("inboxWatch")));
}

} // namespace app
