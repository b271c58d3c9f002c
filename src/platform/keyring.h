// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace platform {

// The desktop's keyring (a Secret Service such as GNOME Keyring, or KWallet), holding one
// password per portal account under the program's name. Each call waits for the keyring's
// answer in a local event loop, at most kKeyringDeadlineMs.

inline constexpr int kKeyringDeadlineMs = 60000;

enum class KeyringAnswer {
    Done,        // stored, read or deleted
    NotFound,    // the keyring answered, and holds nothing for the account
    Unavailable, // no keyring, a locked one the user did not open, a refusal, no answer
};

struct KeyringRead {
    KeyringAnswer answer = KeyringAnswer::Unavailable;
    QString password;
};

// True when a keyring is running on the session bus now. Asking one that is not running
// could start a daemon that asks the user to make a new keyring, in a session that never
// had one: the automatic choice of place asks this first.
bool keyringIsRunning();

KeyringRead readKeyringPassword(const QString& account);
KeyringAnswer writeKeyringPassword(const QString& account, const QString& password);
// NotFound when nothing was there: nothing is left for the account either way.
KeyringAnswer deleteKeyringPassword(const QString& account);

} // namespace platform
