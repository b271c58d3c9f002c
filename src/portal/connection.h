#pragma once

#include "portal/connection_view.h"

#include <QByteArray>
#include <QString>

namespace portal {

class Browser;

// The connection to the portal: the state the main window keeps (PortalMode,
// PortalStage, ConnectCount, ServerSuffix, PageText) and every move of it, driven by
// completed pages and by the window's commands. Plain C++: the window forwards its
// events here and implements ConnectionView. Methods may raise records::IoError (from
// the history append); the window's handler boundary reports it.
class Connection {
public:
    // Refused log-ins re-posted in a row before the connection gives up.
    static constexpr int kMaxLoginRetries = 3;

    Connection(ConnectionView& view, Browser& browser, QString portalDomain);

    int PortalMode = 0;
    int PortalStage = 1;
    int ConnectCount = 1;
    QString ServerSuffix;
    QString PageText;

    // The window's Navigate: a form post of a non-empty body, else a plain load.
    void Navigate(const QString& url, const QByteArray& body);
    // The log-in request with LoginEmail/LoginPassword as they are now (start-up).
    void postLogin();

    // WebBrowser1DocumentComplete: reads the page and moves the state.
    void WebBrowser1DocumentComplete();
    // The Connect command (eeee1Click).
    void eeee1Click();
    // The Send button (SpeedButton1Click).
    void SpeedButton1Click();
    // "Message received" / "Track ur Messages".
    void openMailbox(MailboxKind kind);

    QString accountUrl(const char* path) const;
    QString baseUrl(const char* path) const;
    const QString& portalDomain() const { return m_domain; }

private:
    void onLoginPage();
    void onStandardFormPage();
    void onExpressPage();
    void onSendReply();
    void onMailboxPage();
    void unlock();
    void mailboxOn();
    void showConnectedTexts();
    void showSendOkTexts();

    ConnectionView& m_view;
    Browser& m_browser;
    QString m_domain;
    int m_refusalsInRow = 0;
    // The refusal bound was reached: the next Connect asks for the credentials again.
    bool m_gaveUp = false;
};

} // namespace portal
