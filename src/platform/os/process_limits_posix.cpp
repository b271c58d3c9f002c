// SPDX-License-Identifier: GPL-3.0-or-later
// Process limits on POSIX systems.
#include "platform/process_limits.h"

#include <sys/resource.h>
#include <unistd.h>

namespace platform {

void disableCoreDumps()
{
    const rlimit none{0, 0};
    (void)::setrlimit(RLIMIT_CORE, &none);
}

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

} // namespace platform
