// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "http_message.h"
#include "pages.h"
#include "sim_config.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>

namespace sim {

// What the portal makes of one request.
struct PortalAnswer {
    HttpResponse response;
    QByteArray note; // a short word for the log (never a credential)
    // How the response goes out: None as usual; Drop, Cut or Hang after a send was taken.
    FaultAction delivery = FaultAction::None;
};

// The portal's behaviour: accounts, sessions, send forms, outboxes, mailbox pages.
// Knows nothing about sockets; one request in, one response out.
class Portal {
public:
    explicit Portal(SimConfig& config) : m_config(config) {}

    PortalAnswer handle(const HttpRequest& request);
    // Whether the request is a log-in post, a send post (one that carries a message) or
    // anything else, for faults aimed at one of them.
    RequestKind kindOf(const HttpRequest& request) const;
    // Sessions and outboxes back to the start.
    void reset();
    // A message in the outbox of the account with this e-mail address, newest last, as a
    // send taken earlier leaves it; false when there is no such account.
    bool addToOutbox(const QByteArray& email, const QByteArray& number, const QByteArray& text);

    // Server number of a portal host: 0 for the prefix alone ("www"), n for the prefix
    // and n ("www3") up to the highest server, -1 for others.
    int serverOf(const QString& host) const;

private:
    struct Session {
        int account = -1;
        QElapsedTimer lastUse;
    };

    HttpResponse route(const HttpRequest& request, PortalAnswer& answer);
    HttpResponse login(const HttpRequest& request, PortalAnswer& answer);
    HttpResponse send(const HttpRequest& request, int account, PortalAnswer& answer);
    HttpResponse mailbox(bool outbox, int account);
    // To `path` on `server`, in the scheme the request came by.
    HttpResponse redirect(const HttpRequest& request, int server, const QByteArray& path) const;
    // The account of the request's session, -1 without one; a session idle for longer
    // than the fault allows ends here, with `expired` set.
    int sessionAccount(const HttpRequest& request, bool& expired);

    SimConfig& m_config;
    QHash<QByteArray, Session> m_sessions; // by cookie value
    QHash<int, QList<pages::MailItem>> m_outboxes;
};

} // namespace sim
