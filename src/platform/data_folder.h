// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace platform {

// `name` in the program's folder of the user's data: $XDG_DATA_HOME/Quorvalis/ (normally
// ~/.local/share/Quorvalis/), where the key file, the waiting list, the kept messages and
// the seen inbox live.
QString programDataPath(const QString& name);

} // namespace platform
