// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/session.h"

#include "platform/settings.h"
#include "portal/browser.h"
#include "portal/contract_file.h"
#include "portal/portal_origins.h"

#include <chrono>

namespace core {

namespace {

WaitingSender::Limits waitingLimits()
{
    return {std::chrono::minutes(platform::lateLimitMinutes()),
            std::chrono::hours(platform::retryForHours())};
}

} // namespace

Session::Session(portal::Browser& browser, QObject* parent, platform::Clock* clock)
    : QObject(parent), m_browser(browser),
      m_connection(browser, m_history, platform::portalDomain(), portal::portalContract()),
      m_systemClock(clock ? nullptr : std::make_unique<platform::SystemClock>()),
      m_clock(clock ? clock : m_systemClock.get()), m_dispatcher(m_connection),
      m_waitingList(m_waitingFile, *m_clock, m_dispatcher, waitingLimits())
{
    m_connection.setRequestTimeout(std::chrono::seconds(platform::requestTimeoutSeconds()));
    // A message that never reached the portal waits in the list: recorded when it goes.
    m_connection.setUnsentKept(true);
    // The page reaches the portal's hosts, by the contract's scheme, and nothing else.
    const portal::PortalContract contract = portal::portalContract();
    m_browser.setAllowedOrigins(portal::portalOrigins(platform::portalDomain(), contract));
    m_browser.setPageScripts(contract.pageScripts);
    m_waitingList.setCheck([this](const QString& number, const QString& message) {
        return checkMessage(number, message, m_connection.contract(), m_contactNames);
    });
    m_waitingList.setTwins([this](const QString& number, const QString& message) {
        return m_history.sentTwins(number, message);
    });
}

} // namespace core
