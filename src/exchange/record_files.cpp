// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/record_files.h"

#include <QFileInfo>
#include <QString>

namespace exchange {

RecordFileState recordFileState(const char* name)
{
    const QFileInfo info(QString::fromLocal8Bit(name));
    // exists() follows links, so a link whose target is gone counts as Missing, not as
    // NotOrdinary.
    if (!info.exists())
        return RecordFileState::Missing;
    return info.isFile() ? RecordFileState::Ordinary : RecordFileState::NotOrdinary;
}

} // namespace exchange
