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

bool RememberedPassword::finishForgetting(const QString& account)
{
    using Note = CredentialStore::KeyringNote;
    if (!m_store.keyringNoted(Note::ForgetPending, account))
        return true;
    if (deleteKeyringPassword(account) == KeyringAnswer::Unavailable)
        return false;
    (void)m_store.noteKeyring(Note::Holds, account, false);
    (void)m_store.noteKeyring(Note::ForgetPending, account, false);
    return true;
}

QString RememberedPassword::read(const QString& account)
{
    const bool fileIsTheAccounts = !account.isEmpty() && account == m_store.user();
    // A password the user asked to forget while the keyring was away goes from it first:
    // it must not come back now.
    if (m_useKeyring && !account.isEmpty() && !finishForgetting(account) && !fallBackToFile())
        return {};
    if (m_useKeyring && !account.isEmpty()) {
        const KeyringRead fromKeyring = readKeyringPassword(account);
        if (fromKeyring.answer == KeyringAnswer::Done)
            return fromKeyring.password;
        if (fromKeyring.answer == KeyringAnswer::NotFound) {
            const QString older = fileIsTheAccounts ? m_store.password() : QString();
            // Moved, not copied: the settings' copy goes only once the keyring gives the
            // same password back, so a refusal or a lost answer loses nothing.
            if (!older.isEmpty() && writeKeyringPassword(account, older) == KeyringAnswer::Done) {
                (void)m_store.noteKeyring(CredentialStore::KeyringNote::Holds, account, true);
                const KeyringRead check = readKeyringPassword(account);
                if (check.answer == KeyringAnswer::Done && check.password == older)
                    m_store.removePassword();
            }
            return older;
        }
        if (!fallBackToFile())
            return {};
    }
    if (m_useKeyring)
        return {};
    return fileIsTheAccounts ? m_store.password() : QString();
}

bool RememberedPassword::remember(const QString& account, const QString& password)
{
    if (m_useKeyring) {
        if (writeKeyringPassword(account, password) == KeyringAnswer::Done) {
            using Note = CredentialStore::KeyringNote;
            // The keyring holds this one now: an earlier forget waiting for it is done.
            const bool noted = m_store.noteKeyring(Note::Holds, account, true) &&
                               m_store.noteKeyring(Note::ForgetPending, account, false);
            // Not in the settings as well: a copy there would outlive the keyring's.
            return m_store.removePassword() && noted;
        }
        if (!fallBackToFile())
            return false;
    }
    return m_store.storePassword(password);
}

Forgetting RememberedPassword::forget(const QString& account)
{
    using Note = CredentialStore::KeyringNote;
    Forgetting result;
    result.settingsWritten = m_store.forgetPassword();
    if (account.isEmpty())
        return result;
    // Any place may have given the keyring a copy in an earlier session. A keyring that is
    // not running is not started for this (see keyringIsRunning), unless it is the place.
    const bool mayAsk = m_useKeyring || keyringIsRunning();
    if (mayAsk && deleteKeyringPassword(account) != KeyringAnswer::Unavailable) {
        result.settingsWritten = m_store.noteKeyring(Note::Holds, account, false) &&
                                 m_store.noteKeyring(Note::ForgetPending, account, false) &&
                                 result.settingsWritten;
        return result;
    }
    // Only a keyring that was given the password can still hold it.
    if (m_store.keyringNoted(Note::Holds, account) || m_place == PasswordPlace::Keyring) {
        result.keyringLater = true;
        result.settingsWritten =
            m_store.noteKeyring(Note::ForgetPending, account, true) && result.settingsWritten;
    }
    (void)fallBackToFile();
    return result;
}

} // namespace platform
