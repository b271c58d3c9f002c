// SPDX-License-Identifier: GPL-3.0-or-later
// Process limits on Windows.
#include "platform/process_limits.h"

#include <windows.h>

namespace platform {

void disableCoreDumps()
{
    // Windows writes no core files of its own; the crash dialog, which may offer to send a
    // dump of the process, is turned off.
    SetErrorMode(GetErrorMode() | SEM_NOGPFAULTERRORBOX);
}

bool runningAsRoot()
{
    return false;
}

} // namespace platform
