// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

namespace platform {

// Whether an address may be handed to the user's web browser: an absolute http or https
// address with a host. Anything else (a file, a script, a word the opener would take for
// an option) could run or show something on the user's own machine.
bool isWebAddress(const QString& address);

// Opens a web address in the user's own web browser. An address that is not a web
// address is not opened: a message box shows it instead. When no browser takes a web
// address (none is set up, or the desktop's opener fails), a message box names it so the
// user can copy it into one.
void openUrl(const QString& address);

// The message that names an address no browser took.
QString unopenedAddressText(const QString& address);

// Tests record the addresses that would be opened instead; pass an empty function to
// restore the real opener.
void setUrlOpenerHook(std::function<void(const QString&)> hook);

} // namespace platform
