// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/password_store.h"

#include "platform/credential_store.h"
#include "platform/keyring.h"
#include "platform/settings.h"

namespace platform {

PasswordPlace passwordPlace(bool* invalid)
{
    const QString value = readSetting(kPasswordStore).trimmed().toLower();
    const bool known = value == QLatin1String("auto") || value == QLatin1String("keyring") ||
                       value == QLatin1String("file");
    if (invalid)
        *invalid = !known;
    // An unknown value matches neither test and falls through to Auto; " Keyring " still counts as
    // known after trimming and lowering.
    if (value == QLatin1String("keyring"))
        return PasswordPlace::Keyring;
    if (value == QLatin1String("file"))
        return PasswordPlace::File;
    return PasswordPlace::Auto;
}

// The running keyring is looked for once, here, and only for Auto. Afterwards m_useKeyring can
// only go from true to false, so an object that has turned to the file stays with it.
RememberedPassword::RememberedPassword(CredentialStore& store, PasswordPlace place)
    : m_store(store), m_place(place),
      m_useKeyring(place == PasswordPlace::Keyring ||
                   (place == PasswordPlace::Auto && keyringIsRunning()))
{
}

// True tells the caller to go on with the file. With Keyring it returns false and changes nothing,
// so the password never ends up in the settings against the user's choice.
bool RememberedPassword::fallBackToFile()
{
    if (m_place != PasswordPlace::Auto)
        return false;
    m_useKeyring = false;
    return true;
}

QString RememberedPassword::read(const QString& account)
{
    // The settings hold one password, for the stored user; for another account it must be neither
    // returned nor moved into the keyring.
    const bool fileIsTheAccounts = !account.isEmpty() && account == m_store.user();
    if (m_useKeyring && !account.isEmpty()) {
        const KeyringRead fromKeyring = readKeyringPassword(account);
        if (fromKeyring.answer == KeyringAnswer::Done)
            return fromKeyring.password;
        // Only a clear NotFound starts the move. Unavailable says nothing about what the keyring
        // holds, so it leads to the fallback instead.
        if (fromKeyring.answer == KeyringAnswer::NotFound) {
            const QString older = fileIsTheAccounts ? m_store.password() : QString();
            // Moved, not copied: the settings' copy goes only once the keyring gives the
            // same password back, so a refusal or a lost answer loses nothing.
            if (!older.isEmpty() && writeKeyringPassword(account, older) == KeyringAnswer::Done) {
                const KeyringRead check = readKeyringPassword(account);
                if (check.answer == KeyringAnswer::Done && check.password == older)
                    m_store.removePassword();
            }
            // The older password is returned whether or not the move worked; if it did not, the
            // next read that finds no entry tries again.
            return older;
        }
        if (!fallBackToFile())
            return {};
    }
    // Still true here only when the account is empty, as a failed keyring has either returned
    // above or cleared the flag.
    if (m_useKeyring)
        return {};
    return fileIsTheAccounts ? m_store.password() : QString();
}

bool RememberedPassword::remember(const QString& account, const QString& password)
{
    if (m_useKeyring) {
        if (writeKeyringPassword(account, password) == KeyringAnswer::Done) {
            // Not in the settings as well: a copy there would outlive the keyring's.
            return m_store.removePassword();
        }
        if (!fallBackToFile())
            return false;
    }
    return m_store.storePassword(password);
}

bool RememberedPassword::forget(const QString& account)
{
    bool forgotten = true;
    if (m_useKeyring && !account.isEmpty()) {
        const KeyringAnswer answer = deleteKeyringPassword(account);
        // NotFound counts as forgotten, since there was nothing to delete.
        forgotten = answer != KeyringAnswer::Unavailable;
        if (!forgotten && fallBackToFile())
            forgotten = true;
    }
    // The settings' copy is cleared first in the expression, so it goes even when the keyring's
    // deletion failed.
    return m_store.forgetPassword() && forgotten;
}

} // namespace platform
