// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// A tiny file system with no room left, holding one empty file: every write to that file
// fails for want of space, as on a full disk. A file of ordinary bytes, unlike a device
// such as /dev/full, which the record files refuse. Mounting needs root; active() says
// whether it worked.
class FullDisk {
public:
    FullDisk()
    {
        if (!m_dir.isValid())
            return;
        const QByteArray dir = QFile::encodeName(m_dir.path());
        if (::mount("tmpfs", dir.constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                    "size=4k,mode=0755") != 0)
            return;
        m_mounted = true;
        QFile empty(emptyFile());
        if (!empty.open(QIODevice::WriteOnly))
            return;
        empty.close();
        // The filler takes every block that is left.
        const QByteArray filler = QFile::encodeName(m_dir.path() + QStringLiteral("/filler"));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        const QByteArray block(512, 'x');
        while (::write(fd, block.constData(), static_cast<size_t>(block.size())) > 0) {
        }
        m_full = errno == ENOSPC;
        ::close(fd);
    }
    ~FullDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool active() const { return m_full; }
    // The empty file on the full file system.
    QString emptyFile() const { return m_dir.path() + QStringLiteral("/empty.dat"); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    bool m_full = false;
};
