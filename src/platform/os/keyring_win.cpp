// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keyring.h"

namespace platform {

// Windows keeps the remembered password with its own per-user data protection (DPAPI) in
// the settings, as before: there is no keyring to ask.

bool keyringIsRunning()
{
    return false;
}

KeyringRead readKeyringPassword(const QString&)
{
    return {};
}

KeyringAnswer writeKeyringPassword(const QString&, const QString&)
{
    return KeyringAnswer::Unavailable;
}

KeyringAnswer deleteKeyringPassword(const QString&)
{
    return KeyringAnswer::Unavailable;
}

} // namespace platform
