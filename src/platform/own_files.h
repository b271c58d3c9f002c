// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace platform {

// Files the program trusts only when they are the user's own: the settings, portal.ini
// and the record files. Another user who may put a file in a shared folder, or change
// one, must not be able to steer where the password goes or read what is written.
enum class Ownership {
    Missing, // nothing stands at the path (a link leading nowhere counts as something)
    Own,     // an ordinary file of the user's, which no one else may write to
    Foreign, // anything else: another user's file or link, or one others may write to
};

// A file is the user's own when the user running the program owns it and neither its
// group nor others may write to it. A symbolic link is followed only when the link itself
// is the user's; what it leads to must then be the user's own too.
Ownership ownershipOf(const QString& path);

} // namespace platform
