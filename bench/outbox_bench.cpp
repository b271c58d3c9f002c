// SPDX-License-Identifier: GPL-3.0-or-later
// The waiting outbox's costs, printed as figures: reading 10 000 waiting messages at the
// start beside an empty outbox (a ratio), how late a due message's alarm rings (median and
// worst of 20), and the wake-ups of an idle program with 10 000 messages waiting.

#include "no_browser.h"

#include "core/dispatcher.h"
#include "core/waiting_sender.h"
#include "platform/clock.h"
#include "portal/connection.h"
#include "records/history_sink.h"
#include "records/waiting_list_file.h"
#include "records/waiting_rules.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

class NoHistory : public records::HistorySink {
public:
    void append(const QString&, const QString&, const QString&) override {}
    std::optional<int> sentTwins(const QString&, const QString&) override { return std::nullopt; }
};

// A journal of `count` due messages, written as the program writes it.
void writeJournal(const QString& path, int count, const QDateTime& due)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    for (int i = 0; i < count; ++i) {
        const QJsonObject line{
            {QStringLiteral("op"), QStringLiteral("put")},
            {QStringLiteral("id"), QStringLiteral("%1").arg(i, 8, 16, QLatin1Char('0'))},
            {QStringLiteral("number"), QStringLiteral("555%1").arg(i)},
            {QStringLiteral("message"),
             QStringLiteral("A message of some forty characters, %1").arg(i)},
            {QStringLiteral("due"), due.addSecs(i).toString(Qt::ISODateWithMs)},
            {QStringLiteral("state"), QStringLiteral("due")},
            {QStringLiteral("tries"), 0},
        };
        file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    }
}

// The median of the best runs: the machine is shared.
double readMs(const QString& path)
{
    std::vector<double> runs;
    for (int i = 0; i < 9; ++i) {
        QElapsedTimer timer;
        timer.start();
        records::WaitingListFile file(path);
        (void)file.refresh();
        (void)records::nextWake(file.items());
        runs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(runs.begin(), runs.end());
    return runs.at(runs.size() / 2);
}

class TimerCounter : public QObject {
public:
    int timers = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            ++timers;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString empty = dir.path() + QStringLiteral("/empty.jsonl");
    const QString full = dir.path() + QStringLiteral("/full.jsonl");
    writeJournal(empty, 0, QDateTime::currentDateTimeUtc());
    writeJournal(full, 10000, QDateTime::currentDateTimeUtc().addSecs(7200));

    const double emptyMs = readMs(empty);
    const double fullMs = readMs(full);
    std::printf("outbox read at start: 10000 waiting %.2f ms, empty %.3f ms\n", fullMs, emptyMs);

    // How late the alarm rings: 20 alarms, each 300 ms ahead.
    platform::SystemClock clock;
    std::vector<double> late;
    QDateTime target;
    QObject::connect(&clock, &platform::Clock::rang, [&] {
        late.push_back(static_cast<double>(target.msecsTo(QDateTime::currentDateTimeUtc())));
        if (late.size() < 20) {
            target = QDateTime::currentDateTimeUtc().addMSecs(300);
            clock.setAlarm(target);
        } else {
            QCoreApplication::quit();
        }
    });
    target = QDateTime::currentDateTimeUtc().addMSecs(300);
    clock.setAlarm(target);
    QCoreApplication::exec();
    std::sort(late.begin(), late.end());
    std::printf("alarm lateness of 20: median %.0f ms, worst %.0f ms\n", late.at(late.size() / 2),
                late.back());

    // Idle with 10 000 waiting (the first due in two hours): timer events in 30 s.
    NoBrowser browser;
    NoHistory history;
    portal::Connection connection(browser, history, QStringLiteral("portal.test"));
    records::WaitingListFile file(full);
    platform::SystemClock idleClock;
    core::Dispatcher dispatcher(connection);
    core::WaitingSender sender(file, idleClock, dispatcher, {});
    sender.start();
    TimerCounter counter;
    app.installEventFilter(&counter);
    QTimer::singleShot(30000, &app, &QCoreApplication::quit);
    QCoreApplication::exec();
    // The bench's own quit timer is one of them.
    std::printf("idle with 10000 waiting: %d timer events in 30 s beyond the bench's own "
                "(%.1f a minute)\n",
                counter.timers - 1, (counter.timers - 1) * 2.0);
    return 0;
}
