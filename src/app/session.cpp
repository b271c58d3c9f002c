#include "app/session.h"

#include "platform/settings.h"
#include "portal/browser.h"
#include "portal/contract_file.h"
#include "portal/portal_origins.h"

#include <chrono>

namespace app {

Session::Session(portal::Browser& browser, QObject* parent)
    : QObject(parent), m_browser(browser),
      m_connection(browser, m_history, platform::portalDomain(), portal::portalContract())
{
    m_connection.setRequestTimeout(std::chrono::seconds(platform::requestTimeoutSeconds()));
    // The page reaches the portal's hosts, by the contract's scheme, and nothing else.
    const portal::PortalContract contract = portal::portalContract();
    m_browser.setAllowedOrigins(portal::portalOrigins(platform::portalDomain(), contract));
    m_browser.setPageScripts(contract.pageScripts);
}

} // namespace app
