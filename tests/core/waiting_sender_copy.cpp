// SPDX-License-Identifier: GPL-3.0-or-later
// Another running copy of the program's sending, in a process of its own, for the test of
// taking the sending over once it is killed:
//   waiting-sender-copy JOURNAL
// starts a waiting list's sender on JOURNAL as the program does (it takes the sending when
// no other copy has it), prints "sends" or "does not send", and runs until it is ended. Its
// clock stands in the year 2000 and it never logs in, so it posts nothing and no message
// of the journal is due for it: it changes none.

#include "portal/connection_fakes.h"
#include "support/test_clock.h"

#include "core/dispatcher.h"
#include "core/waiting_sender.h"
#include "records/waiting_list_file.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    portal::testing::CallLog log;
    portal::testing::ScriptedBrowser browser(log);
    portal::testing::RecordingHistory history(log);
    portal::Connection connection(browser, history, QStringLiteral("portal.test"));
    core::Dispatcher dispatcher(connection);
    TestClock clock(QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC));
    records::WaitingListFile file(QString::fromLocal8Bit(argv[1]));
    core::WaitingSender sender(file, clock, dispatcher, {});
    sender.start();
    std::puts(sender.sends() ? "sends" : "does not send");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
