// SPDX-License-Identifier: GPL-3.0-or-later
// A second copy of the program's record writing, for the tests of two writers at once:
//   record-appender history|contacts COUNT TAG
// waits in the working directory until a file named "go" appears, then appends COUNT
// records tagged TAG-0 ... TAG-(COUNT-1) to rec.dat or ctinfo.dat.

#include "records/contact_book.h"
#include "records/history_file.h"
#include "records/io_error.h"

#include <QFile>
#include <QString>
#include <QThread>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const bool history = std::strcmp(argv[1], "history") == 0;
    const int count = std::atoi(argv[2]);
    const QString tag = QString::fromLatin1(argv[3]);

    while (!QFile::exists(QStringLiteral("go")))
        QThread::usleep(200);
    records::HistoryFile historyFile;
    records::ContactBook book;
    try {
        for (int i = 0; i < count; ++i) {
            const QString id = tag + QLatin1Char('-') + QString::number(i);
            if (history)
                historyFile.append(id, QStringLiteral("message ") + id, QStringLiteral("ok"));
            else
                book.save(-1, id, QStringLiteral("+") + QString::number(i));
        }
    } catch (const records::IoError& error) {
        std::fprintf(stderr, "I/O error %d\n", error.code());
        return 1;
    }
    return 0;
}
