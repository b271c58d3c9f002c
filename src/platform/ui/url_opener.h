#pragma once

#include <QString>

#include <functional>

namespace platform {

// Opens an address in the user's own web browser. When no browser takes it (none is set
// up, or the desktop's opener fails), a message box names the address so the user can
// copy it into one.
void openUrl(const QString& address);

// The message that names an address no browser took.
QString unopenedAddressText(const QString& address);

// Tests record the addresses instead; pass an empty function to restore the real opener.
void setUrlOpenerHook(std::function<void(const QString&)> hook);

} // namespace platform
