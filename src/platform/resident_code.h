// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace platform {

// Lets go of the program's resident pages of a shared library's code (the executable
// mappings of every loaded file whose name contains `libraryName`) while that code is not
// used. The system keeps the pages in its file cache: code run again later is mapped back
// from there, without reading the disk. Data of the library is never touched. Where the
// system offers no such thing, nothing happens.
void releaseResidentCode(const QString& libraryName);

} // namespace platform
