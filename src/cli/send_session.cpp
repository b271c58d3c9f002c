// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/send_session.h"

#include "portal/contract_file.h"
#include "records/history_file.h"
#include "records/io_error.h"

#include <QDateTime>

#include <utility>

namespace cli {

SendSession::SendSession(portal::Browser& browser, const QStringList& numbers,
                         const QString& message, QString portalDomain, Output output,
                         QObject* parent)
    : SendSession(browser, numbers, QStringList(numbers.size(), message), std::move(portalDomain),
                  output, parent)
{
}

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
    if (m_progress.isDone() || report.id != m_awaiting)
        return;
    m_awaiting.reset();
    forget(report);
    m_progress.sendEnded(report);
    if (report.record == portal::SendReport::Record::Failed)
        m_progress.failed(records::fileErrorText(records::kHistoryFileName, report.recordError));
}

// The next number goes whenever the send form is up, the first once the log-in is through.
void SendSession::sendNext()
{
    if (m_progress.isDone() || !m_progress.loggedIn() || m_awaiting ||
        m_progress.current().isEmpty())
        return;
    const QString number = m_progress.current();
    const QString message = m_messages.value(m_progress.currentIndex());
    records::WaitingMessage item;
    item.number = number;
    item.message = message;
    item.created = item.due = item.since = QDateTime::currentDateTime();
    item.state = records::WaitingMessage::State::Posted;
    item.origin = records::WaitingMessage::Origin::CommandLine;
    // Nothing is posted that is not written down first.
    if (const platform::FileResult failed = m_journal.put(item)) {
        m_progress.failed(
            records::fileErrorText(qPrintable(m_journal.path()), records::ioErrorCode(*failed)));
        return;
    }
    m_journalId = item.id;
    m_awaiting = m_connection.send(number, message);
    if (!m_awaiting) {
        (void)m_journal.drop(std::exchange(m_journalId, QString()));
        m_progress.failed(QStringLiteral("the message could not be posted"));
    }
}

// Its outcome is known: the journal lets it go, but for an unsure one, which waits there
// for the user (the window's waiting list shows it) and is never sent again by itself.
void SendSession::forget(const portal::SendReport& report)
{
    const QString id = std::exchange(m_journalId, QString());
    if (id.isEmpty())
        return;
    if (report.kind == portal::SendReport::Kind::Unsure) {
        if (const records::WaitingMessage* found = m_journal.find(id)) {
            records::WaitingMessage unsure = *found;
            unsure.state = records::WaitingMessage::State::Unsure;
            unsure.since = QDateTime::currentDateTime();
            if (!m_journal.put(unsure))
                return;
        }
    }
    (void)m_journal.drop(id);
}

} // namespace cli
