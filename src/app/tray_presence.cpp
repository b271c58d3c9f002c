// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tray_presence.h"

#include "app/status_notifier_item.h"

#include <QSystemTrayIcon>

namespace app {
namespace {

// Polls for the kind of tray and signals the differences. The constructor takes the first answer
// silently, then the timer calls check(), which compares a fresh query() with the stored kind. One
// probe is shared by the whole process and, while set, replaces both platform questions.
constexpr int kCheckIntervalMs = 1000;

TrayPresence::Probe& probe()
{
    static TrayPresence::Probe p;
    return p;
}

} // namespace

TrayPresence::TrayPresence(QObject* parent) : QObject(parent), m_kind(query())
{
    m_timer.setInterval(kCheckIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &TrayPresence::check);
    m_timer.start();
}

void TrayPresence::check()
{
    const TrayKind now = query();
    if (now == m_kind)
        return;
    // Read before m_kind is replaced, since available() looks at it: None to XEmbed emits both
    // signals, XEmbed to StatusNotifier only kindChanged().
    const bool wasAvailable = available();
    m_kind = now;
    emit kindChanged(now);
    if (available() != wasAvailable)
        emit changed(available());
}

TrayKind TrayPresence::query()
{
    if (probe())
        return probe()() ? TrayKind::XEmbed : TrayKind::None;
    if (StatusNotifierItem::hostPresent())
        return TrayKind::StatusNotifier;
    return QSystemTrayIcon::isSystemTrayAvailable() ? TrayKind::XEmbed : TrayKind::None;
}

void TrayPresence::setProbe(Probe p)
{
    probe() = std::move(p);
}

} // namespace app
