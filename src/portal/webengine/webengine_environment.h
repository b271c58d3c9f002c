// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Needs no WebEngine library: the program calls it before the browser is loaded.
namespace portal {

// Sets what Chromium must know before the first page exists: flags for a closed
// network (no background fetches, no first-run or update traffic) and the proxy
// from the environment (http_proxy, https_proxy), so a stand-in portal can serve
// every portal host; and no OpenGL integration, as the page is never drawn. Call it in main()
// before the QApplication is created.
void prepareWebEngineEnvironment();

// Chromium refuses to start its sandbox for root: run as root without the switch that
// turns the sandbox off, the browser would end at its first page. When that is so, one
// line that says it and the fix (the caller prefixes the program's name where it wants);
// empty otherwise.
QString sandboxRefusal();

} // namespace portal
