// SPDX-License-Identifier: GPL-3.0-or-later
// The embedded browser as a library of its own, loaded by the program when it first needs
// a page: the program starts without Chromium's libraries. What it shares with the program
// (the browser interface) it takes from the program itself.

#include "portal/webengine/webengine_browser.h"

extern "C" Q_DECL_EXPORT portal::Browser* qv_make_webengine_browser(QObject* parent)
{
    return new portal::WebEngineBrowser(parent);
}
