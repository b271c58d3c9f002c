// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/history_record.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

#include <unistd.h>

// A temporary working directory whose rec.dat holds `count` records like the program
// writes them; a negative count makes a file of about 2 GiB of zero bytes (whole records,
// empty ones) without writing them. The working directory goes back to / at the end.
class HistoryDir {
public:
    explicit HistoryDir(qint64 count)
    {
        if (!m_dir.isValid() || !QDir::setCurrent(m_dir.path()))
            std::abort();
        QFile file(QStringLiteral("rec.dat"));
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        if (count < 0) {
            file.close();
            const qint64 size =
                (qint64(2) << 30) / records::kHistoryRecordSize * records::kHistoryRecordSize;
            if (::truncate("rec.dat", size) != 0)
                std::abort();
            return;
        }
        records::HistoryRecord record{};
        record.SendTime.assign(QStringLiteral("12/15/2000 3:04:05 P"));
        record.PhoneNum.assign(QStringLiteral("5551234"));
        record.Content.assign(QStringLiteral("Dinner at eight? Bring the wine and the cake."));
        record.Status.assign(QStringLiteral("ok"));
        QByteArray block;
        for (int i = 0; i < 1000; ++i)
            block.append(reinterpret_cast<const char*>(&record), records::kHistoryRecordSize);
        for (qint64 written = 0; written < count; written += 1000) {
            const qint64 n = qMin<qint64>(1000, count - written);
            file.write(block.constData(), n * records::kHistoryRecordSize);
        }
    }
    ~HistoryDir() { QDir::setCurrent(QDir::rootPath()); }
    HistoryDir(const HistoryDir&) = delete;
    HistoryDir& operator=(const HistoryDir&) = delete;

private:
    QTemporaryDir m_dir;
};
