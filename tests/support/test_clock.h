// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/clock.h"

#include <QDateTime>

// A clock the test moves: time stands still until advanced, and the alarm rings (at once,
// in the call that reaches its time) as the system clock's would.
class TestClock : public platform::Clock {
public:
    explicit TestClock(QDateTime start) : m_now(std::move(start)) {}

    QDateTime now() const override { return m_now; }
    void setAlarm(const QDateTime& when) override { m_alarm = when; }
    QDateTime alarm() const { return m_alarm; }

    void advanceTo(const QDateTime& time)
    {
        m_now = time;
        if (m_alarm.isValid() && m_alarm <= m_now) {
            m_alarm = QDateTime();
            emit rang();
        }
    }
    void advanceBy(qint64 seconds) { advanceTo(m_now.addSecs(seconds)); }

private:
    QDateTime m_now;
    QDateTime m_alarm;
};
