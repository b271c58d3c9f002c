#include "cli/send_session.h"

#include "portal/contract_file.h"
#include "records/history_file.h"
#include "records/io_error.h"

#include <utility>

namespace cli {

SendSession::SendSession(portal::Browser& browser, QStringList numbers, QString message,
                         QString portalDomain, Output output, QObject* parent)
    : QObject(parent), m_message(std::move(message)), m_progress(std::move(numbers), output),
      m_connection(*this, browser, m_history, std::move(portalDomain), portal::portalContract())
{
    QObject::connect(&browser, &portal::Browser::documentComplete, this, [this] {
        if (!m_progress.isDone())
            m_connection.pageLoaded();
    });
    QObject::connect(&m_progress, &SendProgress::finished, this, &SendSession::finished);
}

void SendSession::setRequestTimeout(std::chrono::milliseconds timeout)
{
    m_connection.setRequestTimeout(timeout);
}

void SendSession::start(portal::Credentials credentials)
{
    m_connection.start(std::move(credentials));
}

void SendSession::loginEnded(const portal::LoginOutcome& outcome)
{
    // The first message goes when the form is ready.
    m_progress.loginEnded(outcome);
}

void SendSession::sendEnded(const portal::SendReport& report)
{
    if (m_progress.isDone() || !m_awaitingOutcome)
        return;
    m_awaitingOutcome = false;
    m_progress.sendEnded(report);
}

void SendSession::readyToSend()
{
    if (!m_progress.isDone() && m_progress.loggedIn() && !m_awaitingOutcome &&
        !m_progress.current().isEmpty()) {
        m_awaitingOutcome = true;
        m_connection.send();
    }
}

void SendSession::showIoError(const QString& text)
{
    m_progress.failed(records::fileErrorText(records::kHistoryFileName, text));
}

} // namespace cli
