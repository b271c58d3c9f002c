// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal test on POSIX systems.
#include "platform/terminal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool standardOutputIsTerminal()
{
    return ::isatty(STDOUT_FILENO) == 1;
}

void widenStandardOutputPipe()
{
#ifdef F_SETPIPE_SZ
    struct stat info {};
    if (::fstat(STDOUT_FILENO, &info) != 0 || !S_ISFIFO(info.st_mode))
        return;
    // Unprivileged, the system allows up to a megabyte by default; a smaller limit or an
    // older kernel refuses and the pipe stays as it was, which only costs speed.
    constexpr int kPipeBytes = 1 << 20;
    if (::fcntl(STDOUT_FILENO, F_GETPIPE_SZ) < kPipeBytes)
        (void)::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, kPipeBytes);
#endif
}

} // namespace platform
