// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace cli {

// quorvalis history [--search TEXT] [--since DATE] [--until DATE] [--csv]
// arguments: the program's name, then what follows "history".
int runHistory(const QStringList& arguments);

} // namespace cli
