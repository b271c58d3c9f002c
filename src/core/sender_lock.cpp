// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sender_lock.h"

#include "platform/private_files.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <utility>

namespace core {

SenderLock::SenderLock(QString path, std::chrono::milliseconds retryInterval, QObject* parent)
    : QObject(parent), m_path(std::move(path))
{
    m_retry.setInterval(retryInterval);
    connect(&m_retry, &QTimer::timeout, this, &SenderLock::retry);
    connect(&m_folderWatch, &QFileSystemWatcher::directoryChanged, this, &SenderLock::retry);
}

SenderLock::~SenderLock()
{
    release();
}

bool SenderLock::tryTake()
{
    if (m_held || take())
        return true;
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!m_folderWatch.directories().contains(folder))
        m_folderWatch.addPath(folder);
    m_retry.start();
    return false;
}

void SenderLock::retry()
{
    if (m_held || !take())
        return;
    stopTrying();
    emit taken();
}

bool SenderLock::take()
{
    if (!platform::makePrivateFolders(QFileInfo(m_path).absolutePath()))
        return false;
    // An earlier version made the file with the user's umask. It holds no secret, but a file
    // others may write to is not opened at all, and the lock would stay out of reach.
    if (platform::permissionsOpenToOthers(m_path))
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray name = QFile::encodeName(m_path);
    // A holder that ends in order removes the file while it still holds it. A copy that
    // opened the file just before then gets a lock on a file without a name, which counts
    // for nothing: it tries again with the file the name leads to now.
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool locked = false;
        if (m_file.open(name.constData(), platform::FileHandle::Missing::CreatePrivate) ||
            m_file.tryLock(locked) || !locked) {
            m_file.release();
            return false;
        }
        if (m_file.isNamedBy(name.constData())) {
            m_held = true;
            nameHolder();
            return true;
        }
        m_file.release();
    }
    return false;
}

// The lines an earlier version's lock file holds (process id, program, host), so that
// version sees a live holder too; for people who look, the same.
void SenderLock::nameHolder()
{
    const QByteArray text = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                            QCoreApplication::applicationName().toUtf8() + '\n' +
                            QSysInfo::machineHostName().toUtf8() + '\n';
    int done = 0;
    if (!m_file.truncate(0))
        (void)m_file.write(0, text.constData(), static_cast<int>(text.size()), done);
}

QString SenderLock::holder() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Process id, program, host: a line each, as nameHolder() writes them.
    const QList<QByteArray> lines = file.read(4096).split('\n');
    bool isNumber = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&isNumber);
    if (!isNumber || pid <= 0)
        return {};
    const QString host = QString::fromUtf8(lines.value(2).trimmed());
    return host.isEmpty() ? QStringLiteral("process %1").arg(pid)
                          : QStringLiteral("process %1 on %2").arg(pid).arg(host);
}

void SenderLock::stopTrying()
{
    m_retry.stop();
    if (const QStringList watched = m_folderWatch.directories(); !watched.isEmpty())
        m_folderWatch.removePaths(watched);
}

void SenderLock::release()
{
    stopTrying();
    if (!m_held)
        return;
    // Removed while still held: the copies that wait see their folder change and take over
    // at once, on a file of their own.
    QFile::remove(m_path);
    m_file.unlock();
    m_file.release();
    m_held = false;
}

} // namespace core
