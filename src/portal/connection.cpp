// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/connection.h"

#include "platform/charset.h"
#include "platform/diagnostics.h"
#include "portal/browser.h"
#include "portal/inbox_messages.h"
#include "portal/net_errors.h"
#include "portal/reply_reading.h"
#include "portal/requests.h"
#include "portal/send_outcome.h"
#include "portal/sign_in_page.h"
#include "records/history_sink.h"
#include "records/io_error.h"

#include <QDateTime>
#include <QUrl>

#include <optional>
#include <utility>

// Every signal is emitted with the state already moved to where it leads, and nothing of
// the state is read after an emit that may be answered at once (a listener may send, log in
// or ask for a mailbox from its slot).

namespace portal {
namespace {

template <class... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// Host and path only: a query may carry what the user typed.
QString whereTo(const QString& url)
{
    const QUrl parsed(url);
    return parsed.host() + parsed.path();
}

} // namespace

const char* stepName(Step step)
{
    switch (step) {
    case Step::SignedOut:
        return "signed-out";
    case Step::Refused:
        return "refused";
    case Step::AskingForCredentials:
        return "asking-for-credentials";
    case Step::Waiting:
        return "waiting";
    case Step::Ready:
        return "ready";
    case Step::Halted:
        return "halted";
    }
    return "?";
}

const char* requestName(const Request& request)
{
    return std::visit(Overloaded{
                          [](const request::LogIn&) { return "log-in"; },
                          [](const request::SendForm&) { return "send-form"; },
                          [](const request::ExpressPage&) { return "express-page"; },
                          [](const request::Send&) { return "send"; },
                          [](const request::Mailbox&) { return "mailbox"; },
                          [](const request::SentFolderCheck&) { return "outbox-check"; },
                      },
                      request);
}

Connection::Connection(Browser& browser, records::HistorySink& history, QString portalDomain,
                       PortalContract contract, QObject* parent)
    : QObject(parent), m_browser(browser), m_history(history), m_domain(std::move(portalDomain)),
      m_contract(std::move(contract))
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &Connection::onDeadline);
    connect(&m_browser, &Browser::documentComplete, this, &Connection::onPageLoaded);
}

void Connection::setRequestTimeout(std::chrono::milliseconds timeout)
{
    m_timeout = timeout;
}

QString Connection::accountUrl(const QString& path) const
{
    return portalUrl(m_domain, m_serverSuffix, path, m_contract);
}

// The one way a request goes out: it becomes the request in flight, with its deadline.
void Connection::ask(Request request)
{
    QString url;
    QByteArray body;
    bool once = false;
    std::visit(
        Overloaded{
            [&](const request::LogIn&) {
                url = portalUrl(m_domain, QString(), m_contract.loginPath, m_contract);
                body = loginBody(m_credentials.email, m_credentials.password, m_contract);
            },
            [&](const request::SendForm&) {
                url = accountUrl(m_contract.standardSendPath);
                body = primingBody(m_contract);
            },
            [&](const request::ExpressPage&) { url = accountUrl(m_contract.expressSwitchPath); },
            [&](const request::Send& send) {
                url = accountUrl(m_family == SendFamily::Standard ? m_contract.standardSendPath
                                                                  : m_contract.expressSendPath);
                body = sendBody(send.number, send.message, m_contract);
                once = true;
            },
            [&](const request::Mailbox& mailbox) {
                url = accountUrl(mailbox.kind == MailboxKind::Inbox ? m_contract.inboxPath
                                                                    : m_contract.outboxPath);
            },
            [&](const request::SentFolderCheck&) { url = accountUrl(m_contract.outboxPath); },
        },
        request);
    qCDebug(lcPortal).nospace() << "request " << requestName(request) << ": "
                                << (body.isEmpty() ? "GET " : "POST ") << whereTo(url)
                                << ", deadline " << m_timeout.count() << " ms";
    m_step = Step::Waiting;
    m_request = std::move(request);
    m_deadline.start(m_timeout);
    if (once)
        m_browser.postOnce(url, body);
    else if (body.isEmpty())
        m_browser.load(url);
    else
        m_browser.post(url, body);
}

// Nothing more is expected of the portal until someone asks for something.
void Connection::waitForNothing(Step step)
{
    m_deadline.stop();
    m_request.reset();
    m_step = step;
    qCDebug(lcPortal) << "step" << stepName(step);
}

void Connection::start(Credentials credentials)
{
    m_credentials = std::move(credentials);
    if (!m_credentials.complete()) {
        waitForNothing(Step::SignedOut);
        return;
    }
    ask(request::LogIn{});
    emit loginStarted(LoginStart::ProgramStart);
}

void Connection::logIn()
{
    if (m_request)
        abandon(*m_request);
    // After the portal refused the same credentials until we gave up, asking again with
    // them would only be refused again: the user gets to correct them first.
    if (!m_credentials.complete() || m_step == Step::Refused) {
        waitForNothing(Step::AskingForCredentials);
        emit credentialsWanted(m_credentials);
        return;
    }
    ask(request::LogIn{});
    emit loginStarted(LoginStart::Connect);
}

void Connection::provideCredentials(std::optional<Credentials> credentials)
{
    if (credentials)
        m_credentials = std::move(*credentials);
    if (m_step != Step::AskingForCredentials)
        return;
    // Posted even when still incomplete: the portal's refusal then says what is missing.
    ask(request::LogIn{});
    emit loginStarted(LoginStart::Connect);
}

// A request given up for a new log-in: a send on its way can no longer be judged, so its
// outcome is told as unknown, and recorded so.
void Connection::abandon(const Request& request)
{
    // `request` may be the one in flight: read before it is reset.
    const std::optional<request::Send> send = sendOf(request);
    qCDebug(lcPortal) << "abandoned" << requestName(request) << "for a new log-in";
    m_browser.stop();
    m_deadline.stop();
    m_request.reset();
    if (send)
        emit sendEnded(recordOutcome(*send, SendReport::Kind::Unsure,
                                     tr("A new log-in was made before the reply came; look at "
                                        "the outbox before sending again."),
                                     false));
}

// The send a request is about: the send itself, the outbox read for it, or the log-in and
// send form that wait to post it again.
std::optional<request::Send> Connection::sendOf(const Request& request)
{
    if (const auto* send = std::get_if<request::Send>(&request))
        return *send;
    if (const auto* check = std::get_if<request::SentFolderCheck>(&request))
        return check->send;
    if (const auto* form = std::get_if<request::SendForm>(&request))
        return form->then;
    if (const auto* login = std::get_if<request::LogIn>(&request); login && login->then)
        if (const auto* send = std::get_if<request::Send>(&*login->then))
            return *send;
    return std::nullopt;
}

std::optional<SendId> Connection::send(const QString& number, const QString& message)
{
    if (m_step != Step::Ready)
        return std::nullopt;
    // Text the portal cannot carry would go out as '?' and be reported as sent.
    if (!platform::charactersOutsideAnsi(number + message).isEmpty())
        return std::nullopt;
    const auto id = static_cast<SendId>(++m_lastSendId);
    ask(request::Send{id, number, message, false});
    emit sendStarted(id);
    return id;
}

std::optional<SendId> Connection::settlePosted(const QString& number, const QString& message)
{
    if (m_step != Step::Ready)
        return std::nullopt;
    const auto id = static_cast<SendId>(++m_lastSendId);
    emit sendStarted(id);
    settle(request::Send{id, number, message, false});
    return id;
}

bool Connection::openMailbox(MailboxKind kind)
{
    // A mailbox may be asked for while ready, and again while the page after a view comes.
    const bool afterView = m_request && std::holds_alternative<request::ExpressPage>(*m_request) &&
                           !std::get<request::ExpressPage>(*m_request).afterSettling;
    if (m_step != Step::Ready && !afterView)
        return false;
    if (afterView)
        m_browser.stop();
    const SendFamily family = m_step == Step::Ready ? m_family : SendFamily::Express;
    ask(request::Mailbox{kind, family, false});
    return true;
}

bool Connection::lookAtInbox()
{
    if (m_step != Step::Ready)
        return false;
    request::Mailbox look{MailboxKind::Inbox, m_family, false};
    look.watched = true;
    ask(look);
    return true;
}

void Connection::onPageLoaded()
{
    if (!m_request) {
        qCDebug(lcPortal) << "a page completed while nothing was asked: not a reply";
        return;
    }
    // The page text as the single-byte controls of the window hold it.
    m_pageText = platform::fromAnsi(platform::toAnsi(m_browser.pageText()));
    m_load = m_browser.lastLoad();
    m_paragraph = m_browser.mainParagraph();
    const Request request = *m_request;
    qCDebug(lcPortal).nospace() << "reply to " << requestName(request) << ": "
                                << (m_load.failed() ? "failed " : "loaded ")
                                << QUrl(m_browser.locationUrl()).host()
                                << QUrl(m_browser.locationUrl()).path() << ' ' << m_load.errorText;
    m_deadline.stop();
    std::visit(Overloaded{
                   [this](const request::LogIn& r) { readLogIn(r); },
                   [this](const request::SendForm& r) { readSendForm(r); },
                   [this](const request::ExpressPage& r) { readExpressPage(r); },
                   [this](const request::Send& r) { readSendReply(r); },
                   [this](const request::Mailbox& r) { readMailbox(r); },
                   [this](const request::SentFolderCheck& r) { readSentFolder(r); },
               },
               request);
}

void Connection::readLogIn(request::LogIn login)
{
    // A load that failed is no answer to the credentials: re-posting them cannot help.
    if (const std::optional<LoginOutcome> failure = loginFailure(m_load))
        return logInFailed(*failure, login.then);
    if (!m_pageText.contains(m_contract.loginAccepted)) {
        if (!m_credentials.complete()) {
            waitForNothing(Step::SignedOut);
            emit loginEnded({LoginOutcome::Kind::Refused,
                             tr("no e-mail address or password to log in with"),
                             LoginOutcome::At::MissingCredentials});
            emit credentialsWanted(m_credentials);
            return;
        }
        // A portal that keeps refusing would otherwise be asked again for ever, the
        // credentials going out with every page.
        if (login.refusals >= kMaxLoginRetries)
            return logInFailed({LoginOutcome::Kind::Refused, tr("the portal refused the log-in")},
                               login.then, Step::Refused);
        ++login.refusals;
        ask(login);
        emit loginRetried();
        return;
    }
    const std::optional<Landing> landing =
        recognizeLanding(m_browser.locationUrl(), m_domain, m_contract);
    if (!landing) {
        // Accepted, but on a page the contract does not know: nothing here can go on.
        return logInFailed({LoginOutcome::Kind::PortalChanged,
                            tr("the log-in landed on a page that is not one of the portal's "
                               "send pages")},
                           login.then);
    }
    m_serverSuffix = landing->serverSuffix;
    qCDebug(lcPortal) << "landed on server" << m_serverSuffix << "family"
                      << (landing->family == SendFamily::Standard ? "standard" : "express");
    enterFamily(landing->family, login.then);
}

void Connection::enterFamily(SendFamily family, const std::optional<request::Repeat>& then)
{
    m_family = family;
    if (family == SendFamily::Standard) {
        // A mailbox page needs no send form: it is asked for again at once.
        if (then && std::holds_alternative<request::Mailbox>(*then))
            return repeat(*then);
        std::optional<request::Send> send;
        if (then)
            send = std::get<request::Send>(*then);
        ask(request::SendForm{true, send});
        return;
    }
    if (then)
        return repeat(*then);
    waitForNothing(Step::Ready);
    emit loginEnded({LoginOutcome::Kind::Accepted, {}});
    becomeReady(Readiness::LoggedIn);
}

// A log-in made again for a request is through, and the family's page is up: the request
// goes again as it went the first time.
void Connection::repeat(const request::Repeat& what)
{
    if (const auto* send = std::get_if<request::Send>(&what)) {
        request::Send again = *send;
        again.repeated = true;
        ask(again);
        return;
    }
    request::Mailbox mailbox = std::get<request::Mailbox>(what);
    mailbox.repeated = true;
    mailbox.returnTo = m_family;
    ask(mailbox);
}

void Connection::readSendForm(const request::SendForm& form)
{
    if (!m_pageText.contains(m_contract.sendFormReady)) {
        LoginOutcome outcome =
            m_load.failed()
                ? loginFailure(m_load).value_or(LoginOutcome{LoginOutcome::Kind::Unreachable, {}})
                : LoginOutcome{LoginOutcome::Kind::PortalChanged,
                               tr("the portal did not bring the send form back")};
        outcome.at = LoginOutcome::At::SendForm;
        std::optional<request::Repeat> then;
        if (form.then)
            then = *form.then;
        return logInFailed(outcome, then);
    }
    if (form.then)
        return repeat(*form.then);
    waitForNothing(Step::Ready);
    if (form.afterLogIn) {
        emit loginEnded({LoginOutcome::Kind::Accepted, {}});
        becomeReady(Readiness::LoggedIn);
    } else {
        becomeReady(Readiness::AfterSend);
    }
}

void Connection::readExpressPage(const request::ExpressPage& page)
{
    // After settling the input opens whatever the page brought: a user is never left
    // locked out, and the settled outcome stays what the window shows.
    if (page.afterSettling) {
        m_family = SendFamily::Express;
        waitForNothing(Step::Ready);
        return becomeReady(Readiness::AfterSend);
    }
    if (!m_pageText.contains(m_contract.expressReady)) {
        // Not the express page: still waiting for it, until the deadline.
        m_deadline.start(m_timeout);
        return;
    }
    m_family = SendFamily::Express;
    waitForNothing(Step::Ready);
    becomeReady(page.afterLook ? Readiness::AfterLook : Readiness::AfterMailbox);
}

void Connection::readSendReply(const request::Send& send)
{
    // A post that never left this computer cannot be at the portal: it is not sent, and
    // the outbox, which cannot hold it, is not asked.
    if (m_load.failed() && requestReach(m_load) == RequestReach::NeverLeft)
        return endSend(send, SendReport::Kind::NotSent, notSentReason(), false);
    // A reply that never came, or came broken, says nothing about the message: the outbox
    // is asked instead. A page the portal answered (a refusal, a 4xx) is judged as it reads.
    const bool noAnswer =
        m_load.failed() && !(m_load.error == PageLoad::Error::Http && m_load.httpStatus < 500);
    if (noAnswer)
        return settle(send);
    if (signedOut()) {
        if (send.repeated)
            return endSessionAsRefused(send);
        qCDebug(lcPortal) << "the portal ended the session: logging in again for the send";
        return ask(request::LogIn{0, send});
    }
    switch (judgeSend(m_pageText, send.number, send.message, m_contract.sentPrefix)) {
    case SendOutcome::Ok:
        return endSend(send, SendReport::Kind::Sent, {}, false);
    case SendOutcome::Failed:
    case SendOutcome::None:
        return endSend(send, SendReport::Kind::Refused, refusalReasonOrDefault(), false);
    }
}

// The reply to a send was lost: whether the message went is read from the outbox, and
// only then recorded. Nothing is posted again.
void Connection::settle(const request::Send& send)
{
    ask(request::SentFolderCheck{send});
    emit settling(send.id);
}

// The folder also lists the same message sent earlier (a daily reminder): only more of it
// there than the history holds as gone, or perhaps gone, shows that this one went. With as
// many or fewer it may have gone all the same (the folder lists only its latest messages):
// unsure, never failed, since a failed message may be posted again.
void Connection::readSentFolder(const request::SentFolderCheck& check)
{
    const request::Send& send = check.send;
    // A sign-in page instead of the outbox says nothing about the message either.
    if (m_load.failed() || signedOut())
        return endSend(send, SendReport::Kind::Unsure,
                       tr("No reply came, and the outbox could not be read."), true);
    // A sent folder portal.ini lays out is read message by message; else the number is
    // looked for loosely near the text, which holds on any layout.
    const int inFolder = m_contract.sentFolderLayout == MailboxLayout{}
                             ? sentFolderCount(m_pageText, send.number, send.message)
                             : sentFolderCount(sentFolderMessages(m_pageText, m_contract),
                                               send.number, send.message);
    std::optional<int> twins;
    try {
        twins = m_history.sentTwins(send.number, send.message);
    } catch (const records::IoError& error) {
        qCDebug(lcPortal) << "the history could not be read for twins:" << error.code();
        return endSend(send, SendReport::Kind::Unsure,
                       tr("No reply came, and the send history could not be read to tell this "
                          "message from the same one sent earlier."),
                       true);
    }
    qCDebug(lcPortal) << "in the sent folder" << inFolder << "times, sent before"
                      << (twins ? QString::number(*twins) : QStringLiteral("unknown (no history)"));
    if (twins && inFolder > *twins)
        return endSend(send, SendReport::Kind::Sent, {}, true);
    if (inFolder == 0 && twins.value_or(0) == 0)
        return endSend(send, SendReport::Kind::Failed,
                       tr("No reply came, and the message is not in the outbox."), true);
    // Without a history every one in the folder may be an earlier twin.
    endSend(send, SendReport::Kind::Unsure,
            twins ? tr("No reply came, and the outbox cannot tell this message from the same "
                       "one sent earlier.")
                  : tr("No reply came; the outbox holds this message, but with no send "
                       "history it may be the same one sent earlier."),
            true);
}

// A send's outcome with its record written: the record comes first, so whoever hears the
// outcome knows whether the history holds it. A refusal of an empty number or message is
// not recorded.
SendReport Connection::recordOutcome(const request::Send& send, SendReport::Kind kind,
                                     const QString& reason, bool settled)
{
    SendReport report;
    report.id = send.id;
    report.number = send.number;
    report.message = send.message;
    report.kind = kind;
    report.reason = reason;
    report.time = QDateTime::currentDateTime();
    report.settled = settled;
    report.record = SendReport::Record::None;
    // A post that never left is recorded only where nothing keeps the message for later.
    const bool kept = kind == SendReport::Kind::NotSent && m_unsentKept;
    if (!kept && (kind != SendReport::Kind::Refused ||
                  (!send.number.isEmpty() && !send.message.isEmpty()))) {
        try {
            m_history.append(send.number, send.message, recordStatus(kind));
            report.record = SendReport::Record::Written;
        } catch (const records::IoError& error) {
            report.record = SendReport::Record::Failed;
            report.recordError = error.text();
        }
    }
    qCDebug(lcPortal) << "send" << static_cast<quint64>(send.id) << "ended" << outcomeWord(kind)
                      << (settled ? "(settled by the outbox)" : "") << "record"
                      << static_cast<int>(report.record);
    return report;
}

// Records and tells a send's outcome, and goes on: the standard family asks for its send
// form after a message went, a settled send brings the express page back, anything else is
// ready for the next message. A record that cannot be written halts the connection: the
// outcome is told with the error, and a new log-in is the way on.
void Connection::endSend(const request::Send& send, SendReport::Kind kind, const QString& reason,
                         bool settled)
{
    const SendReport report = recordOutcome(send, kind, reason, settled);
    if (report.record == SendReport::Record::Failed) {
        waitForNothing(Step::Halted);
        emit sendEnded(report);
        return;
    }
    if (settled) {
        // Asked for again, to bring a send form back whatever the outcome.
        ask(request::ExpressPage{true});
        emit sendEnded(report);
        return;
    }
    if (kind == SendReport::Kind::Sent && m_family == SendFamily::Standard) {
        ask(request::SendForm{false, std::nullopt});
        emit sendEnded(report);
        return;
    }
    waitForNothing(Step::Ready);
    emit sendEnded(report);
    becomeReady(Readiness::AfterSend);
}

void Connection::becomeReady(Readiness why)
{
    if (m_step == Step::Ready)
        emit ready(why);
}

// Why a post never left, for the user, with the browser's own name for it.
QString Connection::notSentReason() const
{
    // What happened first: the strip's panel may cut the browser's name for it.
    const QString why = m_load.error == PageLoad::Error::Certificate ? tr("Certificate refused")
                                                                     : tr("Portal unreachable");
    const QString detail = m_load.errorText.isEmpty()
                               ? QString()
                               : QStringLiteral(" (%1)").arg(oneLine(m_load.errorText));
    return tr("%1; the message was not sent%2.").arg(why, detail);
}

QString Connection::refusalReasonOrDefault() const
{
    // A refusal page that names no reason still gets one line saying what happened.
    const QString reason = refusalReason(m_paragraph, m_pageText);
    return reason.isEmpty() ? tr("The portal did not send the message.") : reason;
}

void Connection::readMailbox(const request::Mailbox& mailbox)
{
    if (signedOut()) {
        if (mailbox.repeated)
            return endSessionAsRefused(mailbox);
        qCDebug(lcPortal) << "the portal ended the session: logging in again for the mailbox";
        return ask(request::LogIn{0, mailbox});
    }
    const QString text = m_pageText;
    // After a mailbox view the account goes on in the express family, whichever it used.
    m_family = SendFamily::Express;
    request::ExpressPage next{false};
    next.afterLook = mailbox.watched;
    ask(next);
    if (mailbox.watched)
        emit inboxLooked(text);
    else
        emit mailboxArrived(mailbox.kind, text);
}

// The portal's sign-in page, come instead of the reply to a request of a session it ended.
bool Connection::signedOut() const
{
    return !m_load.failed() &&
           isSignInPage(m_browser.locationUrl(), m_pageText, m_domain, m_contract);
}

// The portal took the new log-in, yet answered the request made again with its sign-in
// page: as after a refused log-in, a new log-in is the way on.
void Connection::endSessionAsRefused(const request::Repeat& what)
{
    logInFailed({LoginOutcome::Kind::Refused, tr("the portal asked to sign in again")}, what);
}

// A log-in that cannot go on. A message waiting for it (a log-in made again for a send)
// did not go out, and is told and recorded so, once, before the log-in's end.
void Connection::logInFailed(const LoginOutcome& outcome,
                             const std::optional<request::Repeat>& then, Step after)
{
    waitForNothing(after);
    if (then)
        if (const auto* send = std::get_if<request::Send>(&*then))
            emit sendEnded(recordOutcome(
                *send, SendReport::Kind::Refused,
                tr("The portal ended the session; the message was not sent."), false));
    qCDebug(lcPortal) << "log-in ended:" << outcomeWord(outcome.kind);
    emit loginEnded(outcome);
}

// The portal did not answer within the deadline: the load is given up and the step ends
// as the step it was.
void Connection::onDeadline()
{
    if (!m_request)
        return;
    qCDebug(lcPortal) << "deadline reached for" << requestName(*m_request);
    m_browser.stop();
    const Request request = *m_request;
    const LoginOutcome timedOut{LoginOutcome::Kind::TimedOut,
                                tr("the portal did not answer in time")};
    std::visit(Overloaded{
                   [&](const request::LogIn& r) { logInFailed(timedOut, r.then); },
                   [&](const request::SendForm& r) {
                       std::optional<request::Repeat> then;
                       if (r.then)
                           then = *r.then;
                       logInFailed(timedOut, then);
                   },
                   [&](const request::ExpressPage& r) {
                       if (r.afterSettling) {
                           m_family = SendFamily::Express;
                           waitForNothing(Step::Ready);
                           return becomeReady(Readiness::AfterSend);
                       }
                       logInFailed(timedOut, std::nullopt);
                   },
                   [&](const request::Send& r) { settle(r); },
                   [&](const request::Mailbox& r) {
                       m_family = r.returnTo;
                       waitForNothing(Step::Ready);
                       becomeReady(r.watched ? Readiness::AfterLook : Readiness::MailboxTimedOut);
                   },
                   [&](const request::SentFolderCheck& r) {
                       endSend(r.send, SendReport::Kind::Unsure,
                               tr("No reply came, and the outbox could not be read."), true);
                   },
               },
               request);
}

} // namespace portal
