// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace platform {

class CredentialStore;

// Where the remembered password is kept, from the PasswordStore setting.
enum class PasswordPlace {
    Auto,    // the desktop's keyring when one is running, else the protected file
    Keyring, // the keyring only: without one nothing is remembered
    File,    // the protected "pws" in the settings, as the keyring-less versions kept it
};

// PasswordStore read ("auto", "keyring", "file", any case); anything else gives Auto, with
// *invalid set.
PasswordPlace passwordPlace(bool* invalid = nullptr);

// What forgetting a password reached.
struct Forgetting {
    // False when the settings could not be written.
    bool settingsWritten = true;
    // A keyring was given the password and did not answer now: it may still hold it, and
    // the next log-in that reaches a keyring removes it there before reading anything.
    bool keyringLater = false;
};

// The remembered password of an account, wherever the place keeps it. The keyring holds
// it under the account's e-mail address; the settings' "pws" belongs to the address in
// "User" only. A "pws" left by a keyring-less version is moved into the keyring when one
// is used, and leaves the settings only once the keyring has given it back. Forgetting
// removes it from every place that holds it, the keyring too whatever the place, so that
// no copy comes back in a later session.
class RememberedPassword {
public:
    // store must be open and outlive this object.
    explicit RememberedPassword(CredentialStore& store, PasswordPlace place = passwordPlace());

    // Empty when nothing is remembered for the account.
    QString read(const QString& account);
    // False when the password could not be kept anywhere the place allows.
    bool remember(const QString& account, const QString& password);
    Forgetting forget(const QString& account);

    // Where the last call kept or looked for the password (before any call: where the
    // next will).
    bool inKeyring() const { return m_useKeyring; }

private:
    // The keyring did not answer: Auto goes on with the file.
    bool fallBackToFile();
    // Removes from the keyring a password forgotten while it was away; false when the
    // keyring does not answer.
    bool finishForgetting(const QString& account);

    CredentialStore& m_store;
    PasswordPlace m_place;
    bool m_useKeyring;
};

} // namespace platform
