// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/record_file_check.h"

#include "cli/exit_codes.h"
#include "exchange/record_files.h"

#include <QDir>

namespace cli {

QString noRecordFileText(const char* name)
{
    return QStringLiteral("no %1 in %2")
        .arg(QLatin1String(name), QDir::toNativeSeparators(QDir::currentPath()));
}

std::optional<CommandEnd> recordFileEnd(const char* name,
                                        const std::optional<CommandEnd>& whenMissing,
                                        const QString& nothingDone)
{
    // A missing file with an empty whenMissing gives the same answer as an ordinary one. A caller
    // that must tell them apart asks recordFileState() again, as historyFileEnd() does.
    switch (exchange::recordFileState(name)) {
    case exchange::RecordFileState::Missing:
        return whenMissing;
    case exchange::RecordFileState::NotOrdinary:
        // nothingDone is appended as it is, so it has to bring its own separator.
        return CommandEnd::complaint(
            QStringLiteral("%1 is not an ordinary file").arg(QLatin1String(name)) + nothingDone,
            kExitFailed);
    case exchange::RecordFileState::Ordinary:
        break;
    }
    return std::nullopt;
}

} // namespace cli
