// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/browser.h"

namespace portal {

// Whether a failed load's request may have reached the portal. A post that never left this
// computer (the connection to the portal or to the proxy was refused, the name was not
// found, the TLS handshake failed) cannot have been taken: the message was not sent, and
// the outbox has nothing to say about it. Anything else may have reached the portal after
// the post went out (a connection reset or closed before the answer, an empty or broken
// answer, a time-out, a server error), and only the outbox can tell.
enum class RequestReach {
    NeverLeft,   // nothing of the request reached the portal
    MayHaveGone, // the portal may have taken it
};

RequestReach requestReach(const PageLoad& load);

// Chromium's network error codes (net::Error) that say, each on its own, that the request
// was never written to the portal: refused or failed connects, to the portal or the proxy,
// names not found, and handshakes that did not complete. Every code not listed may have
// come after the request was written.
bool neverLeftTheMachine(int chromiumNetError);

} // namespace portal
