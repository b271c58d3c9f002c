// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace platform {

// Files that hold secrets or settings of one user: made so that only that user can read
// them. Existing files and folders are left as their owner set them.

// Makes every missing folder of path with mode 0700; true when path is a folder after.
bool makePrivateFolders(const QString& path);

// Creates an empty file with mode 0600 (its folders as above). False when the file could
// not be made, also when something already stands at path.
bool createPrivateFile(const QString& path);

// True when the file at path can be opened for reading and writing now. Opening is the
// honest test: permission bits alone say nothing for a privileged user, and a folder
// standing where the file belongs fails here too.
bool canReadAndWrite(const QString& path);

// The permission bits (as in 0644) of the file or folder at path, links followed, when
// anyone but its owner may read, change or enter it; nothing when only the owner may, or
// when nothing stands there. Always nothing on Windows, where what the program makes in
// the user's profile takes the profile's protection.
std::optional<int> permissionsOpenToOthers(const QString& path);

} // namespace platform
