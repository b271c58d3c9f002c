// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/relayed_sends.h"

#include "core/session.h"
#include "exchange/send_check.h"
#include "instance/line_socket.h"
#include "portal/connection.h"
#include "records/io_error.h"

#include <utility>

namespace core {

RelayedSends::RelayedSends(Session& session, QObject* parent) : QObject(parent), m_session(session)
{
    connect(&session.dispatcher(), &Dispatcher::departed, this, &RelayedSends::onDeparted);
    connect(&session.dispatcher(), &Dispatcher::arrived, this, &RelayedSends::onArrived);
    connect(&session.connection(), &portal::Connection::loginEnded, this,
            &RelayedSends::onLoginOutcome);
}

void RelayedSends::take(QPointer<instance::LineSocket> client, const instance::Request& request)
{
    if (!client)
        return;
    const portal::Connection& connection = m_session.connection();
    WaitingSender& waiting = m_session.waitingList();
    // Any program of the user's may ask: the request as a whole meets the command line's
    // rules, and each message the one check every message meets; the window never shows a
    // message box for its text.
    const exchange::CheckedSend request_ =
        exchange::checkSend(request.numbers, request.messages, connection.contract().messageLimit);
    QString problem = request_.problem;
    for (qsizetype i = 0; problem.isEmpty() && i < request_.numbers.size(); ++i) {
        if (const MessageCheck checked =
                waiting.check(request_.numbers.at(i), request_.messages.at(i));
            checked.refusal)
            problem = refusalReason(*checked.refusal);
    }
    if (!problem.isEmpty()) {
        client->write(instance::failedAnswer(problem));
        client->close();
        return;
    }
    // Nothing under way will end in a ready connection: the window is not connected.
    if (!connection.readyForSend() && !connection.busy()) {
        client->write(instance::declinedAnswer(QStringLiteral("the window is not connected")));
        client->close();
        return;
    }
    if (!waiting.sends()) {
        client->write(instance::declinedAnswer(
            QStringLiteral("another copy of the program sends the waiting list")));
        client->close();
        return;
    }
    client->write(instance::acceptedAnswer());
    // The job first: the first message may be on its way before handOver returns.
    m_jobs.push_back(Job{client, {}, true});
    const auto job = std::prev(m_jobs.end());
    for (qsizetype i = 0; i < request_.numbers.size(); ++i) {
        const HandedOver handed = waiting.handOver(request_.numbers.at(i), request_.messages.at(i),
                                                   {}, records::WaitingMessage::Origin::Relayed,
                                                   [job](const QString& id) { job->ids << id; });
        if (handed.failed) {
            // The ones handed over already go; the rest is not kept, and the start hears why.
            client->write(
                instance::failedAnswer(records::ioErrorText(records::ioErrorCode(*handed.failed))));
            break;
        }
    }
    job->taking = false;
    if (job->ids.isEmpty())
        endJob(job);
}

RelayedSends::Job* RelayedSends::jobOf(const QString& id)
{
    for (Job& job : m_jobs) {
        if (job.ids.contains(id))
            return &job;
    }
    return nullptr;
}

void RelayedSends::onDeparted(const Departure& departure)
{
    if (Job* job = jobOf(departure.itemId); job && job->client)
        job->client->write(instance::sendingAnswer(departure.number));
}

void RelayedSends::onArrived(const Departure& departure, const portal::SendReport& report)
{
    if (report.record == portal::SendReport::Record::Failed) {
        // The window's connection stops with the error, whoever's send it was: nothing more
        // goes out for anyone until the user connects again.
        const QString why = records::fileErrorText(records::kHistoryFileName, report.recordError);
        while (!m_jobs.empty())
            endJob(m_jobs.begin(), instance::failedAnswer(why));
        return;
    }
    for (auto job = m_jobs.begin(); job != m_jobs.end(); ++job) {
        if (!job->ids.contains(departure.itemId))
            continue;
        job->ids.removeAll(departure.itemId);
        if (job->client) {
            portal::SendReport told = report;
            // Not lost: it stays in the window's waiting list and goes when the portal answers.
            if (told.kind == portal::SendReport::Kind::NotSent)
                told.reason += QStringLiteral("; it waits in the window's waiting list and goes "
                                              "when the portal answers");
            job->client->write(instance::sentAnswer(told));
        }
        if ((job->ids.isEmpty() || !job->client) && !job->taking)
            endJob(job);
        return;
    }
}

void RelayedSends::onLoginOutcome(const portal::LoginOutcome& outcome)
{
    // A log-in that went through changes nothing for the numbers waiting.
    if (m_jobs.empty() || outcome.kind == portal::LoginOutcome::Kind::Accepted)
        return;
    // The window's connection cannot go on now: the starts hear why; their messages stay in
    // the waiting list and go when the portal takes a log-in again.
    while (!m_jobs.empty())
        endJob(m_jobs.begin(), instance::loginAnswer(outcome));
}

void RelayedSends::endJob(std::list<Job>::iterator job, const QJsonObject& lastAnswer)
{
    const QPointer<instance::LineSocket> client = job->client;
    m_jobs.erase(job);
    if (!client)
        return;
    if (!lastAnswer.isEmpty())
        client->write(lastAnswer);
    client->close();
}

} // namespace core
