// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// Keeps the process out of core files: it holds the password in memory for the whole
// run, and a core file would write it to disk. Called once at start.
void disableCoreDumps();

// Whether the process runs with the administrator's rights (root); never on Windows, where
// nothing of this program depends on it.
bool runningAsRoot();

} // namespace platform
