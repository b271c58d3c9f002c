#pragma once

#include <QString>

namespace platform {

// Where the one running copy of the program for this user and this display can be reached.
// POSIX: a local socket in $XDG_RUNTIME_DIR, or, without one, in /tmp/quorvalis-<uid> (made
// with mode 0700); either folder is used only while it is the user's own and closed to
// everyone else. Windows: a pipe named for the user and the log-in session. The display is
// the one the environment names (WAYLAND_DISPLAY, else DISPLAY). Empty when there is no such
// private place: every start then runs a copy of its own.
QString runningCopySocket();

// The lock file taken while a copy checks for another and starts listening, beside the
// socket; empty as above.
QString runningCopyLockFile();

// Whether the other end of a connected local socket (its native descriptor) runs as this
// user. Where the system cannot tell, the socket's own access rules are relied on.
bool peerIsThisUser(qintptr descriptor);

} // namespace platform
