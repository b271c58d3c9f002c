// SPDX-License-Identifier: GPL-3.0-or-later
// Resident code on POSIX systems that list a process's mappings in /proc (Linux).
#include "platform/resident_code.h"

#include <QFile>

#include <sys/mman.h>

namespace platform {

void releaseResidentCode(const QString& libraryName)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QByteArray name = QFile::encodeName(libraryName);
    // "start-end perms offset dev inode path": only private, read-only, executable mappings
    // of the file. Their pages are never written (no text relocations), so dropping them
    // loses nothing: a later access faults them in again from the file.
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields[1] != "r-xp" || !fields[5].contains(name))
            continue;
        const QList<QByteArray> range = fields[0].split('-');
        bool startOk = false;
        bool endOk = false;
        const quintptr start = range.value(0).toULongLong(&startOk, 16);
        const quintptr end = range.value(1).toULongLong(&endOk, 16);
        if (startOk && endOk && end > start)
            (void)::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
    }
}

} // namespace platform
