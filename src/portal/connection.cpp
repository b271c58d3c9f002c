#include "portal/connection.h"

#include "platform/charset.h"
#include "portal/browser.h"
#include "portal/credentials.h"
#include "portal/landing.h"
#include "portal/mailbox_cleaning.h"
#include "portal/requests.h"
#include "portal/send_outcome.h"

#include <utility>

// The message box and the login dialog run their own event loop, which may deliver the
// next completion into this object at once (there is deliberately no re-entry guard), so
// no reference into the state is held across a view call; values are copied first.

namespace portal {

namespace {

const QString kGoAhead = QStringLiteral("go ahead");
const QString kStandardFormMarker = QStringLiteral("type your message.");
const QString kExpressPageMarker = QStringLiteral("message the world");

} // namespace

Connection::Connection(ConnectionView& view, Browser& browser, QString portalDomain)
    : m_view(view), m_browser(browser), m_domain(std::move(portalDomain))
{
}

QString Connection::accountUrl(const char* path) const
{
    return portalUrl(m_domain, ServerSuffix, path);
}

QString Connection::baseUrl(const char* path) const
{
    return portalUrl(m_domain, QString(), path);
}

void Connection::Navigate(const QString& url, const QByteArray& body)
{
    if (body.isEmpty())
        m_browser.load(url);
    else
        m_browser.post(url, body);
}

void Connection::postLogin()
{
    Navigate(baseUrl(kLoginPath), loginBody(LoginEmail, LoginPassword));
}

void Connection::unlock()
{
    m_view.unlock();
}

void Connection::mailboxOn()
{
    m_view.setMailboxItemEnabled(MailboxKind::Inbox, true);
    m_view.setMailboxItemEnabled(MailboxKind::Outbox, true);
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

void Connection::WebBrowser1DocumentComplete()
{
    // The page text as the single-byte controls of the window hold it.
    PageText = platform::fromAnsi(platform::toAnsi(m_browser.pageText()));

    switch (PortalMode) {
    case 0:
        onLoginPage();
        break;
    case 1:
        if (PortalStage == 2)
            onStandardFormPage();
        else if (PortalStage == 3)
            onSendReply();
        break;
    case 2:
        if (PortalStage == 1)
            onExpressPage();
        else if (PortalStage == 2)
            onSendReply();
        break;
    case 3:
        onMailboxPage();
        break;
    default:
        break;
    }
}

void Connection::onLoginPage()
{
    if (PageText.contains(kGoAhead) && PortalStage == 1) {
        m_refusalsInRow = 0;
        m_gaveUp = false;
        const std::optional<Landing> landing = recognizeLanding(m_browser.locationUrl(), m_domain);
        if (!landing)
            return;
        ServerSuffix = landing->serverSuffix;
        PortalMode = landing->portalMode;
        if (PortalMode == 1) {
            Navigate(accountUrl(kStandardSendPath), primingBody());
            PortalStage = 2;
        } else if (PortalMode == 2) {
            unlock();
            showConnectedTexts();
            ++ConnectCount;
            PortalStage = 2;
            mailboxOn();
        }
        return;
    }

    if (!LoginEmail.isEmpty() && !LoginPassword.isEmpty()) {
        // A portal that keeps refusing would otherwise be asked again for ever, the
        // credentials going out with every page.
        if (m_refusalsInRow >= kMaxLoginRetries) {
            m_gaveUp = true;
            m_view.stopBlinking();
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
    m_view.showLoginDialog();
}

void Connection::onStandardFormPage()
{
    if (!PageText.contains(kStandardFormMarker)) {
        m_view.showMessage(QStringLiteral("Error 1001"));
        return;
    }
    // Both tests see the count as it was before it is raised, so only one fires.
    const int countBefore = ConnectCount;
    unlock();
    if (countBefore > 1) {
        mailboxOn();
        showSendOkTexts();
    }
    if (countBefore == 1) {
        showConnectedTexts();
        ConnectCount = 2;
        mailboxOn();
    }
    PortalStage = 3;
}

void Connection::onExpressPage()
{
    if (!PageText.contains(kExpressPageMarker))
        return;
    unlock();
    mailboxOn();
    showConnectedTexts();
    ++ConnectCount;
    PortalStage = 2;
}

void Connection::onSendReply()
{
    const int mode = PortalMode;
    const QString number = m_view.numberText();
    const QString message = m_view.messageText();
    switch (judgeSend(PageText, number, message)) {
    case SendOutcome::Ok:
        // An I/O error from the history ends the step here: nothing below happens.
        m_view.appendHistory(number, message, QStringLiteral("ok"));
        if (mode == 1) {
            Navigate(accountUrl(kStandardSendPath), primingBody());
            PortalStage = 2;
        } else {
            unlock();
            mailboxOn();
            showSendOkTexts();
        }
        break;
    case SendOutcome::Failed:
        m_view.appendHistory(number, message, QStringLiteral("failed"));
        break;
    case SendOutcome::None:
        break;
    }
}

void Connection::onMailboxPage()
{
    m_view.setMemoLines(cleanMailboxLines(m_view.memoDisplayLines(PageText)));
    PortalMode = 2;
    m_browser.load(accountUrl(kExpressSwitchPath));
    PortalStage = 1;
}

void Connection::eeee1Click()
{
    // After the portal refused the same credentials until we gave up, asking again with
    // them would only be refused again: the user gets the dialog to correct them.
    if (LoginEmail.isEmpty() || LoginPassword.isEmpty() || m_gaveUp)
        m_view.showLoginDialog();
    m_view.startTimer();
    m_refusalsInRow = 0;
    m_gaveUp = false;
    postLogin();
    m_view.setStatus(
        QStringLiteral("Status: Connecting....."),
        QStringLiteral("Instruction: Enter the number and content and wait until connected!"));
    PortalMode = 0;
    PortalStage = 1;
    ConnectCount = 1;
}

void Connection::SpeedButton1Click()
{
    const QString message = m_view.messageText();
    m_view.lockInput();
    const QByteArray body = sendBody(m_view.numberText(), message);
    if (PortalMode == 1)
        Navigate(accountUrl(kStandardSendPath), body);
    else if (PortalMode == 2)
        Navigate(accountUrl(kExpressSendPath), body);
    m_view.startTimer();
    m_view.setStatus(QStringLiteral("Status: Sending......."),
                     QStringLiteral("Instruction: Have a rest until it is ok......."));
    m_view.setMailboxItemEnabled(MailboxKind::Outbox, false);
    m_view.setMailboxItemEnabled(MailboxKind::Inbox, false);
}

void Connection::openMailbox(MailboxKind kind)
{
    const bool inbox = kind == MailboxKind::Inbox;
    m_view.setSendButtonEnabled(false);
    m_view.setMailboxItemEnabled(inbox ? MailboxKind::Outbox : MailboxKind::Inbox, false);
    if (inbox) {
        m_view.setStatus(QStringLiteral("Status: Gettng!"),
                         QStringLiteral("Instruction: Wait until you can see the messages...."));
    } else {
        m_view.setStatus(QStringLiteral("Status: Tracking!"),
                         QStringLiteral("Instruction: Wait until you see the messages status...."));
    }
    m_view.setMemoText(QStringLiteral("Connecting, Please wait..."));
    m_browser.load(accountUrl(inbox ? kInboxPath : kOutboxPath));
    m_view.openMemoArea();
    PortalMode = 3;
}

} // namespace portal
