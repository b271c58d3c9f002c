#include "cli/send_session.h"

#include "cli/exit_codes.h"
#include "portal/contract_file.h"
#include "records/history_file.h"
#include "records/io_error.h"

#include <utility>

namespace cli {

CountingBrowser::CountingBrowser(portal::Browser& inner) : m_inner(inner)
{
    QObject::connect(&m_inner, &portal::Browser::documentComplete, this,
                     &portal::Browser::documentComplete);
}

void CountingBrowser::post(const QString& url, const QByteArray& body)
{
    ++m_requests;
    m_inner.post(url, body);
}

void CountingBrowser::load(const QString& url)
{
    ++m_requests;
    m_inner.load(url);
}

SendSession::SendSession(portal::Browser& browser, QStringList numbers, QString message,
                         QString portalDomain, QTextStream* progress, QObject* parent)
    : QObject(parent), m_numbers(std::move(numbers)), m_message(std::move(message)),
      m_progress(progress), m_browser(browser),
      m_connection(*this, m_browser, *this, std::move(portalDomain), portal::portalContract())
{
    QObject::connect(&m_browser, &portal::Browser::documentComplete, this,
                     &SendSession::onPageLoaded);
}

void SendSession::start(portal::Credentials credentials)
{
    m_connection.start(std::move(credentials));
}

QString SendSession::number() const
{
    return m_current < m_numbers.size() ? m_numbers.at(m_current) : QString();
}

void SendSession::append(const QString& number, const QString& message, const QString& status)
{
    m_news.outcome = status == QLatin1String("ok") ? Outcome::Ok : Outcome::Failed;
    m_history.append(number, message, status);
}

void SendSession::sendCurrent()
{
    m_awaitingReply = true;
    m_connection.send();
}

void SendSession::reportOutcome(const QString& word)
{
    if (!m_progress)
        return;
    *m_progress << m_current + 1 << '/' << m_numbers.size() << ' ' << number() << ' ' << word
                << '\n';
    m_progress->flush();
}

void SendSession::finish(int exitCode, const QString& why)
{
    m_done = true;
    m_failure = why;
    // Whatever could not be sent is named, so a script's log shows every number.
    if (m_loggedIn) {
        for (; m_current < m_numbers.size(); ++m_current)
            reportOutcome(QStringLiteral("not sent"));
    }
    emit finished(exitCode);
}

void SendSession::onPageLoaded()
{
    if (m_done)
        return;
    m_news = {};
    const quint64 requestsBefore = m_browser.requests();
    m_connection.pageLoaded();
    const PageNews news = std::exchange(m_news, {});
    const bool requested = m_browser.requests() != requestsBefore;

    if (!m_loggedIn)
        return judgeLoginPage(news, requested);
    if (news.outcome != Outcome::None && m_awaitingReply)
        return judgeReplyPage(news, requested);
    judgeOtherPage(news, requested);
}

void SendSession::judgeLoginPage(const PageNews& news, bool requested)
{
    if (news.credentialsAsked || news.workingSignStopped)
        return finish(kExitLoginRefused, QStringLiteral("the portal refused the log-in"));
    if (news.inputOpened) {
        m_loggedIn = true;
        return sendCurrent();
    }
    if (!requested)
        return finish(kExitFailed, QStringLiteral("the log-in landed on a page that is not "
                                                  "one of the portal's send pages"));
    // Otherwise the send form is being fetched, or the log-in is asked again.
}

void SendSession::judgeReplyPage(const PageNews& news, bool requested)
{
    m_awaitingReply = false;
    const bool ok = news.outcome == Outcome::Ok;
    m_anyFailed = m_anyFailed || !ok;
    reportOutcome(ok ? QStringLiteral("ok") : QStringLiteral("failed"));
    ++m_current;
    if (!news.ioError.isEmpty())
        return finish(kExitFailed, records::fileErrorText(records::kHistoryFileName, news.ioError));
    if (m_current >= m_numbers.size())
        return finish(m_anyFailed ? kExitFailed : kExitOk);
    // A refused number leaves the form as it was; a sent one opens it again, at once or
    // once the standard send form is back.
    if (!ok || news.inputOpened)
        return sendCurrent();
    if (!requested)
        return finish(kExitFailed, QStringLiteral("the portal did not bring the send form back"));
}

void SendSession::judgeOtherPage(const PageNews& news, bool requested)
{
    if (!news.ioError.isEmpty())
        return finish(kExitFailed, records::fileErrorText(records::kHistoryFileName, news.ioError));
    if (!news.message.isEmpty())
        return finish(
            kExitFailed,
            QStringLiteral("the portal did not bring the send form back (%1)").arg(news.message));
    if (news.inputOpened && !m_awaitingReply)
        return sendCurrent();
    if (!requested)
        return finish(kExitFailed, QStringLiteral("the portal's reply could not be judged"));
}

} // namespace cli
