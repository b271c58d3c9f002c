// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/sign_in_page.h"

#include <QStringList>
#include <QUrl>

namespace portal {
namespace {

// Tells the sign-in page by elimination: a configured marker decides alone; otherwise the address
// must be on a portal host and its path must miss the account paths.
bool isPortalHost(const QString& host, const QString& domain, const PortalContract& contract)
{
    // Host names compare in any letter case; QUrl gives the host in lower case.
    const QString prefix = contract.hostPrefix.toLower();
    const QString tail = QLatin1Char('.') + domain.toLower();
    // Without the size check, prefix and tail could overlap in a short host and the length passed
    // to mid() below would be negative.
    if (host.size() < prefix.size() + tail.size() || !host.startsWith(prefix) ||
        !host.endsWith(tail))
        return false;
    const QString server = host.mid(prefix.size(), host.size() - prefix.size() - tail.size());
    if (server.isEmpty())
        return true;
    bool number = false;
    const int n = server.toInt(&number);
    // Comparing with the number written back refuses other spellings: "03" parses as 3, but is not
    // "3".
    return number && server == QString::number(n) && n >= contract.firstServer &&
           n <= contract.lastServer;
}

QStringList accountPaths(const PortalContract& contract)
{
    // The switch path is cut at its "?" because the path it is compared with carries no query.
    return {contract.standardSendPath,
            contract.expressSendPath,
            contract.inboxPath,
            contract.outboxPath,
            contract.expressSwitchPath.section(QLatin1Char('?'), 0, 0),
            contract.standardLandingPath,
            contract.expressLandingPath};
}

} // namespace

bool isSignInPage(const QString& location, const QString& pageText, const QString& domain,
                  const PortalContract& contract)
{
    if (!contract.signedOut.isEmpty())
        return pageText.contains(contract.signedOut);
    const QUrl url(location, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != contract.scheme ||
        !isPortalHost(url.host(), domain, contract))
        return false;
    return !accountPaths(contract).contains(url.path(QUrl::FullyEncoded));
}

} // namespace portal
