#include "app/tray_presence.h"

#include <QSystemTrayIcon>

namespace app {
namespace {

constexpr int kCheckIntervalMs = 1000;

TrayPresence::Probe& probe()
{
    static TrayPresence::Probe p;
    return p;
}

} // namespace

TrayPresence::TrayPresence(QObject* parent) : QObject(parent), m_available(query())
{
    m_timer.setInterval(kCheckIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &TrayPresence::check);
    m_timer.start();
}

void TrayPresence::check()
{
    const bool now = query();
    if (now == m_available)
        return;
    m_available = now;
    emit changed(now);
}

bool TrayPresence::query()
{
    return probe() ? probe()() : QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayPresence::setProbe(Probe p)
{
    probe() = std::move(p);
}

} // namespace app
