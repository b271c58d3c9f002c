#pragma once

#include "http_message.h"
#include "pages.h"
#include "sim_config.h"

#include <QHash>
#include <QList>

namespace sim {

// The portal's behaviour: accounts, sessions, send forms, outboxes, mailbox pages.
// Knows nothing about sockets; one request in, one response out.
class Portal {
public:
    explicit Portal(SimConfig& config) : m_config(config) {}

    // `note` gets a short word for the log (never a credential).
    HttpResponse handle(const HttpRequest& request, QByteArray& note);
    // Sessions and outboxes back to the start.
    void reset();

    // Server number of a portal host: 0 for the prefix alone ("www"), n for the prefix
    // and n ("www3") up to the highest server, -1 for others.
    int serverOf(const QString& host) const;

private:
    HttpResponse login(const HttpRequest& request, QByteArray& note);
    HttpResponse send(const HttpRequest& request, int account, QByteArray& note);
    HttpResponse mailbox(bool outbox, int account);
    // To `path` on `server`, in the scheme the request came by.
    HttpResponse redirect(const HttpRequest& request, int server, const QByteArray& path) const;
    int sessionAccount(const HttpRequest& request) const;

    SimConfig& m_config;
    QHash<QByteArray, int> m_sessions; // cookie value -> account index
    QHash<int, QList<pages::MailItem>> m_outboxes;
};

} // namespace sim
