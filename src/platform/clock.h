// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>

namespace platform {

// The time of day and one alarm: whatever runs at a time of day (the waiting outbox) asks
// both of a clock, so a test moves a clock of its own instead of waiting for real time.
class Clock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QDateTime now() const = 0;
    // Rings once at `when`, or at once (from the event loop) when that has passed. A later
    // call moves the alarm; an invalid time switches it off.
    virtual void setAlarm(const QDateTime& when) = 0;

signals:
    void rang();
};

// The system's time, with one precise timer for the alarm. The timer counts time the
// machine is awake, so a far alarm is looked at again every hour: a suspend or a changed
// system time is noticed within that hour, and nothing wakes the program more often.
class SystemClock : public Clock {
    Q_OBJECT
public:
    explicit SystemClock(QObject* parent = nullptr);

    QDateTime now() const override;
    void setAlarm(const QDateTime& when) override;
    // The alarm set, invalid when none.
    QDateTime alarm() const { return m_when; }

private:
    void arm();
    void onTimeout();

    QTimer m_timer;
    QDateTime m_when;
};

} // namespace platform
