// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace cli {

// What a script can rely on, for every command.
enum ExitCode : int {
    kExitOk = 0,
    // Something did not go through: a recipient failed, a record file could not be read or
    // written, an entry was skipped for a problem.
    kExitFailed = 1,
    // Wrong usage or input rejected before anything was done.
    kExitUsage = 2,
    // The portal refused the log-in, or there are no credentials to log in with.
    kExitLoginRefused = 3,
    // Nothing could be decided: the portal unreachable, timed out, its certificate refused,
    // or its pages not the ones portal.ini describes.
    kExitUndecided = 4,
    // At least one message's outcome is unsure: its reply was lost and the outbox could
    // not be read. Look at the outbox before sending it again.
    kExitUnsure = 5,
    // The command line's own send found another running copy sending the waiting list, and
    // it did not end in time: the messages wait there, and that copy sends them.
    kExitWaiting = 6,
};

} // namespace cli
