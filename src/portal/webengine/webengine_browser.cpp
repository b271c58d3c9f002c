#include "portal/webengine/webengine_browser.h"

#include <QCoreApplication>
#include <QNetworkProxyFactory>
#include <QPointer>
#include <QWebEngineCertificateError>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace portal {

namespace {

// The document that starts the renderer before the first request. The program never asks
// for it otherwise, so its loads are never taken for the portal's answer.
const QUrl kWarmUpUrl(QStringLiteral("about:blank"));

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
            [](QWebEngineCertificateError error) { error.rejectCertificate(); });
    return m_page;
}

void WebEngineBrowser::prepare()
{
    if (m_page)
        return;
    // Starting the renderer is most of what a cold page costs its first request.
    page()->load(kWarmUpUrl);
}

void WebEngineBrowser::post(const QString& url, const QByteArray& body)
{
    QWebEngineHttpRequest request(QUrl(url), QWebEngineHttpRequest::Post);
    request.setHeader(QByteArrayLiteral("Content-Type"),
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setPostData(body);
    ++m_requestSerial;
    page()->load(request);
}

void WebEngineBrowser::load(const QString& url)
{
    ++m_requestSerial;
    page()->load(QUrl(url));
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
    if (info.url() == kWarmUpUrl)
        return;
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        // Aborted without a newer request (an answer Chromium would only download,
        // say): the old document is still shown, and its text must not pass for
        // the answer, so the completion carries the error's name instead.
        m_text = info.errorString();
        m_location = info.url().toString();
        emit documentComplete();
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
        break;
    }
    const quint64 serial = m_requestSerial;
    QPointer<WebEngineBrowser> self(this);
    m_page->toPlainText([self, serial](const QString& text) {
        if (!self || !self->m_page || serial != self->m_requestSerial)
            return;
        // The mailbox view splits lines at CR LF only; Chromium breaks lines with LF.
        QString crlf = text;
        crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        self->m_text = crlf;
        self->m_location = self->m_page->url().toString();
        emit self->documentComplete();
    });
}

void prepareWebEngineEnvironment()
{
    // A closed network: no traffic of Chromium's own beside the pages we ask for.
    static const char* const kFlags[] = {
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-domain-reliability",
        "--disable-sync",
        "--no-first-run",
        "--no-pings",
        "--disable-breakpad",
        // One hidden page that is never drawn: no GPU work, and never a second renderer.
        "--disable-gpu",
        "--renderer-process-limit=1",
    };
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    for (const char* flag : kFlags) {
        if (!flags.contains(flag))
            flags += (flags.isEmpty() ? "" : " ") + QByteArray(flag);
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    // WebEngine takes Qt's system proxy configuration (http_proxy on Linux) when the
    // first page is made; a stand-in portal is reached that way.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace portal
