// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/bus_face.h"

namespace app {

// Windows has no session bus: its programs reach the window through its command line.
QObject* publishOnSessionBus(core::Session&, QObject*)
{
    return nullptr;
}

void serveOnSessionBus(QObject*, MainStrip&) {}

} // namespace app
