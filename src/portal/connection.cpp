#include "portal/connection.h"

#include "platform/charset.h"
#include "portal/browser.h"
#include "portal/landing.h"
#include "portal/mailbox_cleaning.h"
#include "portal/requests.h"
#include "portal/send_outcome.h"
#include "records/history_sink.h"
#include "records/io_error.h"

#include <optional>
#include <utility>

// The message box and the login dialog run their own event loop, which may deliver the
// next completion into this object at once (there is deliberately no re-entry guard), so
// no reference into the state is held across a view call; values are copied first.

namespace portal {

Connection::Connection(ConnectionView& view, Browser& browser, records::HistorySink& history,
                       QString portalDomain, PortalContract contract)
    : m_view(view), m_browser(browser), m_history(history), m_domain(std::move(portalDomain)),
      m_contract(std::move(contract))
{
}

// Every public operation runs inside this: an I/O error ends the step where it was raised
// and is shown, and the connection goes on from the state it had reached.
template <class Step> void Connection::reportingIoErrors(Step&& step)
{
    try {
        std::forward<Step>(step)();
    } catch (const records::IoError& error) {
        m_view.showIoError(error.text());
    }
}

QString Connection::accountUrl(const QString& path) const
{
    return portalUrl(m_domain, m_serverSuffix, path, m_contract);
}

QString Connection::baseUrl(const QString& path) const
{
    return portalUrl(m_domain, QString(), path, m_contract);
}

void Connection::request(const QString& url, const QByteArray& body)
{
    if (body.isEmpty())
        m_browser.load(url);
    else
        m_browser.post(url, body);
}

void Connection::postLogin()
{
    request(baseUrl(m_contract.loginPath),
            loginBody(m_credentials.email, m_credentials.password, m_contract));
}

// The dialog's answer replaces the credentials only when the user confirmed one; the
// ones in use are copied first, as the dialog's loop may move the state meanwhile.
void Connection::askForCredentials()
{
    const Credentials current = m_credentials;
    if (std::optional<Credentials> confirmed = m_view.askForCredentials(current))
        m_credentials = std::move(*confirmed);
}

void Connection::resetToLogIn()
{
    m_mode = Mode::LogIn;
    m_stage = Stage::LoggingIn;
    m_firstConnection = true;
}

void Connection::mailboxOn()
{
    m_view.setMailboxAvailable(MailboxKind::Inbox, true);
    m_view.setMailboxAvailable(MailboxKind::Outbox, true);
}

void Connection::showConnectedTexts()
{
    m_view.setStatus(QStringLiteral("Status: Connected!"),
                     QStringLiteral("Instruction: Push the button to send...."));
}

void Connection::showSendOkTexts()
{
    m_view.setStatus(QStringLiteral("Status: Send OK!"),
                     QStringLiteral("Instruction: You may send another message now!"));
}

void Connection::setCredentials(Credentials credentials)
{
    m_credentials = std::move(credentials);
}

void Connection::start(Credentials credentials)
{
    reportingIoErrors([&] {
        m_credentials = std::move(credentials);
        resetToLogIn();
        if (m_credentials.complete()) {
            postLogin();
            m_view.setStatus(QStringLiteral("Status: Connecting......"),
                             QStringLiteral("Instruction: Enter the number and content and wait "
                                            "until connected!"));
        } else {
            m_view.setStatus(QStringLiteral("Status: Disconnected"),
                             QStringLiteral("Instruction: Enter the email and password and "
                                            "connect!"));
        }
    });
}

void Connection::pageLoaded()
{
    reportingIoErrors([this] { readPage(); });
}

void Connection::readPage()
{
    // The page text as the single-byte controls of the window hold it.
    m_pageText = platform::fromAnsi(platform::toAnsi(m_browser.pageText()));

    // A stage of another mode (only a test can place one there) reads nothing.
    switch (m_mode) {
    case Mode::LogIn:
        onLoginPage();
        break;
    case Mode::Standard:
        if (m_stage == Stage::StandardFormAsked)
            onStandardFormPage();
        else if (m_stage == Stage::StandardReady)
            onSendReply();
        break;
    case Mode::Express:
        if (m_stage == Stage::ExpressPageAsked)
            onExpressPage();
        else if (m_stage == Stage::ExpressReady)
            onSendReply();
        break;
    case Mode::Mailbox:
        onMailboxPage();
        break;
    }
}

void Connection::onLoginPage()
{
    if (m_pageText.contains(m_contract.loginAccepted) && m_stage == Stage::LoggingIn)
        onLoginAccepted();
    else
        onLoginRefused();
}

void Connection::onLoginAccepted()
{
    m_refusalsInRow = 0;
    m_gaveUp = false;
    const std::optional<Landing> landing =
        recognizeLanding(m_browser.locationUrl(), m_domain, m_contract);
    if (!landing)
        return;
    m_serverSuffix = landing->serverSuffix;
    enterFamily(landing->family);
}

void Connection::enterFamily(SendFamily family)
{
    if (family == SendFamily::Standard) {
        m_mode = Mode::Standard;
        request(accountUrl(m_contract.standardSendPath), primingBody(m_contract));
        m_stage = Stage::StandardFormAsked;
    } else {
        m_mode = Mode::Express;
        m_view.openInput();
        showConnectedTexts();
        m_firstConnection = false;
        m_stage = Stage::ExpressReady;
        mailboxOn();
    }
}

void Connection::onLoginRefused()
{
    if (!m_credentials.complete()) {
        m_view.showMessage(QStringLiteral("Connect failed for the network problem") +
                           QStringLiteral("\n\r") +
                           QStringLiteral(" or error username and password"));
        askForCredentials();
        return;
    }
    // A portal that keeps refusing would otherwise be asked again for ever, the
    // credentials going out with every page.
    if (m_refusalsInRow >= kMaxLoginRetries) {
        m_gaveUp = true;
        m_view.stopWorkingSign();
        m_view.setStatus(
            QStringLiteral("Status: Connect failed!"),
            QStringLiteral("Instruction: Check the email and password, then Connect again!"));
        return;
    }
    ++m_refusalsInRow;
    postLogin();
    m_view.setStatus(QStringLiteral("Status: Connect failed!"),
                     QStringLiteral("Instruction: Try connect again please! : )"));
}

void Connection::onStandardFormPage()
{
    if (!m_pageText.contains(m_contract.sendFormReady)) {
        m_view.showMessage(QStringLiteral("Error 1001"));
        return;
    }
    // Taken before the view is called, like every value here.
    const bool first = m_firstConnection;
    m_view.openInput();
    if (first) {
        showConnectedTexts();
        m_firstConnection = false;
        mailboxOn();
    } else {
        mailboxOn();
        showSendOkTexts();
    }
    m_stage = Stage::StandardReady;
}

void Connection::onExpressPage()
{
    if (!m_pageText.contains(m_contract.expressReady))
        return;
    m_view.openInput();
    mailboxOn();
    showConnectedTexts();
    m_firstConnection = false;
    m_stage = Stage::ExpressReady;
}

void Connection::onSendReply()
{
    const Mode mode = m_mode;
    const QString number = m_view.number();
    const QString message = m_view.message();
    switch (judgeSend(m_pageText, number, message, m_contract.sentPrefix)) {
    case SendOutcome::Ok:
        // An I/O error from the history ends the step here: nothing below happens.
        m_history.append(number, message, QStringLiteral("ok"));
        if (mode == Mode::Standard) {
            request(accountUrl(m_contract.standardSendPath), primingBody(m_contract));
            m_stage = Stage::StandardFormAsked;
        } else {
            m_view.openInput();
            mailboxOn();
            showSendOkTexts();
        }
        break;
    case SendOutcome::Failed:
        m_history.append(number, message, QStringLiteral("failed"));
        break;
    case SendOutcome::None:
        break;
    }
}

void Connection::onMailboxPage()
{
    m_view.showMailboxLines(cleanMailboxLines(m_view.mailboxDisplayLines(m_pageText),
                                              m_contract.headerLines, m_contract.footerLines));
    // After a mailbox view the account goes on in the express family, whichever it used.
    m_mode = Mode::Express;
    m_browser.load(accountUrl(m_contract.expressSwitchPath));
    m_stage = Stage::ExpressPageAsked;
}

void Connection::connect()
{
    reportingIoErrors([this] {
        // After the portal refused the same credentials until we gave up, asking again
        // with them would only be refused again: the user gets to correct them first.
        if (!m_credentials.complete() || m_gaveUp)
            askForCredentials();
        m_view.startWorkingSign();
        m_refusalsInRow = 0;
        m_gaveUp = false;
        postLogin();
        m_view.setStatus(QStringLiteral("Status: Connecting....."),
                         QStringLiteral("Instruction: Enter the number and content and wait "
                                        "until connected!"));
        resetToLogIn();
    });
}

void Connection::send()
{
    reportingIoErrors([this] {
        const QString message = m_view.message();
        // Text the portal cannot carry would go out as '?' and be reported as sent: the
        // user is told which characters, nothing is posted or recorded, and the input
        // stays open for editing.
        const QString outside = platform::charactersOutsideAnsi(m_view.number() + message);
        if (!outside.isEmpty()) {
            m_view.showMessage(
                QStringLiteral("The number or the message holds characters that cannot be "
                               "sent: %1")
                    .arg(platform::characterSample(outside)));
            return;
        }
        m_view.closeInput();
        const QByteArray body = sendBody(m_view.number(), message, m_contract);
        // Outside both families (a Connect while ready) nothing is posted; the log-in
        // that is under way opens the input again.
        if (m_mode == Mode::Standard)
            request(accountUrl(m_contract.standardSendPath), body);
        else if (m_mode == Mode::Express)
            request(accountUrl(m_contract.expressSendPath), body);
        m_view.startWorkingSign();
        m_view.setStatus(QStringLiteral("Status: Sending......."),
                         QStringLiteral("Instruction: Have a rest until it is ok......."));
        m_view.setMailboxAvailable(MailboxKind::Outbox, false);
        m_view.setMailboxAvailable(MailboxKind::Inbox, false);
    });
}

void Connection::openMailbox(MailboxKind kind)
{
    reportingIoErrors([this, kind] {
        const bool inbox = kind == MailboxKind::Inbox;
        m_view.closeSend();
        m_view.setMailboxAvailable(inbox ? MailboxKind::Outbox : MailboxKind::Inbox, false);
        if (inbox) {
            m_view.setStatus(
                QStringLiteral("Status: Gettng!"),
                QStringLiteral("Instruction: Wait until you can see the messages...."));
        } else {
            m_view.setStatus(
                QStringLiteral("Status: Tracking!"),
                QStringLiteral("Instruction: Wait until you see the messages status...."));
        }
        m_view.showMailboxText(QStringLiteral("Connecting, Please wait..."));
        m_browser.load(accountUrl(inbox ? m_contract.inboxPath : m_contract.outboxPath));
        m_view.openMailboxArea();
        m_mode = Mode::Mailbox;
    });
}

} // namespace portal
