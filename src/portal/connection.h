// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/browser.h"
#include "portal/connection_steps.h"
#include "portal/credentials.h"
#include "portal/outcomes.h"
#include "portal/portal_contract.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

namespace records {
class HistorySink;
}

namespace portal {

// The connection to the portal: it logs in, keeps a send form up, posts messages and asks
// for mailbox pages, one request at a time, through the browser it is given. Plain C++
// without widgets; whoever shows it (the window, the command line) listens to its signals
// and says no word of it to the user itself.
//
// One request is in flight at most, and only the reply to it is read: a page the portal's
// own page loads afterwards (a refresh, a script's navigation) is no reply and moves
// nothing. Every request has a deadline (setRequestTimeout); every log-in and every send
// ends with one outcome, told once.
//
// A send is taken with what it sends and named by the id send() returns; its outcome
// carries that id, what was posted, and what became of its record, which is written before
// the outcome is told. A send whose reply was lost is settled against the portal's outbox
// before anything is recorded, where the same message sent earlier, as the history holds
// it, never counts for this one; the connection never posts a message a second time on its
// own (the one exception: a post answered with the portal's sign-in page never reached the
// send form, and goes once more after a new log-in).
//
// The connection outlives the portal's session: when a send or a mailbox view gets the
// portal's sign-in page instead of its reply, it logs in again with the credentials it
// holds and makes that one request again, once. The outcome of the request made again is
// the one told and recorded; a second sign-in page ends as a refused log-in.
class Connection : public QObject {
    Q_OBJECT
public:
    // Refused log-ins re-posted in a row before the connection gives up.
    static constexpr int kMaxLoginRetries = 3;
    // How long a step waits for the portal unless told otherwise.
    static constexpr std::chrono::milliseconds kDefaultRequestTimeout{60000};

    // `contract` says where the portal's pages are and how its answers read; the built-in
    // one is the portal's as the program was made for it. The browser and the history must
    // outlive the connection.
    Connection(Browser& browser, records::HistorySink& history, QString portalDomain,
               PortalContract contract = {}, QObject* parent = nullptr);

    Step step() const { return m_step; }
    // The request in flight, in the Waiting step.
    const std::optional<Request>& inFlight() const { return m_request; }
    // A send form is up and nothing is asked of the portal: a send would go out now.
    bool readyForSend() const { return m_step == Step::Ready; }
    // A log-in, a send or a mailbox view is under way: it ends by itself, at the latest at
    // its deadline.
    bool busy() const { return m_step == Step::Waiting; }
    // The account's server as its landing address named it ("" for the base host).
    const QString& serverSuffix() const { return m_serverSuffix; }
    const PortalContract& contract() const { return m_contract; }
    const Credentials& credentials() const { return m_credentials; }

    // How long each request waits for the portal before its step ends as timed out.
    // Applies from the next request on.
    void setRequestTimeout(std::chrono::milliseconds timeout);
    // Whoever sends through this connection keeps a message whose post never left the
    // computer and sends it again later (the waiting list): no record is written for it
    // then (Record::None); it is recorded once, when it goes.
    void setUnsentKept(bool kept) { m_unsentKept = kept; }

    // The program's start: the credentials are kept and, when both are given, the log-in
    // posted (loginStarted tells it); otherwise nothing is asked of the portal.
    void start(Credentials credentials);
    // A new log-in with the credentials held. When one is missing, or after the portal kept
    // refusing them, credentialsWanted asks for others first and the log-in waits for
    // provideCredentials(). A send under way is abandoned: its outcome is told as unsure.
    void logIn();
    // The answer to credentialsWanted: the credentials the user confirmed, or none (those
    // held stay). A log-in waiting for them goes now; otherwise they are kept for the next.
    void provideCredentials(std::optional<Credentials> credentials);
    // Posts a message in the account's send family. Returns its id, or nothing when no send
    // form is up or the text holds characters the portal cannot carry (nothing is posted
    // then, and no outcome follows).
    std::optional<SendId> send(const QString& number, const QString& message);
    // Looks in the portal's outbox for a message posted earlier whose outcome was never read
    // (the program ended while it was on its way), instead of posting it again. Told as a
    // send whose reply was lost: sendStarted, settling, then sendEnded (Sent, Failed or
    // Unsure, settled) with its record. Nothing when no send form is up.
    std::optional<SendId> settlePosted(const QString& number, const QString& message);
    // Asks for the inbox or outbox page; false when that cannot be done now (no session, or
    // a log-in or a send is under way).
    bool openMailbox(MailboxKind kind);
    // Reads the inbox page for the inbox watch: only while ready (never during a log-in, a
    // send or a mailbox view); false otherwise. Its page comes with inboxLooked, not
    // mailboxArrived; a look that fails or times out tells nothing but ready(AfterLook).
    bool lookAtInbox();

signals:
    // Credentials are needed: asked once a log-in found none or the portal kept refusing
    // them, or after a refused log-in that had none. Answered by provideCredentials().
    void credentialsWanted(const portal::Credentials& current);
    void loginStarted(portal::LoginStart how);
    // The portal refused the log-in and it has been posted again.
    void loginRetried();
    // A log-in ended: accepted (the send form is up), or it cannot go on until the next.
    void loginEnded(const portal::LoginOutcome& outcome);
    void sendStarted(portal::SendId id);
    // The reply to a send was lost: the outbox is being read to learn whether it went.
    void settling(portal::SendId id);
    // A send ended; its record was written (or failed) just before.
    void sendEnded(const portal::SendReport& report);
    // A mailbox page came, as its text stands; the contract's header and footer lines are
    // still in it.
    void mailboxArrived(portal::MailboxKind kind, const QString& pageText);
    // The inbox page of a look the inbox watch asked for, as its text stands.
    void inboxLooked(const QString& pageText);
    // A send form is up and nothing is asked of the portal: the next message may go. Always
    // the last thing a step does.
    void ready(portal::Readiness why);

private:
    void onPageLoaded();
    void onDeadline();

    void ask(Request request);
    void waitForNothing(Step step);
    void postLogIn(request::LogIn login);
    void postSend(request::Send send);
    QString accountUrl(const QString& path) const;

    void readLogIn(request::LogIn login);
    void enterFamily(SendFamily family, const std::optional<request::Repeat>& then);
    void repeat(const request::Repeat& what);
    void readSendForm(const request::SendForm& form);
    void readExpressPage(const request::ExpressPage& page);
    void readSendReply(const request::Send& send);
    void readSentFolder(const request::SentFolderCheck& check);
    void readMailbox(const request::Mailbox& mailbox);

    void logInFailed(const LoginOutcome& outcome, const std::optional<request::Repeat>& then,
                     Step after = Step::SignedOut);
    void settle(const request::Send& send);
    SendReport recordOutcome(const request::Send& send, SendReport::Kind kind,
                             const QString& reason, bool settled);
    void endSend(const request::Send& send, SendReport::Kind kind, const QString& reason,
                 bool settled);
    static std::optional<request::Send> sendOf(const Request& request);
    void becomeReady(Readiness why);
    void endSessionAsRefused(const request::Repeat& what);
    void abandon(const Request& request);
    bool signedOut() const;
    QString refusalReasonOrDefault() const;
    QString notSentReason() const;

    Browser& m_browser;
    records::HistorySink& m_history;
    QString m_domain;
    PortalContract m_contract;
    Credentials m_credentials;
    std::chrono::milliseconds m_timeout = kDefaultRequestTimeout;
    bool m_unsentKept = false;

    Step m_step = Step::SignedOut;
    std::optional<Request> m_request;
    // What the session landed on: the account's server and send family.
    QString m_serverSuffix;
    SendFamily m_family = SendFamily::Express;
    // The completed page being read, as the single-byte set holds it, with how it loaded.
    QString m_pageText;
    PageLoad m_load;
    QString m_paragraph;
    quint64 m_lastSendId = 0;
    QTimer m_deadline;
};

} // namespace portal
