// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace sim {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One HTTP/1.1 request as it arrived, in proxy (absolute) or origin form.
struct HttpRequest {
    QByteArray method;
    QByteArray target; // as on the request line
    QByteArray version;
    HeaderList headers;
    QByteArray body;
    QUrl url; // absolute: from the target, or from Host + the target; for CONNECT the
              // tunnel's end as "https://host:port/"
    // It came on a connection that had carried an earlier request (inside a tunnel: an
    // earlier request of the tunnel), where a client that meets a close before any answer
    // may take the connection for a stale one and send the request again.
    bool reused = false;

    QByteArray header(const QByteArray& name) const; // first match, name case-insensitive
    bool wantsClose() const;
};

struct HttpResponse {
    int status = 200;
    HeaderList headers;
    QByteArray body;

    QByteArray serialize(bool close) const;
};

// Collects bytes of one connection and cuts complete requests out of them.
class RequestParser {
public:
    enum class State { NeedMore, Ready, Bad };

    void feed(const QByteArray& bytes) { m_buffer += bytes; }
    // Ready: `out` holds the next request, its bytes are consumed.
    State next(HttpRequest& out);
    // The scheme of requests in origin form: "https" inside a TLS tunnel, which starts
    // counting requests anew.
    void setOriginScheme(const QByteArray& scheme)
    {
        m_originScheme = scheme;
        m_requests = 0;
    }

private:
    QByteArray m_buffer;
    QByteArray m_originScheme = "http";
    int m_requests = 0; // cut out so far
};

// Form decoding of an application/x-www-form-urlencoded body: '+' is a space,
// %XX a byte. Pairs keep their order; the values are raw bytes.
HeaderList decodeForm(const QByteArray& body);

} // namespace sim
