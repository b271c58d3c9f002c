#include "cli/send_session.h"

#include "cli/exit_codes.h"
#include "portal/contract_file.h"
#include "portal/reply_reading.h"
#include "records/history_file.h"
#include "records/io_error.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

namespace cli {
namespace {

// Local time with its offset, the form a script or a spreadsheet reads.
QString isoTime(const QDateTime& time)
{
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate);
}

// What a script's log says of a log-in that could not go on: what happened, then the
// browser's or the portal's own words for it.
QString loginFailureText(const portal::LoginOutcome& outcome)
{
    using Kind = portal::LoginOutcome::Kind;
    QString what;
    switch (outcome.kind) {
    case Kind::Accepted:
    case Kind::Refused:
        return outcome.reason;
    case Kind::Unreachable:
        what = QStringLiteral("the portal could not be reached");
        break;
    case Kind::CertificateRefused:
        what = QStringLiteral("the portal's certificate was refused");
        break;
    case Kind::TimedOut:
        what = QStringLiteral("the portal did not answer in time");
        break;
    case Kind::PortalChanged:
        what = QStringLiteral("the portal's pages are not as portal.ini describes them");
        break;
    case Kind::SentElsewhere:
        what = QStringLiteral("the portal sent the log-in elsewhere");
        break;
    }
    return outcome.reason.isEmpty() || outcome.reason == what
               ? what
               : what + QStringLiteral(" (") + portal::oneLine(outcome.reason) + u')';
}

} // namespace

SendSession::SendSession(portal::Browser& browser, QStringList numbers, QString message,
                         QString portalDomain, Output output, QObject* parent)
    : QObject(parent), m_numbers(std::move(numbers)), m_message(std::move(message)),
      m_output(output),
      m_connection(*this, browser, m_history, std::move(portalDomain), portal::portalContract())
{
    QObject::connect(&browser, &portal::Browser::documentComplete, this, [this] {
        if (!m_done)
            m_connection.pageLoaded();
    });
}

void SendSession::setRequestTimeout(std::chrono::milliseconds timeout)
{
    m_connection.setRequestTimeout(timeout);
}

void SendSession::start(portal::Credentials credentials)
{
    m_connection.start(std::move(credentials));
}

QString SendSession::number() const
{
    return m_current < m_numbers.size() ? m_numbers.at(m_current) : QString();
}

void SendSession::sendCurrent()
{
    m_awaitingOutcome = true;
    m_connection.send();
}

void SendSession::tell(const QString& outcome, const QString& reason, const QDateTime& time)
{
    if (m_output.progress) {
        QTextStream& out = *m_output.progress;
        out << m_current + 1 << '/' << m_numbers.size() << ' ' << number() << ' ' << outcome;
        if (!reason.isEmpty())
            out << ": " << portal::oneLine(reason);
        out << '\n';
        out.flush();
    }
    if (m_output.json) {
        QJsonObject line{{QStringLiteral("number"), number()},
                         {QStringLiteral("outcome"), outcome},
                         {QStringLiteral("reason"), reason},
                         {QStringLiteral("time"), isoTime(time)}};
        *m_output.json << QJsonDocument(line).toJson(QJsonDocument::Compact) << '\n';
        m_output.json->flush();
    }
}

int SendSession::exitCode() const
{
    if (m_anyUnsure)
        return kExitUnsure;
    return m_anyFailed ? kExitFailed : kExitOk;
}

void SendSession::finish(int exitCode, const QString& why)
{
    if (m_done)
        return;
    m_done = true;
    m_failure = why;
    // Whatever could not be sent is named, so a script's log shows every number.
    if (m_loggedIn) {
        const QDateTime now = QDateTime::currentDateTime();
        for (; m_current < m_numbers.size(); ++m_current)
            tell(QStringLiteral("not sent"), QString(), now);
    }
    emit finished(exitCode);
}

void SendSession::loginEnded(const portal::LoginOutcome& outcome)
{
    using Kind = portal::LoginOutcome::Kind;
    if (m_done)
        return;
    if (outcome.kind == Kind::Accepted) {
        m_loggedIn = true;
        return; // the first message goes when the form is ready
    }
    if (m_loggedIn) {
        // The connection was lost between two messages: those sent keep their outcomes.
        m_anyFailed = true;
        return finish(exitCode(), loginFailureText(outcome));
    }
    finish(outcome.kind == Kind::Refused ? kExitLoginRefused : kExitUndecided,
           loginFailureText(outcome));
}

void SendSession::sendEnded(const portal::SendReport& report)
{
    using Kind = portal::SendReport::Kind;
    if (m_done || !m_awaitingOutcome)
        return;
    m_awaitingOutcome = false;
    m_anyFailed = m_anyFailed || report.kind == Kind::Refused || report.kind == Kind::Failed;
    m_anyUnsure = m_anyUnsure || report.kind == Kind::Unsure;
    tell(portal::outcomeWord(report.kind), report.reason, report.time);
    ++m_current;
    // The last outcome is told before it is recorded: the session ends once the step that
    // records it is over, so a record that could not be written still counts.
    if (m_current >= m_numbers.size())
        QMetaObject::invokeMethod(
            this, [this] { finish(exitCode()); }, Qt::QueuedConnection);
}

void SendSession::readyToSend()
{
    if (!m_done && m_loggedIn && !m_awaitingOutcome && m_current < m_numbers.size())
        sendCurrent();
}

void SendSession::showIoError(const QString& text)
{
    m_anyFailed = true;
    finish(kExitFailed, records::fileErrorText(records::kHistoryFileName, text));
}

} // namespace cli
