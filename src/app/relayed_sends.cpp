// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/relayed_sends.h"

#include "app/main_strip.h"
#include "exchange/send_check.h"
#include "instance/line_socket.h"
#include "portal/connection.h"
#include "portal/outcomes.h"
#include "records/history_file.h"
#include "records/io_error.h"

#include <utility>

namespace app {

RelayedSends::RelayedSends(MainStrip& strip, QObject* parent) : QObject(parent), m_strip(strip)
{
    const portal::Connection& connection = strip.connection();
    connect(&connection, &portal::Connection::sendEnded, this, &RelayedSends::onSendOutcome);
    connect(&connection, &portal::Connection::loginEnded, this, &RelayedSends::onLoginOutcome);
    // Ready again after a step: the next number goes from there, as a user's Send would.
    connect(&connection, &portal::Connection::ready, this, &RelayedSends::sendNext);
}

void RelayedSends::take(QPointer<instance::LineSocket> client, const instance::Request& request)
{
    if (!client)
        return;
    // Any program of the user's may ask: it meets the very checks the command line makes
    // (the same function), and the window never shows a message box for its text.
    const exchange::CheckedSend checked = exchange::checkSend(
        request.numbers, request.messages, m_strip.connection().contract().messageLimit);
    if (!checked.problem.isEmpty()) {
        client->write(instance::failedAnswer(checked.problem));
        client->close();
        return;
    }
    // Nothing under way will end in a ready connection: the window is not connected.
    if (m_jobs.empty() && !m_strip.connection().readyForSend() && !m_strip.connection().busy()) {
        client->write(instance::declinedAnswer(QStringLiteral("the window is not connected")));
        client->close();
        return;
    }
    client->write(instance::acceptedAnswer());
    m_jobs.push_back({client, checked.numbers, checked.messages});
    sendNext();
}

void RelayedSends::sendNext()
{
    while (!m_awaiting && !m_jobs.empty()) {
        Job& job = m_jobs.front();
        // Nobody waits for the rest of a request whose start has gone.
        if (!job.client || job.next >= job.numbers.size()) {
            endJob();
            continue;
        }
        if (!m_strip.connection().readyForSend())
            return;
        const QString number = job.numbers.at(job.next);
        job.client->write(instance::sendingAnswer(number));
        m_awaiting = m_strip.sendRelayed(number, job.messages.at(job.next));
        if (!m_awaiting) {
            endJob(instance::failedAnswer(QStringLiteral("the window could not send it")));
            continue;
        }
        return;
    }
}

void RelayedSends::endJob(const QJsonObject& lastAnswer)
{
    if (m_jobs.empty())
        return;
    const QPointer<instance::LineSocket> client = m_jobs.front().client;
    m_jobs.pop_front();
    if (!client)
        return;
    if (!lastAnswer.isEmpty())
        client->write(lastAnswer);
    client->close();
}

void RelayedSends::onSendOutcome(const portal::SendReport& report)
{
    if (report.record == portal::SendReport::Record::Failed) {
        // The window's connection stops with the error, whoever's send it was: nothing more
        // goes out for anyone until the user connects again.
        m_awaiting.reset();
        const QString why = records::fileErrorText(records::kHistoryFileName, report.recordError);
        while (!m_jobs.empty())
            endJob(instance::failedAnswer(why));
        return;
    }
    // A Send of the user's own is none of ours.
    if (!m_awaiting || report.id != *m_awaiting || m_jobs.empty())
        return;
    m_awaiting.reset();
    Job& job = m_jobs.front();
    if (job.client)
        job.client->write(instance::sentAnswer(report));
    ++job.next;
    if (job.next >= job.numbers.size())
        endJob();
}

void RelayedSends::onLoginOutcome(const portal::LoginOutcome& outcome)
{
    // A log-in that went through changes nothing for the numbers waiting: a send that was
    // on its way has had its outcome told already.
    if (m_jobs.empty() || outcome.kind == portal::LoginOutcome::Kind::Accepted)
        return;
    // The window's connection cannot go on: nothing more goes out for anyone.
    m_awaiting.reset();
    while (!m_jobs.empty())
        endJob(instance::loginAnswer(outcome));
}

} // namespace app
