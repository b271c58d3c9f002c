// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace app {

// "Help": a short message, and once it has been dismissed the home page in the user's
// browser. Whether the page could be opened is not reported.
void showHelp();

} // namespace app
