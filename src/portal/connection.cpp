#include "portal/connection.h"

#include "platform/charset.h"
#include "portal/browser.h"
#include "portal/landing.h"
#include "portal/mailbox_cleaning.h"
#include "portal/reply_reading.h"
#include "portal/requests.h"
#include "portal/send_outcome.h"
#include "portal/sign_in_page.h"
#include "records/history_sink.h"
#include "records/io_error.h"

#include <QCoreApplication>
#include <QDateTime>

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
    m_deadline.setSingleShot(true);
    m_deadline.callOnTimeout([this] { reportingIoErrors([this] { onDeadline(); }); });
}

void Connection::setRequestTimeout(std::chrono::milliseconds timeout)
{
    m_timeout = timeout;
}

// Every public operation runs inside this: an I/O error ends the step where it was raised
// and is shown, and the connection goes on from the state it had reached.
template <class Step> void Connection::reportingIoErrors(Step&& step)
{
    try {
        std::forward<Step>(step)();
    } catch (const records::IoError& error) {
        // The step ends here; what it waited for is no longer awaited.
        awaitNothing();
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

// Every request starts the wait for its page afresh.
void Connection::request(const QString& url, const QByteArray& body)
{
    m_deadline.start(m_timeout);
    if (body.isEmpty())
        m_browser.load(url);
    else
        m_browser.post(url, body);
}

// Nothing more is expected of the portal until the user or the view asks for something.
void Connection::awaitNothing()
{
    m_deadline.stop();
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
    m_view.setStatus(tr("Status: Connected!"), tr("Instruction: Push the button to send...."));
}

void Connection::showSendOkTexts()
{
    m_view.setStatus(tr("Status: Send OK!"), tr("Instruction: You may send another message now!"));
}

// The input opens for the next message, and whoever waits for that hears it.
void Connection::becomeReady()
{
    m_view.openInput();
    awaitNothing();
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
            m_loggingIn = true;
            postLogin();
            m_view.setStatus(tr("Status: Connecting......"),
                             tr("Instruction: Enter the number and content and wait until "
                                "connected!"));
        } else {
            m_view.setStatus(tr("Status: Disconnected"),
                             tr("Instruction: Enter the email and password and connect!"));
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
    m_load = m_browser.lastLoad();
    m_paragraph = m_browser.mainParagraph();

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
    case Mode::Settling:
        onOutboxPage();
        break;
    }
}

void Connection::onLoginPage()
{
    // A load that failed is no answer to the credentials: re-posting them cannot help.
    if (const std::optional<LoginOutcome> failure = loginFailure(m_load)) {
        onLoginFailed(*failure);
        return;
    }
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
    if (!landing) {
        // Accepted, but on a page the contract does not know: nothing here can go on.
        onLoginFailed({LoginOutcome::Kind::PortalChanged,
                       tr("the log-in landed on a page that is not one of the portal's send "
                          "pages")});
        return;
    }
    m_serverSuffix = landing->serverSuffix;
    enterFamily(landing->family);
}

void Connection::enterFamily(SendFamily family)
{
    if (family == SendFamily::Standard) {
        m_mode = Mode::Standard;
        // A mailbox page needs no send form: it is asked for again at once.
        if (m_repeat && !m_repeat->send)
            return repeatAfterLogIn();
        request(accountUrl(m_contract.standardSendPath), primingBody(m_contract));
        m_stage = Stage::StandardFormAsked;
    } else {
        m_mode = Mode::Express;
        if (m_repeat)
            return repeatAfterLogIn();
        becomeReady();
        showConnectedTexts();
        m_firstConnection = false;
        m_stage = Stage::ExpressReady;
        mailboxOn();
        endLogIn({LoginOutcome::Kind::Accepted, {}});
        m_view.readyToSend();
    }
}

// The texts a log-in that cannot go on leaves showing, by what stopped it.
void Connection::onLoginFailed(const LoginOutcome& outcome)
{
    awaitNothing();
    m_view.stopWorkingSign();
    switch (outcome.kind) {
    case LoginOutcome::Kind::Unreachable:
        m_view.setStatus(tr("Status: Portal unreachable!"),
                         tr("Instruction: Check the network, then Connect again!"));
        break;
    case LoginOutcome::Kind::TimedOut:
        m_view.setStatus(tr("Status: Portal timed out!"),
                         tr("Instruction: The portal did not answer in time. Connect again!"));
        break;
    case LoginOutcome::Kind::CertificateRefused:
        m_view.setStatus(tr("Status: Certificate refused!"),
                         tr("Instruction: The portal could not prove who it is. Nothing was "
                            "sent."));
        break;
    case LoginOutcome::Kind::PortalChanged:
        m_view.setStatus(tr("Status: Portal changed!"),
                         tr("Instruction: Its pages are not as portal.ini describes them."));
        break;
    case LoginOutcome::Kind::SentElsewhere:
        m_view.setStatus(tr("Status: Log-in sent elsewhere!"),
                         tr("Instruction: The portal sent the log-in to another address. "
                            "Nothing went there."));
        break;
    case LoginOutcome::Kind::Accepted:
    case LoginOutcome::Kind::Refused:
        break;
    }
    endLogIn(outcome);
}

// Tells how the log-in ended, once; a form that did not come back later is told the same
// way, as the connection cannot go on without a new log-in either.
void Connection::endLogIn(const LoginOutcome& outcome)
{
    m_loggingIn = false;
    if (outcome.kind != LoginOutcome::Kind::Accepted)
        dropRepeat();
    m_view.loginEnded(outcome);
}

void Connection::onLoginRefused()
{
    if (!m_credentials.complete()) {
        awaitNothing();
        m_view.showMessage(tr("Connect failed for the network problem") + QStringLiteral("\n\r") +
                           tr(" or error username and password"));
        endLogIn({LoginOutcome::Kind::Refused, tr("no e-mail address or password to log in with")});
        askForCredentials();
        return;
    }
    // A portal that keeps refusing would otherwise be asked again for ever, the
    // credentials going out with every page.
    if (m_refusalsInRow >= kMaxLoginRetries) {
        m_gaveUp = true;
        awaitNothing();
        m_view.stopWorkingSign();
        m_view.setStatus(tr("Status: Connect failed!"),
                         tr("Instruction: Check the email and password, then Connect again!"));
        endLogIn({LoginOutcome::Kind::Refused, tr("the portal refused the log-in")});
        return;
    }
    ++m_refusalsInRow;
    postLogin();
    m_view.setStatus(tr("Status: Connect failed!"),
                     tr("Instruction: Try connect again please! : )"));
}

void Connection::onStandardFormPage()
{
    if (!m_pageText.contains(m_contract.sendFormReady)) {
        awaitNothing();
        const LoginOutcome outcome =
            m_load.failed()
                ? loginFailure(m_load).value_or(LoginOutcome{LoginOutcome::Kind::Unreachable, {}})
                : LoginOutcome{LoginOutcome::Kind::PortalChanged,
                               tr("the portal did not bring the send form back")};
        m_view.showMessage(tr("Error 1001"));
        endLogIn(outcome);
        return;
    }
    if (m_repeat) {
        m_stage = Stage::StandardReady;
        return repeatAfterLogIn();
    }
    // Taken before the view is called, like every value here.
    const bool first = m_firstConnection;
    becomeReady();
    if (first) {
        showConnectedTexts();
        m_firstConnection = false;
        mailboxOn();
    } else {
        mailboxOn();
        showSendOkTexts();
    }
    m_stage = Stage::StandardReady;
    if (first)
        endLogIn({LoginOutcome::Kind::Accepted, {}});
    m_view.readyToSend();
}

void Connection::onExpressPage()
{
    if (m_afterSettling) {
        becomeReadyAfterSettling();
        return;
    }
    if (!m_pageText.contains(m_contract.expressReady))
        return;
    const bool first = m_firstConnection;
    becomeReady();
    mailboxOn();
    showConnectedTexts();
    m_firstConnection = false;
    m_stage = Stage::ExpressReady;
    if (first && m_loggingIn)
        endLogIn({LoginOutcome::Kind::Accepted, {}});
    m_view.readyToSend();
}

void Connection::onSendReply()
{
    // A reply that never came, or came broken, says nothing about the message: the outbox
    // is asked instead. A page the portal answered (a refusal, a 4xx) is judged as it reads.
    const bool noAnswer =
        m_load.failed() && !(m_load.error == PageLoad::Error::Http && m_load.httpStatus < 500);
    if (m_pending && noAnswer) {
        settleSend();
        return;
    }
    if (m_pending && signedOut())
        return onSignedOut({});
    const QString number = m_view.number();
    const QString message = m_view.message();
    switch (judgeSend(m_pageText, number, message, m_contract.sentPrefix)) {
    case SendOutcome::Ok:
        endSend(SendReport::Kind::Sent, number, message, {});
        break;
    case SendOutcome::Failed:
    case SendOutcome::None:
        endSend(SendReport::Kind::Refused, number, message, refusalReasonOrDefault());
        break;
    }
}

// Records the outcome (an empty number or message never makes a failed record), shows it
// and makes the window ready for the next message, or asks for the standard send form
// first, as after any message that went out on that family.
void Connection::endSend(SendReport::Kind kind, const QString& number, const QString& message,
                         const QString& reason)
{
    const Mode mode = m_mode;
    m_pending.reset();
    m_loggedInAgain = false;
    const bool record = kind == SendReport::Kind::Sent || (!number.isEmpty() && !message.isEmpty());
    m_view.sendEnded({number, message, kind, reason, QDateTime::currentDateTime()});
    // An I/O error from the history ends the step here: nothing below happens.
    if (record)
        m_history.append(number, message, recordStatus(kind));
    if (kind == SendReport::Kind::Sent && mode == Mode::Standard) {
        request(accountUrl(m_contract.standardSendPath), primingBody(m_contract));
        m_stage = Stage::StandardFormAsked;
        return;
    }
    becomeReady();
    mailboxOn();
    if (kind == SendReport::Kind::Sent)
        showSendOkTexts();
    else
        m_view.setStatus(tr("Status: Send failed!"), tr("Instruction: ") + reason);
    m_view.readyToSend();
}

// The reply to a send was lost: whether the message went is read from the outbox, and
// only then recorded. Nothing is posted again.
// A refusal page that names no reason still gets one line saying what happened.
QString Connection::refusalReasonOrDefault() const
{
    const QString reason = refusalReason(m_paragraph, m_pageText);
    return reason.isEmpty() ? tr("The portal did not send the message.") : reason;
}

void Connection::settleSend()
{
    m_mode = Mode::Settling;
    m_view.setStatus(tr("Status: Checking the outbox..."),
                     tr("Instruction: No reply came; looking for the message in the outbox...."));
    request(accountUrl(m_contract.outboxPath), {});
}

void Connection::onOutboxPage()
{
    const PendingSend sent = m_pending.value_or(PendingSend{m_view.number(), m_view.message()});
    m_pending.reset();
    m_loggedInAgain = false;
    // Asked for again, to bring a send form back whatever the outcome.
    m_mode = Mode::Express;
    m_stage = Stage::ExpressPageAsked;
    m_afterSettling = true;
    SendReport report{
        sent.number, sent.message, SendReport::Kind::Unsure, {}, QDateTime::currentDateTime()};
    if (m_load.failed()) {
        report.reason = tr("No reply came, and the outbox could not be read.");
    } else if (outboxHolds(m_pageText, sent.number, sent.message)) {
        report.kind = SendReport::Kind::Sent;
    } else {
        report.kind = SendReport::Kind::Failed;
        report.reason = tr("No reply came, and the message is not in the outbox.");
    }
    m_view.sendEnded(report);
    m_history.append(sent.number, sent.message, recordStatus(report.kind));
    switch (report.kind) {
    case SendReport::Kind::Sent:
        showSendOkTexts();
        break;
    case SendReport::Kind::Failed:
    case SendReport::Kind::Refused:
        m_view.setStatus(tr("Status: Send failed!"), tr("Instruction: ") + report.reason);
        break;
    case SendReport::Kind::Unsure:
        m_view.setStatus(tr("Status: Check the outbox!"),
                         tr("Instruction: Look at Track ur Messages before sending again!"));
        break;
    }
    request(accountUrl(m_contract.expressSwitchPath), {});
}

// After settling, the input opens whatever the express page brought: the settled texts
// stay, and a user is never left locked out.
void Connection::becomeReadyAfterSettling()
{
    m_afterSettling = false;
    m_mode = Mode::Express;
    m_stage = Stage::ExpressReady;
    becomeReady();
    mailboxOn();
    m_view.readyToSend();
}

void Connection::onMailboxPage()
{
    if (signedOut())
        return onSignedOut({false, m_mailboxKind});
    m_loggedInAgain = false;
    awaitNothing();
    m_view.showMailboxLines(cleanMailboxLines(m_view.mailboxDisplayLines(m_pageText),
                                              m_contract.headerLines, m_contract.footerLines));
    // After a mailbox view the account goes on in the express family, whichever it used.
    m_mode = Mode::Express;
    request(accountUrl(m_contract.expressSwitchPath), {});
    m_stage = Stage::ExpressPageAsked;
}

// A mailbox page that never came: the view says so and the family it was opened from
// takes the next message, as before the view.
void Connection::onMailboxTimedOut()
{
    m_loggedInAgain = false;
    m_mode = m_modeBeforeMailbox;
    m_view.showMailboxText(tr("The portal did not answer in time."));
    becomeReady();
    mailboxOn();
    m_view.setStatus(tr("Status: Portal timed out!"),
                     tr("Instruction: The portal did not answer in time. Try again later!"));
    m_view.readyToSend();
}

// The portal's sign-in page, come instead of the reply to a request of a session it ended.
bool Connection::signedOut() const
{
    return !m_load.failed() &&
           isSignInPage(m_browser.locationUrl(), m_pageText, m_domain, m_contract);
}

// The portal ended the session (it does after an idle while): a new log-in with the
// credentials held, and the request once more when it is accepted. Nothing is told or
// recorded yet, and the texts stay: for the user the request is still under way. If the
// request made again meets the sign-in page as well, the log-in counts as refused.
void Connection::onSignedOut(const Repeat& what)
{
    if (m_loggedInAgain)
        return endSessionAsRefused();
    m_repeat = what;
    m_loggedInAgain = true;
    m_refusalsInRow = 0;
    m_mode = Mode::LogIn;
    m_stage = Stage::LoggingIn;
    postLogin();
}

// The log-in made for a request is accepted and the family's page is up: the request goes
// again as it went the first time.
void Connection::repeatAfterLogIn()
{
    const Repeat what = *m_repeat;
    m_repeat.reset();
    const bool standard = m_mode == Mode::Standard;
    m_stage = standard ? Stage::StandardReady : Stage::ExpressReady;
    if (what.send && m_pending) {
        request(accountUrl(standard ? m_contract.standardSendPath : m_contract.expressSendPath),
                sendBody(m_pending->number, m_pending->message, m_contract));
        return;
    }
    m_modeBeforeMailbox = m_mode;
    m_mode = Mode::Mailbox;
    request(accountUrl(what.mailbox == MailboxKind::Inbox ? m_contract.inboxPath
                                                          : m_contract.outboxPath),
            {});
}

// The portal took the new log-in, yet answered the request made again with its sign-in
// page: as after a refused log-in, Connect is the way on.
void Connection::endSessionAsRefused()
{
    awaitNothing();
    m_view.stopWorkingSign();
    m_view.setStatus(tr("Status: Connect failed!"),
                     tr("Instruction: Check the email and password, then Connect again!"));
    resetToLogIn();
    endLogIn({LoginOutcome::Kind::Refused, tr("the portal asked to sign in again")});
}

// A log-in made again for a request did not go through: the request is not made again. A
// message waiting for it did not go out, and is told and recorded so, once.
void Connection::dropRepeat()
{
    if (!m_loggedInAgain)
        return;
    m_loggedInAgain = false;
    m_repeat.reset();
    if (!m_pending)
        return;
    const PendingSend sent = *m_pending;
    m_pending.reset();
    m_view.sendEnded({sent.number, sent.message, SendReport::Kind::Refused,
                      tr("The portal ended the session; the message was not sent."),
                      QDateTime::currentDateTime()});
    if (!sent.number.isEmpty() && !sent.message.isEmpty())
        m_history.append(sent.number, sent.message, recordStatus(SendReport::Kind::Refused));
}

// The portal did not answer within the deadline: the load is given up and the step ends
// as the step it was.
void Connection::onDeadline()
{
    m_browser.stop();
    if (m_mode == Mode::Settling) {
        m_load = {PageLoad::Error::Stopped, 0, tr("timed out")};
        m_pageText.clear();
        onOutboxPage();
    } else if (m_repeat) {
        // The log-in made again for a request is not answered.
        onLoginFailed({LoginOutcome::Kind::TimedOut, tr("the portal did not answer in time")});
    } else if (m_pending) {
        settleSend();
    } else if (m_mode == Mode::Mailbox) {
        onMailboxTimedOut();
    } else if (m_afterSettling) {
        becomeReadyAfterSettling();
    } else {
        onLoginFailed({LoginOutcome::Kind::TimedOut, tr("the portal did not answer in time")});
    }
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
        m_pending.reset();
        m_repeat.reset();
        m_loggedInAgain = false;
        m_afterSettling = false;
        m_loggingIn = true;
        postLogin();
        m_view.setStatus(tr("Status: Connecting....."),
                         tr("Instruction: Enter the number and content and wait until "
                            "connected!"));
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
                tr("The number or the message holds characters that cannot be sent: %1")
                    .arg(platform::characterSample(outside)));
            return;
        }
        m_view.closeInput();
        const QString number = m_view.number();
        const QByteArray body = sendBody(number, message, m_contract);
        // Outside both families (a Connect while ready) nothing is posted; the log-in
        // that is under way opens the input again.
        if (m_mode == Mode::Standard || m_mode == Mode::Express) {
            m_pending = PendingSend{number, message};
            request(accountUrl(m_mode == Mode::Standard ? m_contract.standardSendPath
                                                        : m_contract.expressSendPath),
                    body);
        }
        m_view.startWorkingSign();
        m_view.setStatus(tr("Status: Sending......."),
                         tr("Instruction: Have a rest until it is ok......."));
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
            m_view.setStatus(tr("Status: Gettng!"),
                             tr("Instruction: Wait until you can see the messages...."));
        } else {
            m_view.setStatus(tr("Status: Tracking!"),
                             tr("Instruction: Wait until you see the messages status...."));
        }
        m_view.showMailboxText(tr("Connecting, Please wait..."));
        request(accountUrl(inbox ? m_contract.inboxPath : m_contract.outboxPath), {});
        m_mailboxKind = kind;
        m_view.openMailboxArea();
        if (m_mode != Mode::Mailbox)
            m_modeBeforeMailbox = m_mode;
        m_mode = Mode::Mailbox;
    });
}

} // namespace portal
