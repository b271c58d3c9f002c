#include "portal/webengine/webengine_browser.h"

#include <QPointer>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>

#include <utility>

namespace portal {

namespace {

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

PageLoad loadOf(const QWebEngineLoadingInfo& info, bool certificateRefused)
{
    PageLoad load;
    // Chromium tells the HTTP status of every answer, good ones included, in a domain of
    // its own; its "HTTP error" domain is about the connection (an empty answer, say).
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
        load.httpStatus = info.errorCode();
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
        return load;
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
        load.error = certificateRefused ? PageLoad::Error::Certificate : PageLoad::Error::Network;
        load.errorText = info.errorString();
        break;
    }
    return load;
}

} // namespace

WebEngineBrowser::WebEngineBrowser(QObject* parent) : Browser(parent) {}

WebEngineBrowser::~WebEngineBrowser()
{
    // The page must go before the profile it was made on.
    delete m_page;
    m_page = nullptr;
}

QWebEnginePage* WebEngineBrowser::page()
{
    if (m_page)
        return m_page;
    m_profile = new QWebEngineProfile(this);
    m_page = new QWebEnginePage(m_profile, this);
    // The page is never seen: only its text and address are read. Whatever only draws
    // costs memory and time for nothing. Scripts stay on, as the portal's pages may need them.
    m_profile->setSpellCheckEnabled(false);
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    QWebEngineSettings* settings = m_page->settings();
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::WebGLEnabled, false);
    settings->setAttribute(QWebEngineSettings::Accelerated2dCanvasEnabled, false);
    settings->setAttribute(QWebEngineSettings::ScrollAnimatorEnabled, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    connect(m_page, &QWebEnginePage::loadingChanged, this, &WebEngineBrowser::onLoadingChanged);
    // A certificate that does not verify fails the load, as in any browser: nothing is
    // sent to a host that cannot prove who it is, and there is nobody to ask.
    connect(m_page, &QWebEnginePage::certificateError, this,
            [this](QWebEngineCertificateError error) {
                m_certificateRefused = true;
                error.rejectCertificate();
            });
    return m_page;
}

void WebEngineBrowser::prepare()
{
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

void WebEngineBrowser::issue(std::function<void(QWebEnginePage&)> request)
{
    ++m_requestSerial;
    m_certificateRefused = false;
    if (m_warmingUp)
        m_waiting = std::move(request); // a newer request replaces one still waiting
    else
        request(*page());
}

void WebEngineBrowser::post(const QString& url, const QByteArray& body)
{
    QWebEngineHttpRequest request(QUrl(url), QWebEngineHttpRequest::Post);
    request.setHeader(QByteArrayLiteral("Content-Type"),
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setPostData(body);
    issue([request](QWebEnginePage& page) { page.load(request); });
}

void WebEngineBrowser::load(const QString& url)
{
    issue([target = QUrl(url)](QWebEnginePage& page) { page.load(target); });
}

void WebEngineBrowser::stop()
{
    // Text still on its way belongs to the load given up.
    ++m_requestSerial;
    m_waiting = {};
    if (!m_page || m_warmingUp)
        return;
    m_stoppedUrl = m_page->requestedUrl();
    m_page->triggerAction(QWebEnginePage::Stop);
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

void WebEngineBrowser::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    if (m_warmingUp) {
        // Chromium reports a run of loads as one: a request issued now would be reported
        // under the warm-up's name, so it waits for the warm-up to end.
        if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
            QTimer::singleShot(0, this, &WebEngineBrowser::endWarmUp);
        return;
    }
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        return;
    if (!m_stoppedUrl.isEmpty() && info.url() == m_stoppedUrl &&
        info.status() != QWebEngineLoadingInfo::LoadSucceededStatus) {
        // The end of the load we gave up, not of anything asked since.
        m_stoppedUrl.clear();
        return;
    }
    m_stoppedUrl.clear();
    const PageLoad load = loadOf(info, m_certificateRefused);
    if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) {
        // Aborted without a newer request (an answer Chromium would only download,
        // say): the old document is still shown, and its text must not pass for
        // the answer, so the completion carries the error's name instead.
        m_text = info.errorString();
        m_location = info.url().toString();
        m_load = load;
        m_paragraph.clear();
        emit documentComplete();
        return;
    }
    completeWith(load);
}

void WebEngineBrowser::completeWith(const PageLoad& load)
{
    const quint64 serial = m_requestSerial;
    QPointer<WebEngineBrowser> self(this);
    m_page->toPlainText([self, serial, load](const QString& text) {
        if (!self || !self->m_page || serial != self->m_requestSerial)
            return;
        // The mailbox view splits lines at CR LF only; Chromium breaks lines with LF.
        QString crlf = text;
        crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        self->m_page->runJavaScript(kMainParagraphScript, QWebEngineScript::ApplicationWorld,
                                    [self, serial, load, crlf](const QVariant& paragraph) {
                                        if (!self || !self->m_page ||
                                            serial != self->m_requestSerial)
                                            return;
                                        self->m_text = crlf;
                                        self->m_location = self->m_page->url().toString();
                                        self->m_load = load;
                                        self->m_paragraph = paragraph.toString();
                                        emit self->documentComplete();
                                    });
    });
}

} // namespace portal
