// SPDX-License-Identifier: GPL-3.0-or-later
// Another running copy that holds the waiting list's sender lock, for the tests of taking
// over from it:
//   sender-lock-holder copy|earlier PATH
// takes the lock at PATH as this version does (copy) or as earlier versions did, with a
// lock file judged by the process id it names (earlier), prints "held" and waits until it
// is ended. Exit 1 when the lock was not to be had.

#include "core/sender_lock.h"

#include <QCoreApplication>
#include <QLockFile>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[2]);
    std::unique_ptr<core::SenderLock> lock;
    std::unique_ptr<QLockFile> earlier;
    if (std::strcmp(argv[1], "copy") == 0) {
        lock = std::make_unique<core::SenderLock>(path);
        if (!lock->tryTake())
            return 1;
    } else {
        earlier = std::make_unique<QLockFile>(path);
        earlier->setStaleLockTime(0);
        if (!earlier->tryLock(0))
            return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
