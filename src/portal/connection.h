#pragma once

#include "portal/connection_view.h"
#include "portal/portal_contract.h"

#include <QByteArray>
#include <QString>

namespace records {
class HistorySink;
}

namespace portal {

class Browser;

// The connection to the portal: its state (PortalMode, PortalStage, ConnectCount,
// ServerSuffix, PageText, read by others as plain integers and texts) and every move of
// it, driven by completed pages and by commands. Plain C++ without widgets: a front end
// implements ConnectionView, passes completed pages to pageLoaded() and forwards its
// commands. An I/O error of the history ends the step where it happened and goes to
// ConnectionView::showIoError(); no operation lets it escape.
class Connection {
public:
    // Values of PortalMode.
    struct Mode {
        static constexpr int LogIn = 0;    // log-in posted, family not yet known
        static constexpr int Standard = 1; // standard send page
        static constexpr int Express = 2;  // express send page
        static constexpr int Mailbox = 3;  // a mailbox page has been asked for
    };
    // Values of PortalStage within a mode.
    struct Stage {
        static constexpr int LoggingIn = 1;         // Mode::LogIn
        static constexpr int StandardFormAsked = 2; // Mode::Standard, send form not yet up
        static constexpr int StandardReady = 3;     // Mode::Standard, ready or awaiting reply
        static constexpr int ExpressPageAsked = 1;  // Mode::Express, after a mailbox view
        static constexpr int ExpressReady = 2;      // Mode::Express, ready or awaiting reply
    };
    // Refused log-ins re-posted in a row before the connection gives up.
    static constexpr int kMaxLoginRetries = 3;

    // `contract` says where the portal's pages are and how its answers read; the
    // built-in one is the portal's as the program was made for it.
    Connection(ConnectionView& view, Browser& browser, records::HistorySink& history,
               QString portalDomain, PortalContract contract = {});

    int PortalMode = Mode::LogIn;
    int PortalStage = Stage::LoggingIn;
    int ConnectCount = 1;
    QString ServerSuffix;
    QString PageText;

    // The program's start, once the credentials have been asked for: the state reset and,
    // with both credentials, the log-in posted; the status says which.
    void start(bool haveCredentials);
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
    void request(const QString& url, const QByteArray& body);
    void postLogin();
    QString accountUrl(const QString& path) const;
    QString baseUrl(const QString& path) const;

    void readPage();
    void onLoginPage();
    void onStandardFormPage();
    void onExpressPage();
    void onSendReply();
    void onMailboxPage();
    void mailboxOn();
    void showConnectedTexts();
    void showSendOkTexts();
    template <class Step> void reportingIoErrors(Step&& step);

    ConnectionView& m_view;
    Browser& m_browser;
    records::HistorySink& m_history;
    QString m_domain;
    PortalContract m_contract;
    int m_refusalsInRow = 0;
    // The refusal bound was reached: the next Connect asks for the credentials again.
    bool m_gaveUp = false;
};

} // namespace portal
