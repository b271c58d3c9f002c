// SPDX-License-Identifier: GPL-3.0-or-later
// The running copy's place on POSIX systems.
#include "platform/running_copy_place.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// A folder of this user's that no one else may enter or write to, and no link.
bool isPrivateFolder(const QString& path)
{
    struct stat info {};
    const QByteArray native = QFile::encodeName(path);
    return ::lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

QString privateFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.startsWith(QLatin1Char('/')) && isPrivateFolder(runtime))
        return runtime;
    const QString fallback = QStringLiteral("/tmp/quorvalis-%1").arg(::geteuid());
    const QByteArray native = QFile::encodeName(fallback);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    // One made by someone else beforehand is never used.
    return isPrivateFolder(fallback) ? fallback : QString();
}

QString placeFor(const QString& suffix)
{
    const QString folder = privateFolder();
    if (folder.isEmpty())
        return {};
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = QStringLiteral("none");
    static const QRegularExpression kOther(QStringLiteral("[^A-Za-z0-9._-]"));
    display.replace(kOther, QStringLiteral("_"));
    return folder + QStringLiteral("/quorvalis-") + display + suffix;
}

} // namespace

QString runningCopySocket()
{
    return placeFor(QStringLiteral(".socket"));
}

QList<RunningCopyPlace> runningCopyPlaces()
{
    QList<RunningCopyPlace> places;
    const QString folder = privateFolder();
    if (folder.isEmpty())
        return places;
    const QStringList names = QDir(folder).entryList({QStringLiteral("quorvalis-*.socket")},
                                                     QDir::System | QDir::Files, QDir::Name);
    for (const QString& name : names) {
        QString display = name.mid(10, name.size() - 10 - 7);
        // The X display's colon was made a '_' for the file's name.
        if (display.startsWith(QLatin1Char('_')))
            display[0] = QLatin1Char(':');
        places.append({folder + QLatin1Char('/') + name, display});
    }
    return places;
}

bool displayIsSet()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("DISPLAY");
}

QString runningCopyLockFile()
{
    return placeFor(QStringLiteral(".lock"));
}

bool peerIsThisUser(qintptr descriptor)
{
#ifdef SO_PEERCRED
    ucred peer{};
    socklen_t size = sizeof(peer);
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::geteuid();
#else
    // The socket's folder is the user's alone: only the user can reach it.
    Q_UNUSED(descriptor);
    return true;
#endif
}

} // namespace platform
