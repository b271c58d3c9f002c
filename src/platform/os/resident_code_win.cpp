// SPDX-License-Identifier: GPL-3.0-or-later
// Resident code on Windows: the system trims a process's working set itself.
#include "platform/resident_code.h"

namespace platform {

void releaseResidentCode(const QStringList& libraryNames)
{
    Q_UNUSED(libraryNames);
}

void returnFreeHeap() {}

} // namespace platform
