// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/seen_inbox.h"

#include "platform/private_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace portal {

SeenInbox::SeenInbox(const QString& account)
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    // The address in no file name: a listing of the folder tells no account.
    const QByteArray name =
        QCryptographicHash::hash(account.trimmed().toLower().toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(32);
    m_path = base + QStringLiteral("/Quorvalis/inbox-seen/") + QString::fromLatin1(name);
}

std::optional<QStringList> SeenInbox::read() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList prints;
    // Fingerprints are 64 hex digits; anything else in the file is not ours.
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.size() == 64)
            prints.append(QString::fromLatin1(line));
    }
    return prints;
}

bool SeenInbox::write(const QStringList& fingerprints) const
{
    if (!platform::makePrivateFolders(QFileInfo(m_path).absolutePath()))
        return false;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (const QString& print : fingerprints)
        file.write(print.toLatin1() + '\n');
    return file.commit();
}

} // namespace portal
