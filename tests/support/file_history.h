// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/connection_fakes.h"
#include "records/history_file.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace portal::testing {

// The recording history, also writing the real rec.dat of the working directory as the
// program does, and counting twins in it as the program does.
class FileHistory : public RecordingHistory {
public:
    using RecordingHistory::RecordingHistory;
    void append(const QString& num, const QString& msg, const QString& status) override
    {
        RecordingHistory::append(num, msg, status);
        m_file.append(num, msg, status);
    }
    std::optional<int> sentTwins(const QString& num, const QString& msg) override
    {
        return m_file.sentTwins(num, msg);
    }

private:
    records::HistoryFile m_file;
};

// The Status field of every record in the working directory's rec.dat, in file order,
// after the first `skipRecords` (records another run left behind), read from the bytes
// as other programs read them. Only an ordinary file is read: a device standing in for
// one may read without end.
inline QStringList recordedStatuses(qsizetype skipRecords = 0)
{
    if (!QFileInfo(QStringLiteral("rec.dat")).isFile())
        return {};
    QFile file(QStringLiteral("rec.dat"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QStringList statuses;
    for (qsizetype at = skipRecords * 150; at + 150 <= bytes.size(); at += 150)
        statuses << QString::fromLatin1(bytes.mid(at + 144, bytes[at + 143]));
    return statuses;
}

} // namespace portal::testing
