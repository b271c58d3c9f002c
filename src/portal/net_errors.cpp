// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/net_errors.h"

#include <algorithm>
#include <iterator>

namespace portal {
namespace {

// Chromium's codes, with its names. Every one of them ends a request before its first
// byte went to the portal:
constexpr int kNeverLeft[] = {
    -102, // ERR_CONNECTION_REFUSED: the portal's host refused the connection
    -104, // ERR_CONNECTION_FAILED: the connection attempt failed
    -105, // ERR_NAME_NOT_RESOLVED: the portal's name was not found
    -108, // ERR_ADDRESS_INVALID
    -109, // ERR_ADDRESS_UNREACHABLE
    -110, // ERR_SSL_CLIENT_AUTH_CERT_NEEDED: the handshake asked for a client certificate
    -111, // ERR_TUNNEL_CONNECTION_FAILED: the proxy refused the tunnel to the portal
    -113, // ERR_SSL_VERSION_OR_CIPHER_MISMATCH: the handshake found nothing in common
    -115, // ERR_PROXY_AUTH_UNSUPPORTED: the proxy wants a log-in of a kind not offered
    -117, // ERR_BAD_SSL_CLIENT_AUTH_CERT
    -118, // ERR_CONNECTION_TIMED_OUT: the connection attempt timed out
    -120, // ERR_SOCKS_CONNECTION_FAILED
    -121, // ERR_SOCKS_CONNECTION_HOST_UNREACHABLE
    -122, // ERR_ALPN_NEGOTIATION_FAILED
    -127, // ERR_PROXY_AUTH_REQUESTED: the proxy asked for a log-in
    -130, // ERR_PROXY_CONNECTION_FAILED: the proxy refused the connection, or is not there
    -137, // ERR_NAME_RESOLUTION_FAILED
    -147, // ERR_ADDRESS_IN_USE
    -148, // ERR_SSL_HANDSHAKE_NOT_COMPLETED
};
// And, on purpose, not in it (the request may have been written before they happened):
//   -3 ERR_ABORTED, -7 ERR_TIMED_OUT, -21 ERR_NETWORK_CHANGED, -100 ERR_CONNECTION_CLOSED,
//   -101 ERR_CONNECTION_RESET, -103 ERR_CONNECTION_ABORTED, -106 ERR_INTERNET_DISCONNECTED,
//   -107 ERR_SSL_PROTOCOL_ERROR (also on a record after the handshake), -320
//   ERR_INVALID_RESPONSE, -324 ERR_EMPTY_RESPONSE, -355 ERR_INCOMPLETE_CHUNKED_ENCODING.
// The certificate errors (-200 to -299) end the handshake too; they come as their own
// kind of failed load.

} // namespace

bool neverLeftTheMachine(int chromiumNetError)
{
    return std::find(std::begin(kNeverLeft), std::end(kNeverLeft), chromiumNetError) !=
           std::end(kNeverLeft);
}

RequestReach requestReach(const PageLoad& load)
{
    switch (load.error) {
    case PageLoad::Error::Certificate: // refused in the handshake, before the request
    case PageLoad::Error::Blocked:     // never issued
    case PageLoad::Error::BrowserMissing:
    case PageLoad::Error::NoTls: // no TLS set up: nothing of the request was written
        return RequestReach::NeverLeft;
    case PageLoad::Error::Network:
        return neverLeftTheMachine(load.netError) ? RequestReach::NeverLeft
                                                  : RequestReach::MayHaveGone;
    case PageLoad::Error::None:
    case PageLoad::Error::Http:
    case PageLoad::Error::Stopped:
        break;
    }
    return RequestReach::MayHaveGone;
}

} // namespace portal
