// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/command_line.h"

#include <QString>

#include <optional>

namespace cli {

// "no rec.dat in /home/ann": the start of every complaint about a missing record file.
QString noRecordFileText(const char* name);

// Whether a command may go on with the record file `name` of the working directory. A
// missing file ends it with whenMissing (nothing: it goes on without the file); anything
// but an ordinary file ends it as a failure, with nothingDone ("; nothing was sent") after
// the complaint, since a command that cannot use the file must not half do its work.
std::optional<CommandEnd> recordFileEnd(const char* name,
                                        const std::optional<CommandEnd>& whenMissing,
                                        const QString& nothingDone = QString());

} // namespace cli
