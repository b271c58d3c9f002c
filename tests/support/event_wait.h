// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <functional>

namespace test {

// Runs the event loop until `done` holds or `timeoutMs` passes; true when it holds.
//
// QTest::qWaitFor and QTest::qWait sleep 10 ms between rounds of events. WebEngine's work on
// this thread is a long chain of short tasks, each posted by the one before, so under them a
// page's load took over a second where the program (in a real event loop) takes tens of
// milliseconds. Here the loop sleeps only in its own wait for the next event, and `done` is
// asked after every few milliseconds of work.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(std::chrono::milliseconds(2));
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // As QTest::qWait does: what was deleted later goes now, not after the test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (done())
            loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start();
    deadline.start(timeoutMs);
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return done();
}

// Lets the event loop run for `ms`, as QTest::qWait does, without its sleeps (see waitUntil).
inline void spin(int ms)
{
    (void)waitUntil([] { return false; }, ms);
}

} // namespace test
