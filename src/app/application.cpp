// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"

#include "app/app_resources.h"
#include "app/bus_face.h"
#include "app/desktop_notices.h"
#include "app/main_strip.h"
#include "app/popup_menu.h"
#include "app/running_copy.h"
#include "app/tray_icon.h"
#include "app/tray_presence.h"
#include "app/window_commands.h"
#include "platform/settings.h"
#include "platform/ui/look.h"

#include <QCoreApplication>
#include <QNetworkInformation>
#include <QPointer>

#include <chrono>

namespace app {

Application::Application(RunningCopy& runningCopy, QObject* parent)
    : QObject(parent), m_runningCopy(runningCopy), m_session(m_browser)
{
    // Light when idle: the page and its renderer go after a quiet period and come back for
    // the next request.
    m_browser.setIdleRelease(std::chrono::seconds(platform::idleReleaseSeconds()));
}

Application::~Application() = default;

MainStrip& Application::start()
{
    return startWith([this] { return std::make_unique<MainStrip>(m_session); });
}

MainStrip& Application::start(const portal::Credentials& startWith)
{
    return this->startWith(
        [this, startWith] { return std::make_unique<MainStrip>(m_session, startWith); });
}

MainStrip& Application::startWith(const std::function<std::unique_ptr<MainStrip>()>& makeStrip)
{
    // On the bus before the login dialog: a program that started the window by calling it
    // finds the name at once, and its call waits for the log-in.
    m_busFace.reset(publishOnSessionBus(m_session, nullptr));
    m_strip = makeStrip();
    addTrayIcon(*m_strip, m_session.waitingList());
    m_runningCopy.serve(m_session, *m_strip);
    serveOnSessionBus(m_busFace.get(), *m_strip);
    connect(m_strip.get(), &MainStrip::closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    followNetwork();
    return *m_strip;
}

// Waiting messages go at once when the network comes back, not at their next try.
void Application::followNetwork()
{
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    core::WaitingSender& waiting = m_session.waitingList();
    connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, &waiting,
            [&waiting](QNetworkInformation::Reachability reachability) {
                if (reachability == QNetworkInformation::Reachability::Online)
                    waiting.portalMayBeBack();
            });
}

TrayIcon& addTrayIcon(MainStrip& strip, core::WaitingSender& waiting)
{
    TrayPresence& presence = *strip.trayPresence();
    auto* tray = platform::named(
        new TrayIcon(programIcon(), strip, *strip.popupMenu(), presence.kind()), "trayIcon");
    QObject::connect(&presence, &TrayPresence::kindChanged, tray, &TrayIcon::setKind);
    QObject::connect(tray, &TrayIcon::balloonClicked, &strip, [&strip] { showTheWindow(strip); });
    QObject::connect(&strip, &MainStrip::envelopeBlinked, tray, &TrayIcon::setBlinkShown);
    QObject::connect(&strip, &MainStrip::messageMarkChanged, tray, &TrayIcon::setMessageMark);
    strip.desktopNotices().setBalloon(
        [tray = QPointer<TrayIcon>(tray)](const QString& title, const QString& body) {
            return tray != nullptr && tray->showBalloon(title, body);
        });
    QObject::connect(&waiting, &core::WaitingSender::changed, tray,
                     [tray, &waiting] { tray->setWaitingCount(waiting.count()); });
    tray->show();
    tray->setWaitingCount(waiting.count());
    return *tray;
}

} // namespace app
