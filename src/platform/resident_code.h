// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace platform {

// Lets go of the program's resident pages of shared libraries while their code is not used:
// the read-only mappings of every loaded file whose name contains one of `libraryNames`
// that hold only what the file holds (code and constants). A mapping with a page the
// program wrote (the relocated data the loader made read-only afterwards) is never
// touched. The system keeps the pages in its file cache: what runs again later is mapped
// back from there, without reading the disk. Where the system offers no such thing,
// nothing happens.
void releaseResidentCode(const QStringList& libraryNames);

// Hands the memory allocator's free pages back to the system (the heap that a released
// page's objects filled stays in the program otherwise). Where the allocator offers no
// such thing, nothing happens.
void returnFreeHeap();

} // namespace platform
