// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_handle.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <cstdint>

namespace records {

// What the program's JSON-line files (the waiting list, the kept messages) share.

// A time as a line keeps it: UTC in ISO 8601 with milliseconds; empty for none.
QString lineTimeText(const QDateTime& time);
// A time a line kept; invalid for none.
QDateTime lineTimeOf(const QJsonValue& value);
// All of `bytes` at `at`, however many writes it takes; a write that takes nothing is a full
// disk.
platform::FileResult writeAllAt(const platform::FileHandle& file, std::int64_t at,
                                const QByteArray& bytes);

} // namespace records
