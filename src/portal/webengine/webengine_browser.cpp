// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/webengine/webengine_browser.h"

#include "platform/diagnostics.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineCookieStore>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNavigationRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

#include <algorithm>
#include <utility>

namespace portal {

// Lets through only requests the portal's origins allow, whoever makes them: the page's
// own subresources and frames, the navigations a script starts. (Qt WebEngine 6.4 asks it
// about a redirect too, but goes on whatever it answers: navigations, redirects included,
// are also checked before they start, in WebEngineBrowser::onNavigationRequested.)
// Remembers a blocked top-level request, so that its failed load can be told for what it
// is. Chromium may ask from a thread of its own: the state is locked.
class OriginGuard : public QWebEngineUrlRequestInterceptor {
public:
    OriginGuard(PortalOrigins origins, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), m_origins(std::move(origins))
    {
    }

    void setOrigins(const PortalOrigins& origins)
    {
        const QMutexLocker lock(&m_mutex);
        m_origins = origins;
    }

    // Whether a top-level request was blocked since the last call.
    bool takeBlockedNavigation()
    {
        const QMutexLocker lock(&m_mutex);
        return std::exchange(m_blockedNavigation, false);
    }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QMutexLocker lock(&m_mutex);
        if (m_origins.allows(info.requestUrl()))
            return;
        info.block(true);
        if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            m_blockedNavigation = true;
    }

private:
    QMutex m_mutex;
    PortalOrigins m_origins;
    bool m_blockedNavigation = false;
};

// A send's own profile and page, made for one post and let go after it. It goes through
// its phases in order; only the answer to the post is a completion.
struct WebEngineBrowser::SendPage {
    enum class Phase {
        Starting, // the empty document that makes the profile's network side is loading
        Up,       // up, and nothing asked of it yet (made ahead)
        Copying,  // the session's cookies go in; the post waits for them
        Posted,   // the post has gone: the page's next end is its answer
        GivenUp,  // stopped before the post went: nothing is posted any more
    };
    QWebEngineProfile* profile = nullptr;
    OriginGuard* guard = nullptr;
    QWebEnginePage* page = nullptr;
    Phase phase = Phase::Starting;
    // The post, once asked for.
    std::optional<QWebEngineHttpRequest> request;
    // The cookies copied in, and how many have not been seen arriving yet.
    QList<QNetworkCookie> copied;
    qsizetype cookiesToCome = 0;

    ~SendPage()
    {
        // The page must go before the profile it was made on.
        delete page;
        delete profile;
    }
};

namespace {

// How long a send's post waits for the session's cookies to reach its profile. They are
// there in milliseconds; should a notice be lost, the post goes all the same.
constexpr int kCookieCopyLimitMs = 2000;

// The document that starts the renderer before the first request.
const QUrl kWarmUpUrl(QStringLiteral("about:blank"));
// Requests made meanwhile wait at most this long for the warm-up to end.
constexpr int kWarmUpLimitMs = 5000;

// Run in a world of its own, so nothing the portal's scripts define can answer for it.
const QString kMainParagraphScript =
    QStringLiteral("(function () {"
                   " var p = document.querySelector('main p') || document.querySelector('p');"
                   " return p ? p.innerText : '';"
                   "})()");

QString blockedText(const QUrl& url)
{
    return QStringLiteral("blocked: %1 is not the portal's").arg(url.toString());
}

// Chromium's codes for an https host that would not set up TLS: the connection refused
// (nothing listens for https), the proxy's tunnel to it refused, an answer that is no TLS
// (a plain-http server) or no version or cipher in common.
bool isNoTls(const QWebEngineLoadingInfo& info)
{
    constexpr int kRefused = -102;
    constexpr int kSslProtocol = -107;
    constexpr int kTunnelFailed = -111;
    constexpr int kVersionOrCipher = -113;
    const int code = info.errorCode();
    return info.url().scheme() == QLatin1String("https") &&
           info.errorDomain() == QWebEngineLoadingInfo::ConnectionErrorDomain &&
           (code == kRefused || code == kSslProtocol || code == kTunnelFailed ||
            code == kVersionOrCipher);
}

PageLoad loadOf(const QWebEngineLoadingInfo& info, bool certificateRefused, bool blocked)
{
    PageLoad load;
    // Chromium tells the HTTP status of every answer, good ones included, in a domain of
    // its own; its "HTTP error" domain is about the connection (an empty answer, say).
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
        load.httpStatus = info.errorCode();
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
        return load;
    // Every other domain's code is Chromium's own net::Error: it tells whether the request
    // could have reached the portal at all (portal/net_errors.h).
    if (info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain)
        load.netError = info.errorCode();
    if (blocked) {
        load.error = PageLoad::Error::Blocked;
        load.errorText = info.errorString();
        return load;
    }
    if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) {
        load.error = PageLoad::Error::Stopped;
        load.errorText = info.errorString();
        return load;
    }
    switch (info.errorDomain()) {
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        load.error = PageLoad::Error::Http;
        // Chromium's text for it is a fragment of its own error page.
        load.errorText = QStringLiteral("HTTP %1").arg(load.httpStatus);
        break;
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        load.error = PageLoad::Error::Certificate;
        load.errorText = info.errorString();
        break;
    default:
        load.error = certificateRefused ? PageLoad::Error::Certificate
                     : isNoTls(info)    ? PageLoad::Error::NoTls
                                        : PageLoad::Error::Network;
        load.errorText = info.errorString();
        break;
    }
    return load;
}

} // namespace

WebEngineBrowser::WebEngineBrowser(QObject* parent) : Browser(parent) {}

WebEngineBrowser::~WebEngineBrowser()
{
    m_send.reset();
    m_nextSend.reset();
    m_leaving.clear();
    // The page must go before the profile it was made on.
    delete m_page;
    m_page = nullptr;
}

QWebEngineProfile* WebEngineBrowser::profile()
{
    // Made once: a page made again after release() finds the session's cookies in it.
    if (!m_profile) {
        m_profile = new QWebEngineProfile(this);
        m_profile->setSpellCheckEnabled(false);
        m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        // Kept so that a send's profile can start with the same session.
        QWebEngineCookieStore* cookies = m_profile->cookieStore();
        connect(cookies, &QWebEngineCookieStore::cookieAdded, this,
                [this](const QNetworkCookie& cookie) {
                    m_cookies.removeIf(
                        [&](const QNetworkCookie& c) { return c.hasSameIdentifier(cookie); });
                    m_cookies.append(cookie);
                });
        connect(cookies, &QWebEngineCookieStore::cookieRemoved, this,
                [this](const QNetworkCookie& cookie) {
                    m_cookies.removeIf(
                        [&](const QNetworkCookie& c) { return c.hasSameIdentifier(cookie); });
                });
    }
    return m_profile;
}

QWebEnginePage* WebEngineBrowser::page()
{
    if (m_page)
        return m_page;
    profile();
    // The guard belongs to the profile, which outlives a released page: made once.
    if (m_origins && !m_guard) {
        m_guard = new OriginGuard(*m_origins, this);
        m_profile->setUrlRequestInterceptor(m_guard);
    }
    m_page = makePage(m_profile, this);
    return m_page;
}

QWebEnginePage* WebEngineBrowser::makePage(QWebEngineProfile* profile, QObject* parent)
{
    auto* page = new QWebEnginePage(profile, parent);
    // The page is never seen: only its text and address are read. Whatever only draws
    // costs memory and time for nothing. The page's own scripts run only where portal.ini
    // asks for them; the program reads the page in a world of its own either way.
    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, m_pageScripts);
    // Nothing a script may do opens a window, reaches the clipboard, pings or prefetches.
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::WebGLEnabled, false);
    settings->setAttribute(QWebEngineSettings::Accelerated2dCanvasEnabled, false);
    settings->setAttribute(QWebEngineSettings::ScrollAnimatorEnabled, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    connect(page, &QWebEnginePage::navigationRequested, this,
            [this, page](QWebEngineNavigationRequest& request) {
                onNavigationRequested(page, request);
            });
    connect(page, &QWebEnginePage::loadingChanged, this,
            [this, page](const QWebEngineLoadingInfo& info) { onLoadingChanged(page, info); });
    // A certificate that does not verify fails the load, as in any browser: nothing is
    // sent to a host that cannot prove who it is, and there is nobody to ask.
    connect(page, &QWebEnginePage::certificateError, this,
            [this, page](QWebEngineCertificateError error) {
                if (page == m_current)
                    m_certificateRefused = true;
                error.rejectCertificate();
            });
    return page;
}

void WebEngineBrowser::prepare()
{
    // A session that has logged in will send: its send's page is made ahead as well.
    if (!m_cookies.isEmpty())
        prepareSendPage();
    if (m_page)
        return;
    // Starting the renderer is most of what a cold page costs its first request.
    m_warmingUp = true;
    page()->load(kWarmUpUrl);
    QTimer::singleShot(kWarmUpLimitMs, this, &WebEngineBrowser::endWarmUp);
}

void WebEngineBrowser::endWarmUp()
{
    if (!m_warmingUp)
        return;
    m_warmingUp = false;
    if (m_waiting)
        std::exchange(m_waiting, {})(*m_page);
}

void WebEngineBrowser::onNavigationRequested(QWebEnginePage* page,
                                             QWebEngineNavigationRequest& request)
{
    // Asked before every navigation of the page or a frame and before every redirect the
    // navigation meets: a 307 or 308 would post the body again, to wherever it points. The
    // warm-up's empty document goes nowhere.
    if (request.url() == kWarmUpUrl || allowed(request.url()))
        return;
    request.reject();
    if (request.isMainFrame() && page == m_current)
        m_navigationBlocked = true;
}

void WebEngineBrowser::setAllowedOrigins(const PortalOrigins& origins)
{
    m_origins = origins;
    if (m_guard) {
        m_guard->setOrigins(origins);
    } else if (m_profile) {
        m_guard = new OriginGuard(origins, this);
        m_profile->setUrlRequestInterceptor(m_guard);
    }
}

void WebEngineBrowser::setPageScripts(bool on)
{
    m_pageScripts = on;
    for (QWebEnginePage* page :
         {m_page, m_send ? m_send->page : nullptr, m_nextSend ? m_nextSend->page : nullptr}) {
        if (page)
            page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, on);
    }
}

bool WebEngineBrowser::allowed(const QUrl& url) const
{
    return !m_origins || m_origins->allows(url);
}

void WebEngineBrowser::refuse(const QUrl& url)
{
    // Whatever was under way is given up: the caller has moved on to this request.
    stop();
    const quint64 serial = m_requestSerial;
    QTimer::singleShot(0, this, [this, url, serial] {
        if (serial != m_requestSerial)
            return;
        m_text = blockedText(url);
        m_location = url.toString();
        m_load = {PageLoad::Error::Blocked, 0, m_text};
        m_paragraph.clear();
        emit documentComplete();
    });
}

// Every request starts here: whatever was told of the one before is forgotten, and a send's
// page that is still there (its answer was read) goes.
void WebEngineBrowser::beginRequest()
{
    ++m_requestSerial;
    m_certificateRefused = false;
    m_navigationBlocked = false;
    m_answered = false;
    m_waiting = {};
    if (m_guard)
        (void)m_guard->takeBlockedNavigation();
    dropSendPage();
}

void WebEngineBrowser::issue(std::function<void(QWebEnginePage&)> request)
{
    beginRequest();
    m_current = page();
    if (m_warmingUp)
        m_waiting = std::move(request); // a newer request replaces one still waiting
    else
        request(*m_current);
}

void WebEngineBrowser::post(const QString& url, const QByteArray& body)
{
    if (!allowed(QUrl(url))) {
        refuse(QUrl(url));
        return;
    }
    issue([request = formPost(url, body)](QWebEnginePage& page) { page.load(request); });
}

void WebEngineBrowser::postOnce(const QString& url, const QByteArray& body)
{
    if (!allowed(QUrl(url))) {
        refuse(QUrl(url));
        return;
    }
    beginRequest();
    // Whatever the session's page was doing is not this request's: it is stopped, and its
    // end is not a completion (it belongs to no request of ours any more).
    if (m_page && !m_warmingUp)
        m_page->triggerAction(QWebEnginePage::Stop);
    // The session's cookies come from its profile; its page is not needed (and stays
    // released if it was).
    profile();

    // A send's page made ahead of time (see prepare()) is taken as it is: its profile and
    // renderer are up and its pool of connections still empty.
    m_send = m_nextSend ? std::move(m_nextSend) : makeSendPage();
    m_current = m_send->page;
    m_send->request = formPost(url, body);
    qCDebug(lcBrowser) << "a send's post on a profile of its own, with" << m_cookies.size()
                       << "session cookies"
                       << (m_send->phase == SendPage::Phase::Up ? "(made ahead)" : "");
    // The profile's cookie store takes cookies only once its network side exists, which
    // the page's first load (the empty document) makes: then the cookies, then the post.
    if (m_send->phase == SendPage::Phase::Up)
        copyCookies(*m_send);
}

QWebEngineHttpRequest WebEngineBrowser::formPost(const QString& url, const QByteArray& body)
{
    QWebEngineHttpRequest request(QUrl(url), QWebEngineHttpRequest::Post);
    request.setHeader(QByteArrayLiteral("Content-Type"),
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setPostData(body);
    return request;
}

std::unique_ptr<WebEngineBrowser::SendPage> WebEngineBrowser::makeSendPage()
{
    auto send = std::make_unique<SendPage>();
    // Owned by the SendPage alone, which lets the page go before its profile.
    send->profile = new QWebEngineProfile();
    send->profile->setSpellCheckEnabled(false);
    send->profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    if (m_origins) {
        send->guard = new OriginGuard(*m_origins, send->profile);
        send->profile->setUrlRequestInterceptor(send->guard);
    }
    send->page = makePage(send->profile, nullptr);
    SendPage* made = send.get();
    connect(send->page, &QWebEnginePage::loadFinished, send->profile, [this, made] {
        if (made->phase != SendPage::Phase::Starting)
            return;
        made->phase = SendPage::Phase::Up;
        if (made->request)
            copyCookies(*made);
    });
    connect(send->profile->cookieStore(), &QWebEngineCookieStore::cookieAdded, send->profile,
            [this, made](const QNetworkCookie& cookie) { onSendCookie(*made, cookie); });
    send->page->load(kWarmUpUrl);
    return send;
}

// The next send's page, made while nothing waits for it: its renderer starts now rather than
// after Send.
void WebEngineBrowser::prepareSendPage()
{
    if (!m_nextSend)
        m_nextSend = makeSendPage();
}

void WebEngineBrowser::copyCookies(SendPage& send)
{
    send.phase = SendPage::Phase::Copying;
    send.copied = m_cookies;
    send.cookiesToCome = m_cookies.size();
    for (const QNetworkCookie& cookie : std::as_const(m_cookies))
        send.profile->cookieStore()->setCookie(cookie);
    if (send.cookiesToCome == 0) {
        postNow(send);
        return;
    }
    QTimer::singleShot(kCookieCopyLimitMs, send.profile, [this, sent = &send] { postNow(*sent); });
}

void WebEngineBrowser::onSendCookie(SendPage& send, const QNetworkCookie& cookie)
{
    if (send.phase == SendPage::Phase::Copying) {
        if (--send.cookiesToCome <= 0)
            postNow(send);
        return;
    }
    // Cookies the send's reply sets are the session's too. Only those: a notice of a copied
    // cookie that comes late (after the post went, say) must not put an old value back over
    // a newer one the session got meanwhile (a new log-in's); and the send's profile never
    // deletes a cookie of the session.
    if (send.phase != SendPage::Phase::Posted || &send != m_send.get())
        return;
    const bool copied =
        std::any_of(send.copied.cbegin(), send.copied.cend(), [&](const QNetworkCookie& c) {
            return c.hasSameIdentifier(cookie) && c.value() == cookie.value();
        });
    if (!copied)
        m_profile->cookieStore()->setCookie(cookie);
}

void WebEngineBrowser::postNow(SendPage& send)
{
    if (send.phase != SendPage::Phase::Copying || &send != m_send.get() || m_current != send.page)
        return;
    send.phase = SendPage::Phase::Posted;
    send.page->load(*send.request);
}

void WebEngineBrowser::dropSendPage()
{
    if (!m_send)
        return;
    if (m_current == m_send->page)
        m_current = m_page;
    // Let go once the event that is being handled is over: a signal of the page may be
    // on its way out of it.
    m_leaving.push_back(std::move(m_send));
    QTimer::singleShot(0, this, [this] { m_leaving.clear(); });
}

void WebEngineBrowser::load(const QString& url)
{
    if (!allowed(QUrl(url))) {
        refuse(QUrl(url));
        return;
    }
    issue([target = QUrl(url)](QWebEnginePage& page) { page.load(target); });
}

void WebEngineBrowser::stop()
{
    // Text still on its way belongs to the load given up.
    ++m_requestSerial;
    m_waiting = {};
    m_answered = true;
    if (m_send && m_current == m_send->page) {
        if (m_send->phase != SendPage::Phase::Posted)
            m_send->phase = SendPage::Phase::GivenUp;
        m_send->page->triggerAction(QWebEnginePage::Stop);
        return;
    }
    if (!m_page || m_warmingUp)
        return;
    m_stoppedUrl = m_page->requestedUrl();
    m_page->triggerAction(QWebEnginePage::Stop);
}

void WebEngineBrowser::release()
{
    if (!m_page)
        return;
    // Text still on its way belongs to the page that goes.
    ++m_requestSerial;
    m_waiting = {};
    m_warmingUp = false;
    m_stoppedUrl.clear();
    m_answered = true;
    m_send.reset();
    m_nextSend.reset();
    m_current = nullptr;
    delete m_page;
    m_page = nullptr;
}

PageLoad WebEngineBrowser::lastLoad() const
{
    return m_load;
}

QString WebEngineBrowser::mainParagraph() const
{
    return m_paragraph;
}

QString WebEngineBrowser::pageText() const
{
    return m_text;
}

QString WebEngineBrowser::locationUrl() const
{
    return m_location;
}

void WebEngineBrowser::onLoadingChanged(QWebEnginePage* page, const QWebEngineLoadingInfo& info)
{
    if (m_warmingUp && page == m_page) {
        // Chromium reports a run of loads as one: a request issued now would be reported
        // under the warm-up's name, so it waits for the warm-up to end.
        if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
            QTimer::singleShot(0, this, &WebEngineBrowser::endWarmUp);
        return;
    }
    if (page != m_current ||
        (m_send && page == m_send->page && m_send->phase != SendPage::Phase::Posted)) {
        // The session's page while a send's page waits for the answer, or the send's page
        // before its post: nothing of it is that answer.
        return;
    }
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        return;
    if (m_answered) {
        // The page went somewhere by itself (a refresh, a script) after its answer was
        // told: followed quietly, never a completion.
        qCDebug(lcBrowser) << "a load the page started by itself ended; not reported";
        return;
    }
    if (!m_stoppedUrl.isEmpty() && info.url() == m_stoppedUrl &&
        info.status() != QWebEngineLoadingInfo::LoadSucceededStatus) {
        // The end of the load we gave up, not of anything asked since.
        m_stoppedUrl.clear();
        return;
    }
    m_stoppedUrl.clear();
    OriginGuard* guard = m_send && page == m_send->page ? m_send->guard : m_guard;
    const bool guarded = guard && guard->takeBlockedNavigation();
    const bool blocked = std::exchange(m_navigationBlocked, false) || guarded;
    const PageLoad load = loadOf(info, m_certificateRefused, blocked);
    if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) {
        // Aborted without a newer request (an answer Chromium would only download,
        // say): the old document is still shown, and its text must not pass for
        // the answer, so the completion carries the error's name instead.
        m_text = info.errorString();
        m_location = info.url().toString();
        m_load = load;
        m_paragraph.clear();
        answered();
        return;
    }
    completeWith(load);
}

void WebEngineBrowser::completeWith(const PageLoad& load)
{
    const quint64 serial = m_requestSerial;
    QPointer<WebEngineBrowser> self(this);
    QPointer<QWebEnginePage> page(m_current);
    page->toPlainText([self, page, serial, load](const QString& text) {
        if (!self || !page || page != self->m_current || serial != self->m_requestSerial)
            return;
        // The mailbox view splits lines at CR LF only; Chromium breaks lines with LF.
        QString crlf = text;
        crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        page->runJavaScript(kMainParagraphScript, QWebEngineScript::ApplicationWorld,
                            [self, page, serial, load, crlf](const QVariant& paragraph) {
                                if (!self || !page || page != self->m_current ||
                                    serial != self->m_requestSerial)
                                    return;
                                self->m_text = crlf;
                                self->m_location = page->url().toString();
                                self->m_load = load;
                                self->m_paragraph = paragraph.toString();
                                self->answered();
                            });
    });
}

// The answer to the newest request is told, once; a send's page is left for an empty one
// at once, so whatever its reply would start by itself never runs.
void WebEngineBrowser::answered()
{
    m_answered = true;
    if (m_send && m_current == m_send->page) {
        m_send->page->load(kWarmUpUrl);
        // Messages often come several at a time: the next send's page is made while this
        // one's outcome is handled.
        QTimer::singleShot(0, this, [this] {
            if (m_page)
                prepareSendPage();
        });
    }
    emit documentComplete();
}

} // namespace portal
