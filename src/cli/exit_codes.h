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
};

} // namespace cli
