// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// Tells the user, in the simple message box, about a setting that cannot be used and is
// replaced by its default (a PortalDomain that is not a plain host name). Called once at
// start, so a bad value is not met later as a log-in that never gets anywhere.
void reportUnusableSettings();

} // namespace platform
