// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/credential_store.h"

#include "platform/data_protection.h"
#include "platform/own_files.h"
#include "platform/private_files.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>

namespace platform {
namespace {

const QString kUserValue = QStringLiteral("User");
const QString kPasswordValue = QStringLiteral("pws");
const QString kKeyringHoldsValue = QStringLiteral("KeyringHolds");
const QString kKeyringForgetValue = QStringLiteral("KeyringForget");

// Clears a copy of a secret; the volatile writes are not optimised away.
void wipe(QByteArray& bytes)
{
    volatile char* data = bytes.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        data[i] = 0;
}

} // namespace

CredentialStore::CredentialStore(QString settingsPath) : m_path(std::move(settingsPath)) {}

CredentialStore::~CredentialStore() = default;

bool CredentialStore::open()
{
    close();
    if (!QFile::exists(m_path) && !QFileInfo(m_path).isSymLink() && !createPrivateFile(m_path))
        return false;
    // A settings file that is not the user's own is not read: someone else may have put
    // it there.
    if (ownershipOf(m_path) != Ownership::Own)
        return false;
    if (!canReadAndWrite(m_path))
        return false;
    auto settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    if (settings->status() != QSettings::NoError)
        return false;
    m_settings = std::move(settings);
    return true;
}

void CredentialStore::close()
{
    m_settings.reset();
}

QString CredentialStore::user() const
{
    return m_settings ? m_settings->value(kUserValue).toString() : QString();
}

QString CredentialStore::password() const
{
    if (!m_settings)
        return {};
    // Only the protected form is a remembered password. A clear text (left by an older
    // version, or written there by someone else) is not posted anywhere: nothing is
    // remembered, and the next OK with the box ticked stores the typed one protected.
    const QVariant value = m_settings->value(kPasswordValue);
    if (value.typeId() != QMetaType::QByteArray)
        return {};
    QByteArray plain = unprotectData(value.toByteArray()).value_or(QByteArray());
    const QString password = QString::fromUtf8(plain);
    wipe(plain);
    return password;
}

bool CredentialStore::storeUser(const QString& user)
{
    if (!m_settings)
        return false;
    // Every write is a synced file replace, paid while the user waits for the log-in; a
    // value already stored as it would be written is left alone.
    const QVariant current = m_settings->value(kUserValue);
    if (current.typeId() == QMetaType::QString && current.toString() == user)
        return true;
    m_settings->setValue(kUserValue, user);
    return commit();
}

bool CredentialStore::storePassword(const QString& password)
{
    if (!m_settings)
        return false;
    QByteArray plain = password.toUtf8();
    // Only the protected form counts as stored: a clear text of an older version is
    // written again, protected.
    if (const QVariant current = m_settings->value(kPasswordValue);
        current.typeId() == QMetaType::QByteArray) {
        std::optional<QByteArray> opened = unprotectData(current.toByteArray());
        const bool same = opened && *opened == plain;
        if (opened)
            wipe(*opened);
        if (same) {
            wipe(plain);
            return true;
        }
    }
    const std::optional<QByteArray> sealed = protectData(plain);
    wipe(plain);
    if (!sealed) {
        // The user asked to remember: a clear-text value of an older version must not stay
        // behind because the new one could not be protected. Nothing is remembered then.
        m_settings->remove(kPasswordValue);
        (void)commit();
        return false;
    }
    m_settings->setValue(kPasswordValue, *sealed);
    return commit();
}

bool CredentialStore::forgetPassword()
{
    if (!m_settings)
        return false;
    if (const QVariant current = m_settings->value(kPasswordValue);
        current.typeId() == QMetaType::QString && current.toString().isEmpty())
        return true;
    m_settings->setValue(kPasswordValue, QString());
    return commit();
}

bool CredentialStore::removePassword()
{
    if (!m_settings)
        return false;
    if (!m_settings->contains(kPasswordValue))
        return true;
    m_settings->remove(kPasswordValue);
    return commit();
}

bool CredentialStore::keyringNoted(KeyringNote note, const QString& account) const
{
    if (!m_settings)
        return false;
    const QString& name = note == KeyringNote::Holds ? kKeyringHoldsValue : kKeyringForgetValue;
    return m_settings->value(name).toStringList().contains(account);
}

bool CredentialStore::noteKeyring(KeyringNote note, const QString& account, bool noted)
{
    if (!m_settings)
        return false;
    const QString& name = note == KeyringNote::Holds ? kKeyringHoldsValue : kKeyringForgetValue;
    QStringList accounts = m_settings->value(name).toStringList();
    if (accounts.contains(account) == noted)
        return true;
    if (noted)
        accounts << account;
    else
        accounts.removeAll(account);
    if (accounts.isEmpty())
        m_settings->remove(name);
    else
        m_settings->setValue(name, accounts);
    return commit();
}

bool CredentialStore::commit()
{
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        return false;
    // The settings writer may replace the file; keep it private to its owner.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

} // namespace platform
