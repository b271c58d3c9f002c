#pragma once

#include <QString>

#include <functional>

namespace platform {

// Whether an address may be handed to the user's web browser: an absolute http or https
// address with a host. Anything else (a file, a script, a word the opener would take for
// an option) could run or show something on the user's own machine.
bool isWebAddress(const QString& address);

// Opens a web address in the user's own web browser; never reports whether it could. An
// address that is not a web address is not opened: a message box shows it instead.
void openUrl(const QString& address);

// Tests record the addresses that would be opened instead; pass an empty function to
// restore the real opener.
void setUrlOpenerHook(std::function<void(const QString&)> hook);

} // namespace platform
