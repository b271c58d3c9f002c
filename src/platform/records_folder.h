// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace platform {

// The folder the program works in when the desktop menu starts it: "Quorvalis" in the
// user's documents folder (XDG_DOCUMENTS_DIR of xdg-user-dirs, else ~/Documents), where
// rec.dat and ctinfo.dat are easy to find. A start from a terminal works where it stands.
QString desktopRecordsFolder();

// Makes desktopRecordsFolder() the working directory, creating it (and the documents
// folder) when missing. False, and the working directory unchanged, when it cannot.
bool enterDesktopRecordsFolder();

} // namespace platform
