// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/send_progress.h"

#include "cli/exit_codes.h"
#include "portal/reply_reading.h"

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
        // The reason stands alone here, without a text of our own before it and without being
        // folded into one line.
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
    case Kind::NoHttps:
        what = QStringLiteral("the portal did not answer https; if it has none, write "
                              "\"Scheme = http\" in portal.ini (the password then travels "
                              "unencrypted)");
        break;
    }
    // The reason is added in brackets only when it says something more, so the same sentence is
    // not printed twice.
    return outcome.reason.isEmpty() || outcome.reason == what
               ? what
               : what + QStringLiteral(" (") + portal::oneLine(outcome.reason) + u')';
}

} // namespace

SendProgress::SendProgress(QStringList numbers, Output output, QObject* parent)
    : QObject(parent), m_numbers(std::move(numbers)), m_output(output)
{
}

// Empty once every number has its outcome; RemoteSend::lose() relies on this to ignore a
// connection that closes after the last one.
QString SendProgress::current() const
{
    return m_current < m_numbers.size() ? m_numbers.at(m_current) : QString();
}

void SendProgress::tell(const QString& outcome, const QString& reason, const QDateTime& time,
                        const QString& id)
{
    if (m_output.progress) {
        QTextStream& out = *m_output.progress;
        out << m_current + 1 << '/' << m_numbers.size() << ' ' << current() << ' ' << outcome;
        if (!reason.isEmpty())
            out << ": " << portal::oneLine(reason);
        out << '\n';
        out.flush();
    }
    if (m_output.json) {
        QJsonObject line{{QStringLiteral("number"), current()},
                         {QStringLiteral("outcome"), outcome},
                         {QStringLiteral("reason"), reason},
                         {QStringLiteral("time"), isoTime(time)}};
        if (!id.isEmpty())
            line.insert(QStringLiteral("id"), id);
        *m_output.json << QJsonDocument(line).toJson(QJsonDocument::Compact) << '\n';
        m_output.json->flush();
    }
}

int SendProgress::exitCode() const
{
    // Unsure outranks failed: with one number refused and another unsure the code is kExitUnsure,
    // because a blind retry could send a message twice.
    if (m_anyUnsure)
        return kExitUnsure;
    return m_anyFailed ? kExitFailed : kExitOk;
}

void SendProgress::finish(int exitCode, const QString& why)
{
    if (m_done)
        return;
    m_done = true;
    m_failure = why;
    // Whatever could not be sent is named, so a script's log shows every number, however
    // the send ended. Before any log-in went through, the one reason holds for each of them;
    // after one, each number's own line said what happened so far.
    const QString reason = m_loggedIn ? QString() : why;
    const QDateTime now = QDateTime::currentDateTime();
    for (; m_current < m_numbers.size(); ++m_current)
        tell(QStringLiteral("not sent"), reason, now);
    emit finished(exitCode);
}

void SendProgress::loginEnded(const portal::LoginOutcome& outcome)
{
    using Kind = portal::LoginOutcome::Kind;
    if (m_done)
        return;
    if (outcome.kind == Kind::Accepted) {
        m_loggedIn = true;
        return;
    }
    // A log-in outcome can also come after a successful log-in, when the session breaks off.
    // finish() then names the remaining numbers as not sent.
    if (m_loggedIn) {
        // The connection was lost between two messages: those sent keep their outcomes.
        m_anyFailed = true;
        return finish(exitCode(), loginFailureText(outcome));
    }
    // No number has been tried yet, so none gets a line and the exit code alone tells a refusal
    // from a log-in that never came to a decision.
    finish(outcome.kind == Kind::Refused ? kExitLoginRefused : kExitUndecided,
           loginFailureText(outcome));
}

void SendProgress::sendEnded(const portal::SendReport& report)
{
    using Kind = portal::SendReport::Kind;
    // A report carries no number here: it is taken to be for the current one, so reports must come
    // in the order of the numbers.
    if (m_done || m_current >= m_numbers.size())
        return;
    m_anyFailed = m_anyFailed || report.kind == Kind::Refused || report.kind == Kind::Failed ||
                  report.kind == Kind::NotSent;
    m_anyUnsure = m_anyUnsure || report.kind == Kind::Unsure;
    tell(portal::outcomeWord(report.kind), report.reason, report.time);
    ++m_current;
    // Queued, so finished is emitted from the event loop after the caller has returned, not in the
    // middle of its handling of the report. Until then m_done is still false.
    if (m_current >= m_numbers.size())
        QMetaObject::invokeMethod(
            this, [this] { finish(exitCode()); }, Qt::QueuedConnection);
}

void SendProgress::failed(const QString& why)
{
    m_anyFailed = true;
    finish(kExitFailed, why);
}

void SendProgress::lost(const QString& why, bool mayHaveGone)
{
    if (m_done)
        return;
    // With three numbers and one already told, the second and third are told as unsure and the
    // exit code is kExitUnsure. The index then stands at the end, so finish() adds no "not sent"
    // lines.
    if (mayHaveGone && m_current < m_numbers.size()) {
        // A script that retries on "not sent" would send these twice.
        m_anyUnsure = true;
        m_loggedIn = true;
        const QDateTime now = QDateTime::currentDateTime();
        for (; m_current < m_numbers.size(); ++m_current)
            tell(portal::outcomeWord(portal::SendReport::Kind::Unsure), why, now);
        return finish(exitCode(), why);
    }
    m_anyFailed = true;
    // Before the log-in nothing was decided. After it, finish() tells the remaining numbers as not
    // sent, and an earlier unsure one still sets the exit code.
    finish(m_loggedIn ? exitCode() : kExitUndecided, why);
}

void SendProgress::leftWaiting(const QStringList& ids, const QString& why)
{
    if (m_done)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    for (; m_current < m_numbers.size(); ++m_current) {
        const QString id = ids.value(m_current);
        tell(QStringLiteral("waiting"), QStringLiteral("in the waiting list as ") + id, now, id);
    }
    finish(kExitWaiting, why);
}

} // namespace cli
