#include "app/relayed_sends.h"

#include "app/main_strip.h"
#include "instance/line_socket.h"
#include "platform/charset.h"
#include "portal/connection.h"
#include "portal/outcomes.h"
#include "records/history_file.h"
#include "records/io_error.h"

#include <QTimer>

#include <utility>

namespace app {

RelayedSends::RelayedSends(MainStrip& strip, QObject* parent) : QObject(parent), m_strip(strip)
{
    connect(&strip, &MainStrip::sendOutcome, this, &RelayedSends::onSendOutcome);
    connect(&strip, &MainStrip::loginOutcome, this, &RelayedSends::onLoginOutcome);
    connect(&strip, &MainStrip::historyFailed, this, &RelayedSends::onHistoryFailed);
    // Ready again after a step: the next number goes from there, as a user's Send would.
    connect(&strip, &MainStrip::sendReady, this, &RelayedSends::sendNext);
}

void RelayedSends::take(QPointer<instance::LineSocket> client, const instance::Request& request)
{
    if (!client)
        return;
    // The command line checks the same before it asks; the window never shows a message box
    // for another program's text.
    bool usable = !request.numbers.isEmpty() && !request.message.isEmpty() &&
                  platform::charactersOutsideAnsi(request.message).isEmpty();
    for (const QString& number : request.numbers)
        usable = usable && !number.isEmpty() && platform::charactersOutsideAnsi(number).isEmpty();
    if (!usable) {
        client->write(
            instance::failedAnswer(QStringLiteral("the numbers or the message cannot be sent")));
        client->close();
        return;
    }
    // Nothing under way will end in a ready connection: the window is not connected.
    if (m_jobs.empty() && !m_strip.connection().readyForSend() &&
        !m_strip.connection().awaitingPortal()) {
        client->write(instance::declinedAnswer(QStringLiteral("the window is not connected")));
        client->close();
        return;
    }
    client->write(instance::acceptedAnswer());
    m_jobs.push_back({client, request.numbers, request.message});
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
        m_awaiting = true;
        m_strip.sendRelayed(number, job.message);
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
    // A Send of the user's own is none of ours.
    if (!m_awaiting || m_jobs.empty())
        return;
    m_awaiting = false;
    Job& job = m_jobs.front();
    if (job.client)
        job.client->write(instance::sentAnswer(report));
    // Its record is written right after, within the same step.
    m_recording = true;
    QTimer::singleShot(0, this, [this] { m_recording = false; });
    ++job.next;
    // The record follows the outcome: a record that cannot be written is told before the
    // request ends.
    if (job.next >= job.numbers.size()) {
        QTimer::singleShot(0, this, [this, client = job.client] {
            if (!m_jobs.empty() && m_jobs.front().client == client &&
                m_jobs.front().next >= m_jobs.front().numbers.size()) {
                endJob();
                sendNext();
            }
        });
    }
}

void RelayedSends::onLoginOutcome(const portal::LoginOutcome& outcome)
{
    if (m_jobs.empty())
        return;
    if (outcome.kind == portal::LoginOutcome::Kind::Accepted) {
        // A log-in started in the window (Connect) while a number was on its way: that
        // number's reply will never be judged.
        if (m_awaiting) {
            m_awaiting = false;
            endJob(instance::failedAnswer(QStringLiteral(
                "a new log-in was made in the window while the message was on its way; "
                "look at the outbox before sending it again")));
        }
        return;
    }
    // The window's connection cannot go on: nothing more goes out for anyone.
    m_awaiting = false;
    while (!m_jobs.empty())
        endJob(instance::loginAnswer(outcome));
}

void RelayedSends::onHistoryFailed(const QString& text)
{
    // Only the record of a relayed number concerns its start. The window's step ends with
    // the error, so nothing more goes out for anyone until the user connects again.
    if (!m_recording)
        return;
    const QString why = records::fileErrorText(records::kHistoryFileName, text);
    while (!m_jobs.empty())
        endJob(instance::failedAnswer(why));
}

} // namespace app
