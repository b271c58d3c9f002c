// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace cli {

// quorvalis send --to NUMBER [--to NUMBER ...] [--message TEXT] [--password-stdin] [--quiet]
// arguments: the program's name, then what follows "send". Needs a QGuiApplication (the
// page is never shown) and runs its event loop until the last number has its outcome.
int runSend(const QStringList& arguments);

} // namespace cli
