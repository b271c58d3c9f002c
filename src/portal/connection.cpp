#include "portal/connection.h"

#include "platform/charset.h"
#include "portal/browser.h"
#include "portal/credentials.h"
#include "portal/landing.h"
#include "portal/mailbox_cleaning.h"
#include "portal/requests.h"
#include "portal/send_outcome.h"
#include "records/history_sink.h"
#include "records/io_error.h"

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
    return portalUrl(m_domain, ServerSuffix, path, m_contract);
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
    request(baseUrl(m_contract.loginPath), loginBody(LoginEmail, LoginPassword, m_contract));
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

void Connection::start(bool haveCredentials)
{
    reportingIoErrors([&] {
        PortalMode = Mode::LogIn;
        PortalStage = Stage::LoggingIn;
        ConnectCount = 1;
        if (haveCredentials) {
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
    PageText = platform::fromAnsi(platform::toAnsi(m_browser.pageText()));

    switch (PortalMode) {
    case Mode::LogIn:
        onLoginPage();
        break;
    case Mode::Standard:
        if (PortalStage == Stage::StandardFormAsked)
            onStandardFormPage();
        else if (PortalStage == Stage::StandardReady)
            onSendReply();
        break;
    case Mode::Express:
        if (PortalStage == Stage::ExpressPageAsked)
            onExpressPage();
        else if (PortalStage == Stage::ExpressReady)
            onSendReply();
        break;
    case Mode::Mailbox:
        onMailboxPage();
        break;
    default:
        break;
    }
}

void Connection::onLoginPage()
{
    if (PageText.contains(m_contract.loginAccepted) && PortalStage == Stage::LoggingIn) {
        m_refusalsInRow = 0;
        m_gaveUp = false;
        const std::optional<Landing> landing =
            recognizeLanding(m_browser.locationUrl(), m_domain, m_contract);
        if (!landing)
            return;
        ServerSuffix = landing->serverSuffix;
        PortalMode = landing->portalMode;
        if (PortalMode == Mode::Standard) {
            request(accountUrl(m_contract.standardSendPath), primingBody(m_contract));
            PortalStage = Stage::StandardFormAsked;
        } else if (PortalMode == Mode::Express) {
            m_view.openInput();
            showConnectedTexts();
            ++ConnectCount;
            PortalStage = Stage::ExpressReady;
            mailboxOn();
        }
        return;
    }

    if (!LoginEmail.isEmpty() && !LoginPassword.isEmpty()) {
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
        return;
    }

    m_view.showMessage(QStringLiteral("Connect failed for the network problem") +
                       QStringLiteral("\n\r") + QStringLiteral(" or error username and password"));
    m_view.askForCredentials();
}

void Connection::onStandardFormPage()
{
    if (!PageText.contains(m_contract.sendFormReady)) {
        m_view.showMessage(QStringLiteral("Error 1001"));
        return;
    }
    // Both tests see the count as it was before it is raised, so only one fires.
    const int countBefore = ConnectCount;
    m_view.openInput();
    if (countBefore > 1) {
        mailboxOn();
        showSendOkTexts();
    }
    if (countBefore == 1) {
        showConnectedTexts();
        ConnectCount = 2;
        mailboxOn();
    }
    PortalStage = Stage::StandardReady;
}

void Connection::onExpressPage()
{
    if (!PageText.contains(m_contract.expressReady))
        return;
    m_view.openInput();
    mailboxOn();
    showConnectedTexts();
    ++ConnectCount;
    PortalStage = Stage::ExpressReady;
}

void Connection::onSendReply()
{
    const int mode = PortalMode;
    const QString number = m_view.number();
    const QString message = m_view.message();
    switch (judgeSend(PageText, number, message, m_contract.sentPrefix)) {
    case SendOutcome::Ok:
        // An I/O error from the history ends the step here: nothing below happens.
        m_history.append(number, message, QStringLiteral("ok"));
        if (mode == Mode::Standard) {
            request(accountUrl(m_contract.standardSendPath), primingBody(m_contract));
            PortalStage = Stage::StandardFormAsked;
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
    m_view.showMailboxLines(cleanMailboxLines(m_view.mailboxDisplayLines(PageText),
                                              m_contract.headerLines, m_contract.footerLines));
    // After a mailbox view the account goes on in the express family, whichever it used.
    PortalMode = Mode::Express;
    m_browser.load(accountUrl(m_contract.expressSwitchPath));
    PortalStage = Stage::ExpressPageAsked;
}

void Connection::connect()
{
    reportingIoErrors([this] {
        // After the portal refused the same credentials until we gave up, asking again
        // with them would only be refused again: the user gets to correct them first.
        if (LoginEmail.isEmpty() || LoginPassword.isEmpty() || m_gaveUp)
            m_view.askForCredentials();
        m_view.startWorkingSign();
        m_refusalsInRow = 0;
        m_gaveUp = false;
        postLogin();
        m_view.setStatus(QStringLiteral("Status: Connecting....."),
                         QStringLiteral("Instruction: Enter the number and content and wait "
                                        "until connected!"));
        PortalMode = Mode::LogIn;
        PortalStage = Stage::LoggingIn;
        ConnectCount = 1;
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
        if (PortalMode == Mode::Standard)
            request(accountUrl(m_contract.standardSendPath), body);
        else if (PortalMode == Mode::Express)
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
        PortalMode = Mode::Mailbox;
    });
}

} // namespace portal
