// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace cli {

// quorvalis templates list | add TEXT | remove TEXT: the ready-made texts of the window's
// message field, kept in the settings.
// arguments: the program's name, then what follows "templates".
int runTemplates(const QStringList& arguments);

} // namespace cli
