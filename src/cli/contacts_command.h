// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace cli {

// quorvalis contacts list | add NAME NUMBER [--cut] | import FILE [--cut]
// arguments: the program's name, then what follows "contacts".
int runContacts(const QStringList& arguments);

} // namespace cli
