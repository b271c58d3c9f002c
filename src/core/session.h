// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/dispatcher.h"
#include "core/message_check.h"
#include "core/waiting_sender.h"
#include "platform/clock.h"
#include "portal/connection.h"
#include "records/contact_book.h"
#include "records/history_file.h"
#include "records/waiting_list_file.h"

#include <QObject>

#include <memory>

namespace portal {
class Browser;
}

namespace core {

// What the window shows and works on, without a widget of its own: the connection to the
// portal (set up from the settings and portal.ini, its browser held to the portal's
// origins), the send history and the contact book. The strip is one face on it; the
// relayed sends of later starts go through the same connection and history, and so do the
// messages of the waiting outbox.
class Session : public QObject {
    Q_OBJECT
public:
    // `browser` must outlive the session; every portal request goes through it. The waiting
    // outbox reads the time from `clock` (the system's when none is given; a test's must
    // outlive the session).
    explicit Session(portal::Browser& browser, QObject* parent = nullptr,
                     platform::Clock* clock = nullptr);

    portal::Browser& browser() { return m_browser; }
    portal::Connection& connection() { return m_connection; }
    records::HistoryFile& history() { return m_history; }
    records::ContactBook& contacts() { return m_contacts; }
    platform::Clock& clock() { return *m_clock; }
    // The one sender, and the waiting list every message goes through.
    Dispatcher& dispatcher() { return m_dispatcher; }
    WaitingSender& waitingList() { return m_waitingList; }

private:
    portal::Browser& m_browser;
    records::HistoryFile m_history;
    records::ContactBook m_contacts;
    portal::Connection m_connection;
    std::unique_ptr<platform::SystemClock> m_systemClock;
    platform::Clock* m_clock;
    // The book {name} is filled from, read afresh at each check.
    BookNames m_contactNames;
    records::WaitingListFile m_waitingFile;
    Dispatcher m_dispatcher;
    WaitingSender m_waitingList;
};

} // namespace core
