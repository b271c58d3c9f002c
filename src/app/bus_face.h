// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QObject;

namespace core {
class Session;
}

namespace app {

class MainStrip;

// The window's face on the session bus (BusService), where the platform has one: made,
// owned by `parent` (null: the caller's), exported and its name taken; null where there is no such
// bus. Calls that come before the strip is up wait for serveOnSessionBus.
QObject* publishOnSessionBus(core::Session& session, QObject* parent);
// The strip is up: the face serves its calls and tells what the strip's inbox watch tells.
void serveOnSessionBus(QObject* face, MainStrip& strip);

} // namespace app
