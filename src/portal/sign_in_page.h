// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/portal_contract.h"

#include <QString>

namespace portal {

// Whether a page that loaded is the portal's sign-in page, come instead of the reply to a
// request because the portal ended the session (after an idle while, say).
//
// With [Markers] SignedOut in the contract: the page's text holds that marker. Without it:
// the page landed on one of the portal's own hosts (the scheme, host prefix, servers and
// domain of the contract) at a path that is none of its account pages (the send pages, the
// landing pages, the mailbox pages, the express switch), that is, the portal sent the
// request away to a page of its own. A page on any other host, on an account page, or a
// load that failed is never taken for it.
bool isSignInPage(const QString& location, const QString& pageText, const QString& domain,
                  const PortalContract& contract = {});

} // namespace portal
