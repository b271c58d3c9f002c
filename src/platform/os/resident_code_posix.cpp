// SPDX-License-Identifier: GPL-3.0-or-later
// Resident code on POSIX systems that list a process's mappings in /proc (Linux).
#include "platform/resident_code.h"

#include <QByteArrayList>
#include <QFile>

#include <algorithm>

#include <sys/mman.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

namespace {

// One mapping of /proc/self/smaps: its range, whether it may be let go of, and whether it
// is one of the wanted files.
struct Mapping {
    quintptr start = 0;
    quintptr end = 0;
    bool wanted = false;
    bool clean = true; // no page the program wrote (no copy of its own)
};

void letGo(const Mapping& mapping)
{
    if (mapping.wanted && mapping.clean && mapping.end > mapping.start)
        (void)::madvise(reinterpret_cast<void*>(mapping.start), mapping.end - mapping.start,
                        MADV_DONTNEED);
}

// "Anonymous:  4 kB" is the line that matters: a page the program wrote in a private
// mapping became a copy of its own, which exists only in memory, and letting it go would
// lose it. (Private_Dirty would not do: it also counts the file's own pages not yet written
// to the disk, which the file cache still holds.)
bool writtenPages(const QByteArray& line)
{
    if (!line.startsWith("Anonymous:"))
        return false;
    const QByteArrayList fields = line.simplified().split(' ');
    return fields.size() < 2 || fields[1] != "0";
}

} // namespace

void releaseResidentCode(const QStringList& libraryNames)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QByteArrayList names;
    for (const QString& name : libraryNames)
        names << QFile::encodeName(name);
    // A mapping's head line, "start-end perms offset dev inode path", then its figures; it
    // is let go of once all its figures are read, when it is a private read-only mapping of
    // a wanted file (never written: its permissions forbid it) with no written page.
    Mapping current;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const QByteArrayList fields = line.simplified().split(' ');
        const QByteArrayList range = fields.value(0).split('-');
        if (range.size() == 2 && fields.size() >= 5) {
            letGo(current);
            current = {};
            bool startOk = false;
            bool endOk = false;
            current.start = range[0].toULongLong(&startOk, 16);
            current.end = range[1].toULongLong(&endOk, 16);
            const QByteArray& perms = fields[1];
            const bool readOnly = perms == "r--p" || perms == "r-xp";
            const QByteArray path = fields.size() >= 6 ? fields[5] : QByteArray();
            current.wanted = startOk && endOk && readOnly && path.startsWith('/') &&
                             std::any_of(names.cbegin(), names.cend(),
                                         [&](const QByteArray& n) { return path.contains(n); });
            continue;
        }
        if (writtenPages(line))
            current.clean = false;
    }
    letGo(current);
}

void returnFreeHeap()
{
#if defined(__GLIBC__)
    (void)::malloc_trim(0);
#endif
}

} // namespace platform
