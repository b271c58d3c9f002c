// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/json_lines.h"

namespace records {

// Converts times to and from the text in a JSON line, and writes a block of bytes in full at an
// offset. No time survives the round trip: an invalid one is written as empty text, which parses
// back as invalid, as does a value that is not a string.
QString lineTimeText(const QDateTime& time)
{
    return time.isValid() ? time.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QDateTime lineTimeOf(const QJsonValue& value)
{
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

platform::FileResult writeAllAt(const platform::FileHandle& file, std::int64_t at,
                                const QByteArray& bytes)
{
    std::int64_t written = 0;
    while (written < bytes.size()) {
        int done = 0;
        const int count = static_cast<int>(bytes.size() - written);
        if (const platform::FileResult failed =
                file.write(at + written, bytes.constData() + written, count, done))
            return failed;
        // A write that succeeds without taking a byte would otherwise keep this loop running for
        // ever.
        if (done <= 0)
            return platform::FileError{platform::FileFault::NoSpace, 0};
        written += done;
    }
    return std::nullopt;
}

} // namespace records
