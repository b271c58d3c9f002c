// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"

#include "app/main_strip.h"
#include "app/running_copy.h"
#include "platform/settings.h"

#include <QCoreApplication>
#include <QNetworkInformation>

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
    m_strip = std::make_unique<MainStrip>(m_session);
    m_runningCopy.serve(m_session, *m_strip);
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

} // namespace app
