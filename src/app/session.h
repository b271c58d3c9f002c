#pragma once

#include "portal/connection.h"
#include "records/contact_book.h"
#include "records/history_file.h"

#include <QObject>

namespace portal {
class Browser;
}

namespace app {

// What the window shows and works on, without a widget of its own: the connection to the
// portal (set up from the settings and portal.ini, its browser held to the portal's
// origins), the send history and the contact book. The strip is one face on it; the
// relayed sends of later starts go through the same connection and history.
class Session : public QObject {
    Q_OBJECT
public:
    // `browser` must outlive the session; every portal request goes through it.
    explicit Session(portal::Browser& browser, QObject* parent = nullptr);

    portal::Browser& browser() { return m_browser; }
    portal::Connection& connection() { return m_connection; }
    records::HistoryFile& history() { return m_history; }
    records::ContactBook& contacts() { return m_contacts; }

private:
    portal::Browser& m_browser;
    records::HistoryFile m_history;
    records::ContactBook m_contacts;
    portal::Connection m_connection;
};

} // namespace app
