// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/browser.h"
#include "portal/portal_origins.h"
#include "portal/webengine/webengine_environment.h"

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWebEngineHttpRequest;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineLoadingInfo;
class QWebEngineNavigationRequest;

namespace portal {

class OriginGuard;

// The embedded browser on Qt WebEngine: one hidden page on an off-the-record
// profile (cookies and cache in memory only), kept for the object's whole life.
// Constructing the object costs nothing; the page (and Chromium with it) is made by
// prepare() or by the first request, whichever comes first. prepare() also starts the
// page's renderer on an empty document, which is never reported as a completion; a
// request made meanwhile goes out once that document has loaded.
//
// Frames and completion: WebEngine reports main-frame loads only, so there is one
// documentComplete() per top-level load that succeeded or failed (an HTTP error
// or a network failure is a completion with the error page's text; a load that
// Chromium stops by itself, e.g. an answer it would only download, completes with
// the error's name as its text, never with the previous page's). A load that
// superseded by a newer request before it finished is not a completion of its own
// (Chromium reports one finish for the whole run of loading). The signal
// is emitted only after the page text has been fetched, so pageText() and
// locationUrl() answer synchronously inside its handlers.
//
// https is verified as a browser does, against the system's authorities and the user's
// NSS database ($HOME/.pki/nssdb); a certificate that does not verify is refused and
// its load fails (a completion with the error page's text), never accepted.
//
// A form post answered by 301, 302 or 303 continues as a GET without a body, as
// a browser's own form submission does; the body (which may hold a password)
// goes to the posted address only.
//
// Once given the portal's origins, the page reaches nothing else: a request for another
// address is not issued, and a guard on the profile blocks every request the page makes
// on its own (redirects, subresources, frames, navigations its scripts start) whose scheme
// or host is not the portal's. A 307 or 308 that would re-post the body in clear or to
// another host goes nowhere; the top-level load then completes as Blocked.
//
// Only the answer to a request is a completion: once it has been told, a load the page
// starts by itself (a refresh, a script's navigation, a link) is followed quietly and never
// reported. A post made with postOnce() goes through a profile of its own, made for it with
// a copy of the session's cookies: its network connections are new, so Chromium, which
// re-posts a request by itself when a reused kept-alive connection closes before the
// answer, never has a reused connection to re-post it on (for http, https and a proxy
// alike: the profile's pool of connections to hosts and proxies starts empty). Cookies the
// reply sets go back to the session; the send's page is left for an empty one once its
// answer has been read, so nothing it starts by itself runs.
class WebEngineBrowser : public Browser {
    Q_OBJECT
public:
    explicit WebEngineBrowser(QObject* parent = nullptr);
    ~WebEngineBrowser() override;

    void post(const QString& url, const QByteArray& body) override;
    void postOnce(const QString& url, const QByteArray& body) override;
    void load(const QString& url) override;
    void prepare() override;
    void setAllowedOrigins(const PortalOrigins& origins) override;
    void setPageScripts(bool on) override;
    void stop() override;
    // The page goes; the profile, and with it the portal's cookies, stays.
    void release() override;

    // The top-level page's text, every line break as CR LF.
    QString pageText() const override;
    QString locationUrl() const override;
    PageLoad lastLoad() const override;
    QString mainParagraph() const override;

private:
    struct SendPage;

    QWebEnginePage* page();
    QWebEngineProfile* profile();
    // Sets up a page of ours (the session's, or a send's) on `profile`.
    QWebEnginePage* makePage(QWebEngineProfile* profile, QObject* parent);
    void beginRequest();
    static QWebEngineHttpRequest formPost(const QString& url, const QByteArray& body);
    // The session's cookies copied into a send's profile; the post goes once they are in.
    void copyCookies(SendPage& send);
    void onSendCookie(SendPage& send, const QNetworkCookie& cookie);
    void postNow(SendPage& send);
    void dropSendPage();
    std::unique_ptr<SendPage> makeSendPage();
    void prepareSendPage();
    // Sends a request now, or after the warm-up when one is under way.
    void issue(std::function<void(QWebEnginePage&)> request);
    void endWarmUp();
    // A request for an address outside the origins: nothing goes out, and the request
    // completes, later, as blocked.
    void refuse(const QUrl& url);
    bool allowed(const QUrl& url) const;
    void onLoadingChanged(QWebEnginePage* page, const QWebEngineLoadingInfo& info);
    void onNavigationRequested(QWebEnginePage* page, QWebEngineNavigationRequest& request);
    // The page's text, then its main paragraph, are fetched before the completion is told.
    void completeWith(const PageLoad& load);
    void answered();

    QWebEngineProfile* m_profile = nullptr;
    OriginGuard* m_guard = nullptr;
    std::optional<PortalOrigins> m_origins;
    // The portal's own scripts run (portal.ini's Scripts = on).
    bool m_pageScripts = false;
    QWebEnginePage* m_page = nullptr;
    // The page the newest request went to: the session's, or the send page.
    QWebEnginePage* m_current = nullptr;
    // The newest request has had its answer told; later loads are the page's own.
    bool m_answered = true;
    // The session's cookies as the profile has them, to copy into a send's profile.
    QList<QNetworkCookie> m_cookies;
    std::unique_ptr<SendPage> m_send;
    // The next send's page, made ahead of it.
    std::unique_ptr<SendPage> m_nextSend;
    // Send pages done with, let go from the event loop.
    std::vector<std::unique_ptr<SendPage>> m_leaving;
    QString m_text;
    QString m_location;
    PageLoad m_load;
    QString m_paragraph;
    // The address of a load we stopped: Chromium may still report its end after the
    // next request went out, and that end is not the next request's.
    QUrl m_stoppedUrl;
    // The load under way met a certificate that did not verify.
    bool m_certificateRefused = false;
    // The load under way was to go (or be redirected) outside the origins, and did not.
    bool m_navigationBlocked = false;
    // Every request we issue gets a new serial: text that arrives after a newer
    // request was issued belongs to a page that is no longer wanted.
    quint64 m_requestSerial = 0;
    // The warm-up load of prepare() has not ended yet; the newest request waits for it.
    bool m_warmingUp = false;
    std::function<void(QWebEnginePage&)> m_waiting;
};

} // namespace portal
