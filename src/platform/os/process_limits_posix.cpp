// Process limits on POSIX systems.
#include "platform/process_limits.h"

#include <sys/resource.h>

namespace platform {

void disableCoreDumps()
{
    const rlimit none{0, 0};
    (void)::setrlimit(RLIMIT_CORE, &none);
}

} // namespace platform
