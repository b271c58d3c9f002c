// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/send_session.h"

#include "portal/contract_file.h"
#include "records/history_file.h"
#include "records/io_error.h"

#include <utility>

namespace cli {

// Repeats the one message once per number, so sendNext can look messages up by index in either
// case: three numbers give three equal entries.
SendSession::SendSession(portal::Browser& browser, const QStringList& numbers,
                         const QString& message, QString portalDomain, Output output,
                         QObject* parent)
    : SendSession(browser, numbers, QStringList(numbers.size(), message), std::move(portalDomain),
                  output, parent)
{
}

// Members are built in the header's order, not this list's: m_history is ready before m_connection
// receives it, and is destroyed after it.
SendSession::SendSession(portal::Browser& browser, QStringList numbers, QStringList messages,
                         QString portalDomain, Output output, QObject* parent)
    : QObject(parent), m_messages(std::move(messages)), m_progress(std::move(numbers), output),
      m_connection(browser, m_history, std::move(portalDomain), portal::portalContract())
{
    // Nobody to ask for credentials: the ones given are the only ones, and a refused log-in
    // ends the session through its outcome.
    connect(&m_connection, &portal::Connection::loginEnded, &m_progress, &SendProgress::loginEnded);
    connect(&m_connection, &portal::Connection::sendEnded, this, &SendSession::onSendEnded);
    connect(&m_connection, &portal::Connection::ready, this, &SendSession::sendNext);
    connect(&m_progress, &SendProgress::finished, this, &SendSession::finished);
}

void SendSession::setRequestTimeout(std::chrono::milliseconds timeout)
{
    m_connection.setRequestTimeout(timeout);
}

void SendSession::start(portal::Credentials credentials)
{
    m_connection.start(std::move(credentials));
}

void SendSession::onSendEnded(const portal::SendReport& report)
{
    // Only the report of the send now awaited counts. With nothing awaited, m_awaiting is empty
    // and equals no id, so a late or repeated report is dropped as well.
    if (m_progress.isDone() || report.id != m_awaiting)
        return;
    // sendNext refuses to send while this is set, so it must be cleared before the connection's
    // next ready signal.
    m_awaiting.reset();
    m_progress.sendEnded(report);
    // The number's own outcome is told first; only then does the unwritten history record fail the
    // session.
    if (report.record == portal::SendReport::Record::Failed)
        m_progress.failed(records::fileErrorText(records::kHistoryFileName, report.recordError));
}

// The next number goes whenever the send form is up, the first once the log-in is through.
void SendSession::sendNext()
{
    // ready may come before the log-in is through or while a send is under way, hence these
    // checks.
    if (m_progress.isDone() || !m_progress.loggedIn() || m_awaiting ||
        m_progress.current().isEmpty())
        return;
    m_awaiting =
        m_connection.send(m_progress.current(), m_messages.value(m_progress.currentIndex()));
    // Without an id no later report could match, so the failure has to be told here.
    if (!m_awaiting)
        m_progress.failed(QStringLiteral("the message could not be posted"));
}

} // namespace cli
