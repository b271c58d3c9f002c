#pragma once

#include "portal/connection_view.h"
#include "portal/credentials.h"
#include "portal/portal_contract.h"

#include "portal/browser.h"
#include "portal/outcomes.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

namespace records {
class HistorySink;
}

namespace portal {

enum class SendFamily;

namespace testing {
struct ConnectionSeam;
}

// The connection to the portal: its state and every move of it, driven by completed pages
// and by commands. Plain C++ without widgets: a front end implements ConnectionView,
// passes completed pages to pageLoaded() and forwards its commands. An I/O error of the
// history ends the step where it happened and goes to ConnectionView::showIoError(); no
// operation lets it escape.
//
// Every step ends, and says how: a log-in, a send and a mailbox view each have a deadline
// (requestTimeout), a failed load is told apart from a page that loaded, and the view hears
// the outcome of each log-in and send (ConnectionView::loginEnded, sendEnded). A send
// whose reply was lost is settled against the portal's outbox before anything is
// recorded; the connection never sends a message a second time on its own.
//
// The connection outlives the portal's session: when a send or a mailbox view gets the
// portal's sign-in page instead of its reply (isSignInPage), it logs in again with the
// credentials it holds and makes that one request again, once. The outcome of the request
// made again is the one told and recorded; a second sign-in page ends as a refused log-in.
class Connection {
    Q_DECLARE_TR_FUNCTIONS(portal::Connection)

public:
    // What the next completed page is taken for.
    enum class Mode {
        LogIn,    // log-in posted, family not yet known
        Standard, // standard send page
        Express,  // express send page
        Mailbox,  // a mailbox page has been asked for
        Settling, // the outbox has been asked for, to learn whether a lost send went out
    };
    // Where the connection is within its mode. Each stage belongs to one mode; a mailbox
    // page has none of its own and leaves the stage as it was.
    enum class Stage {
        LoggingIn,         // Mode::LogIn
        StandardFormAsked, // Mode::Standard, send form not yet up
        StandardReady,     // Mode::Standard, ready or awaiting reply
        ExpressPageAsked,  // Mode::Express, after a mailbox view
        ExpressReady,      // Mode::Express, ready or awaiting reply
    };
    // Refused log-ins re-posted in a row before the connection gives up.
    static constexpr int kMaxLoginRetries = 3;
    // How long a step waits for the portal unless told otherwise.
    static constexpr std::chrono::milliseconds kDefaultRequestTimeout{60000};

    // `contract` says where the portal's pages are and how its answers read; the
    // built-in one is the portal's as the program was made for it.
    Connection(ConnectionView& view, Browser& browser, records::HistorySink& history,
               QString portalDomain, PortalContract contract = {});

    Mode mode() const { return m_mode; }
    Stage stage() const { return m_stage; }
    // From a log-in until its send page is first ready: that page says "Connected!", a
    // standard form asked for again after a send says "Send OK!".
    bool isFirstConnection() const { return m_firstConnection; }
    // The account's server as its landing address named it ("" for the base host).
    const QString& serverSuffix() const { return m_serverSuffix; }
    // The last completed page's text, as the single-byte set holds it.
    const QString& pageText() const { return m_pageText; }
    // A request is under way: its step ends by itself, with the send form ready again or
    // with an outcome told, at the latest at its deadline.
    bool awaitingPortal() const { return m_deadline.isActive(); }
    // A send form is up and nothing is asked of the portal: a send would go out now.
    bool readyForSend() const
    {
        const bool formUp = (m_mode == Mode::Standard && m_stage == Stage::StandardReady) ||
                            (m_mode == Mode::Express && m_stage == Stage::ExpressReady);
        return formUp && !awaitingPortal();
    }

    // How long a log-in, a send, a mailbox view or the settling of a lost send waits for
    // the portal before it ends as timed out. Applies from the next request on.
    void setRequestTimeout(std::chrono::milliseconds timeout);

    // The credentials every later log-in posts, a refused one re-posted included, until
    // the user confirms others in the login dialog. Nothing is posted now.
    void setCredentials(Credentials credentials);
    // The program's start, once the credentials have been asked for: the state reset and,
    // with complete credentials, the log-in posted; the status says which.
    void start(Credentials credentials);
    // A new log-in with the credentials as they are (asked for first when one is missing
    // or after the portal kept refusing them).
    void connect();
    // Posts the number and message from the view in the current family.
    void send();
    // A page has completed in the browser: reads it and moves the state.
    void pageLoaded();
    // Fetches the inbox or outbox page into the mailbox area.
    void openMailbox(MailboxKind kind);

private:
    // Tests place the connection in any state, reachable or not, through this.
    friend struct testing::ConnectionSeam;

    // The number and the message of the send under way, as they were posted.
    struct PendingSend {
        QString number;
        QString message;
    };
    // A request that met the portal's sign-in page, to be made again after a new log-in:
    // the send under way, or a mailbox view.
    struct Repeat {
        bool send = true;
        MailboxKind mailbox = MailboxKind::Inbox;
    };

    void request(const QString& url, const QByteArray& body);
    void awaitNothing();
    void onDeadline();
    void postLogin();
    void askForCredentials();
    void resetToLogIn();
    QString accountUrl(const QString& path) const;
    QString baseUrl(const QString& path) const;

    void readPage();
    void onLoginPage();
    void onLoginAccepted();
    void enterFamily(SendFamily family);
    void onLoginRefused();
    void onStandardFormPage();
    void onExpressPage();
    void onLoginFailed(const LoginOutcome& outcome);
    void endLogIn(const LoginOutcome& outcome);
    void onSendReply();
    void endSend(SendReport::Kind kind, const QString& number, const QString& message,
                 const QString& reason);
    QString refusalReasonOrDefault() const;
    void settleSend();
    void onOutboxPage();
    void becomeReadyAfterSettling();
    void onMailboxPage();
    void onMailboxTimedOut();
    bool signedOut() const;
    void onSignedOut(const Repeat& what);
    void repeatAfterLogIn();
    void endSessionAsRefused();
    void dropRepeat();
    void becomeReady();
    void mailboxOn();
    void showConnectedTexts();
    void showSendOkTexts();
    template <class Step> void reportingIoErrors(Step&& step);

    ConnectionView& m_view;
    Browser& m_browser;
    records::HistorySink& m_history;
    QString m_domain;
    PortalContract m_contract;
    Credentials m_credentials;
    Mode m_mode = Mode::LogIn;
    Stage m_stage = Stage::LoggingIn;
    bool m_firstConnection = true;
    QString m_serverSuffix;
    QString m_pageText;
    int m_refusalsInRow = 0;
    // The refusal bound was reached: the next Connect asks for the credentials again.
    bool m_gaveUp = false;
    // How the last completed load ended, and its main paragraph.
    PageLoad m_load;
    QString m_paragraph;
    // A log-in is under way: its end, whichever, is told to the view once.
    bool m_loggingIn = false;
    // A send was posted and its outcome is not told yet.
    std::optional<PendingSend> m_pending;
    // The express page asked for after settling a send: it opens the input and leaves the
    // settled texts showing.
    bool m_afterSettling = false;
    // The family a mailbox view was opened from, for a view that never comes.
    Mode m_modeBeforeMailbox = Mode::Express;
    MailboxKind m_mailboxKind = MailboxKind::Inbox;
    // The request waiting for the log-in made after the portal's sign-in page.
    std::optional<Repeat> m_repeat;
    // The request under way met the sign-in page once already: a new log-in was made for
    // it, and a second sign-in page ends the session.
    bool m_loggedInAgain = false;
    std::chrono::milliseconds m_timeout = kDefaultRequestTimeout;
    QTimer m_deadline;
};

} // namespace portal
