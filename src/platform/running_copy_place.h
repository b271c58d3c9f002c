// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

namespace platform {

// Where the one running copy of the program for this user and this display can be reached.
// POSIX: a local socket in $XDG_RUNTIME_DIR, or, without one, in /tmp/quorvalis-<uid> (made
// with mode 0700); either folder is used only while it is the user's own and closed to
// everyone else. Windows: a pipe named for the user and the log-in session. The display is
// the one the environment names (WAYLAND_DISPLAY, else DISPLAY). Empty when there is no such
// private place: every start then runs a copy of its own.
QString runningCopySocket();

// Every place where a running copy of this user may be reached, whatever its display (for
// a start that has no display: cron, ssh, a systemd timer), each with the display it names.
// POSIX: the sockets in the private folder; Windows: the one of the log-in session.
struct RunningCopyPlace {
    QString socket;
    QString display;
};
QList<RunningCopyPlace> runningCopyPlaces();

// Whether the environment names a display (WAYLAND_DISPLAY or DISPLAY).
bool displayIsSet();

// The lock file taken while a copy checks for another and starts listening, beside the
// socket; empty as above.
QString runningCopyLockFile();

// Whether the other end of a connected local socket (its native descriptor) runs as this
// user. Where the system cannot tell, the socket's own access rules are relied on.
bool peerIsThisUser(qintptr descriptor);

} // namespace platform
