// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace cli {

// quorvalis inbox [--new] [--json]: the portal's inbox, one message a line (or one JSON
// object a line). Through the window that runs for this user and display when there is
// one, else on a log-in of its own with the remembered credentials. --new shows only the
// messages not seen before (by the window's inbox watch or an earlier --new) and marks
// them seen. Needs a QGuiApplication when it logs in itself.
int runInbox(const QStringList& arguments);

} // namespace cli
