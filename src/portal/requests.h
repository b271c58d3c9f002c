// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/portal_contract.h"

#include <QByteArray>
#include <QString>

namespace portal {

// scheme + "://" + host prefix + suffix + "." + domain + path ("https://www3.example/..."
// with the built-in contract). The base host takes the empty suffix. Empty when the result
// would not address exactly that host (a prefix or domain that is not plain labels).
QString portalUrl(const QString& domain, const QString& serverSuffix, const QString& path,
                  const PortalContract& contract = {});

// Form-value encoding: the text in the single-byte set, then letters, digits and "*-._"
// as they are, a space as "%20", every other byte as "%XX" in upper-case hex.
QByteArray encodeFormValue(const QString& value);

// User + "=" + e-mail + "&" + Password + "=" + password, values encoded
// ("username=...&password=...").
QByteArray loginBody(const QString& email, const QString& password,
                     const PortalContract& contract = {});
// Signature + "&" + Numbers + "=" + number + "&" + Message + "=" + message, values encoded,
// the signature's value too ("smsSig=0&smsToNumbers=...&smsMessage=..."); no signature
// pair when it is empty.
QByteArray sendBody(const QString& number, const QString& message,
                    const PortalContract& contract = {});
// Numbers + "=" + the priming number, encoded: exactly "smsToNumbers=123".
QByteArray primingBody(const PortalContract& contract = {});

} // namespace portal
