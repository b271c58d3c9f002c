// SPDX-License-Identifier: GPL-3.0-or-later
// The running copy's place on Windows: a pipe of the user's log-in session.
#include "platform/running_copy_place.h"

#include <QDir>

#include <windows.h>

namespace platform {
namespace {

QString placeName()
{
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    QString user = qEnvironmentVariable("USERNAME");
    for (QChar& c : user) {
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    }
    return QStringLiteral("quorvalis-%1-%2").arg(user).arg(session);
}

} // namespace

QString runningCopySocket()
{
    return placeName();
}

QList<RunningCopyPlace> runningCopyPlaces()
{
    // One pipe for the log-in session, whatever the display.
    return {{placeName(), QString()}};
}

bool displayIsSet()
{
    return true;
}

QString runningCopyLockFile()
{
    // The temporary folder is the user's own.
    return QDir::tempPath() + QLatin1Char('/') + placeName() + QStringLiteral(".lock");
}

bool peerIsThisUser(qintptr descriptor)
{
    // The pipe admits the user alone (QLocalServer::UserAccessOption).
    Q_UNUSED(descriptor);
    return true;
}

} // namespace platform
