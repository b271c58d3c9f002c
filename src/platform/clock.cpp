// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock.h"

#include <algorithm>

namespace platform {
namespace {

constexpr qint64 kLongestWait = 60LL * 60 * 1000;

} // namespace

SystemClock::SystemClock(QObject* parent) : Clock(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SystemClock::onTimeout);
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

void SystemClock::setAlarm(const QDateTime& when)
{
    m_when = when;
    arm();
}

void SystemClock::arm()
{
    if (!m_when.isValid()) {
        m_timer.stop();
        return;
    }
    // A time already past gives 0, so the alarm still rings from the event loop. One three hours
    // off waits one hour, then onTimeout arms again; the cap also keeps the value within int.
    const qint64 wait = std::clamp<qint64>(now().msecsTo(m_when), 0, kLongestWait);
    m_timer.start(static_cast<int>(wait));
}

void SystemClock::onTimeout()
{
    if (!m_when.isValid())
        return;
    // Early after a far wait (the timer counts only awake time): wait on.
    if (now() < m_when)
        return arm();
    // Cleared before the signal, so a directly connected slot can set the next alarm without it
    // being wiped here.
    m_when = QDateTime();
    emit rang();
}

} // namespace platform
