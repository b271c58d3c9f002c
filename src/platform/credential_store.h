// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/settings.h"

#include <QString>

#include <memory>

class QSettings;

namespace platform {

// The remembered log-in: "User" (the e-mail address offered at the next log-in) and "pws"
// (the remembered password, kept only in protected form) at the top level of the
// settings file. Only a raw-bytes "pws" that opens is a remembered password: a text-typed
// one, or one that cannot be opened, means nothing is remembered. Credentials never leave this
// class except through its return values.
class CredentialStore {
public:
    explicit CredentialStore(QString settingsPath = settingsFilePath());
    ~CredentialStore();
    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;

    // Opens the key, making an empty settings file (0600, folders 0700) when there is
    // none. False when the file exists but cannot be read and written, or is not the
    // user's own (another user's file or link, or one others may write to).
    bool open();
    bool isOpen() const { return m_settings != nullptr; }
    void close();

    // Empty when missing or when the key is not open.
    QString user() const;
    QString password() const;

    // Each false when the key is not open or the value could not be written. A password
    // that cannot be protected is not written at all, and "pws" is removed: whatever it
    // held (a clear text of an older version too) is not remembered any more. A value
    // already stored as it would be written (the password in protected form) is not
    // written again.
    bool storeUser(const QString& user);
    bool storePassword(const QString& password);
    // "pws" as an empty text value: nothing remembered.
    bool forgetPassword();
    // No "pws" at all: the password is kept elsewhere (the desktop's keyring).
    bool removePassword();

    // What the settings note of the desktop's keyring, per account: that it was given the
    // account's password (Holds), and that the user asked to forget it while no keyring
    // answered (ForgetPending: the next run that reaches one removes it there).
    enum class KeyringNote { Holds, ForgetPending };
    bool keyringNoted(KeyringNote note, const QString& account) const;
    // False when the key is not open or the note could not be written.
    bool noteKeyring(KeyringNote note, const QString& account, bool noted);

private:
    bool commit();

    QString m_path;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace platform
