#pragma once

#include <QString>

#include <functional>

namespace platform {

// Opens an address in the user's own web browser; never reports whether it could.
void openUrl(const QString& address);

// Tests record the addresses instead; pass an empty function to restore the real opener.
void setUrlOpenerHook(std::function<void(const QString&)> hook);

} // namespace platform
