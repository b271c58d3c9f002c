// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/loaded_browser.h"

#include "platform/resident_code.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QTimer>

#ifdef Q_OS_WIN
#include "portal/webengine/webengine_browser.h"
#endif

namespace portal {
namespace {

using MakeBrowser = Browser* (*)(QObject*);

// How long a released page's last work (the renderer's end) may take before its code is let
// go of.
constexpr std::chrono::seconds kReleaseSettles{2};

MakeBrowser loadMaker()
{
#ifdef Q_OS_WIN
    // A Windows library cannot take the browser interface from the program: linked in.
    return [](QObject* parent) -> Browser* { return new WebEngineBrowser(parent); };
#else
    const QString name = QStringLiteral("/quorvalis-webengine");
    const QString programDir = QCoreApplication::applicationDirPath();
    for (const QString& dir :
         {programDir, programDir + QStringLiteral("/../" QV_BROWSER_LIBRARY_DIR)}) {
        QLibrary library(dir + name);
        if (auto make = reinterpret_cast<MakeBrowser>(library.resolve("qv_make_webengine_browser")))
            return make;
    }
    return nullptr;
#endif
}

} // namespace

LoadedBrowser::LoadedBrowser(QObject* parent) : Browser(parent)
{
    m_idle.setSingleShot(true);
    m_idle.callOnTimeout(this, &LoadedBrowser::releaseWhenQuiet);
}

void LoadedBrowser::setIdleRelease(std::chrono::milliseconds quiet)
{
    m_quiet = quiet;
    startQuietPeriod();
}

void LoadedBrowser::startQuietPeriod()
{
    if (m_quiet.count() > 0 && m_browser)
        m_idle.start(m_quiet);
    else
        m_idle.stop();
}

void LoadedBrowser::releaseWhenQuiet()
{
    // A load that outlasts the quiet period ends by its own deadline; the page waits for it.
    if (m_loading)
        startQuietPeriod();
    else if (m_browser)
        release();
}

namespace {

// The libraries only the browser runs: Chromium, the program's browser module, and what
// Chromium brought with it.
const QStringList& browserLibraries()
{
    static const QStringList names{QStringLiteral("Qt6WebEngineCore"),
                                   QStringLiteral("quorvalis-webengine"),
                                   QStringLiteral("Qt6Quick"),
                                   QStringLiteral("Qt6Qml"),
                                   QStringLiteral("Qt6WebChannel"),
                                   QStringLiteral("Qt6Positioning"),
                                   QStringLiteral("libprotobuf"),
                                   QStringLiteral("libre2"),
                                   QStringLiteral("libabsl_"),
                                   QStringLiteral("libevent"),
                                   QStringLiteral("libnss3"),
                                   QStringLiteral("libnssutil3"),
                                   QStringLiteral("libnspr4"),
                                   QStringLiteral("libplc4"),
                                   QStringLiteral("libplds4"),
                                   QStringLiteral("libsnappy"),
                                   QStringLiteral("libvpx"),
                                   QStringLiteral("libopus"),
                                   QStringLiteral("libwebp"),
                                   QStringLiteral("libminizip"),
                                   QStringLiteral("libxslt"),
                                   QStringLiteral("libxml2"),
                                   QStringLiteral("liblcms2"),
                                   QStringLiteral("libopenjp2"),
                                   QStringLiteral("libharfbuzz-subset")};
    return names;
}

} // namespace

// Chromium's code that ran the page stays resident in the program after the page has gone
// (some 35 MB), and the page's objects leave free pages in the heap; once the page's end
// has settled both are let go of, and the next request maps the code back from the
// system's file cache.
void LoadedBrowser::release()
{
    m_browser->release();
    m_released = true;
    QTimer::singleShot(kReleaseSettles, this, [this] {
        if (!m_released)
            return;
        platform::releaseResidentCode(browserLibraries());
        platform::returnFreeHeap();
    });
}

QString LoadedBrowser::missingText()
{
    return QCoreApplication::translate("portal::LoadedBrowser",
                                       "The embedded browser could not be loaded.");
}

Browser* LoadedBrowser::browser()
{
    if (m_browser || m_failed)
        return m_browser;
    const MakeBrowser make = loadMaker();
    if (!make) {
        m_failed = true;
        return nullptr;
    }
    m_browser = make(this);
    if (m_origins)
        m_browser->setAllowedOrigins(*m_origins);
    m_browser->setPageScripts(m_pageScripts);
    connect(m_browser, &Browser::documentComplete, this, [this] {
        m_loading = false;
        startQuietPeriod();
        emit documentComplete();
    });
    return m_browser;
}

void LoadedBrowser::completeMissing(const QString& url)
{
    // Like any failed load: a completion, later, from the event loop.
    QTimer::singleShot(0, this, [this, url] {
        m_loading = false;
        m_location = url;
        emit documentComplete();
    });
}

// Every request makes the page when it is missing; without one it completes as failed.
void LoadedBrowser::issue(const QString& url, const std::function<void(Browser&)>& request)
{
    m_loading = true;
    m_released = false;
    if (Browser* page = browser())
        request(*page);
    else
        completeMissing(url);
}

void LoadedBrowser::post(const QString& url, const QByteArray& body)
{
    issue(url, [&](Browser& page) { page.post(url, body); });
}

void LoadedBrowser::postOnce(const QString& url, const QByteArray& body)
{
    issue(url, [&](Browser& page) { page.postOnce(url, body); });
}

void LoadedBrowser::load(const QString& url)
{
    issue(url, [&](Browser& page) { page.load(url); });
}

void LoadedBrowser::prepare()
{
    m_released = false;
    if (Browser* page = browser()) {
        page->prepare();
        startQuietPeriod();
    }
}

void LoadedBrowser::setAllowedOrigins(const PortalOrigins& origins)
{
    m_origins = origins;
    if (m_browser)
        m_browser->setAllowedOrigins(origins);
}

void LoadedBrowser::setPageScripts(bool on)
{
    m_pageScripts = on;
    if (m_browser)
        m_browser->setPageScripts(on);
}

void LoadedBrowser::stop()
{
    m_loading = false;
    if (m_browser)
        m_browser->stop();
    startQuietPeriod();
}

PageLoad LoadedBrowser::lastLoad() const
{
    if (m_browser)
        return m_browser->lastLoad();
    if (m_failed)
        return {PageLoad::Error::BrowserMissing, 0, missingText()};
    return {};
}

QString LoadedBrowser::mainParagraph() const
{
    return m_browser ? m_browser->mainParagraph() : QString();
}

QString LoadedBrowser::pageText() const
{
    return m_browser ? m_browser->pageText() : m_failed ? missingText() : QString();
}

QString LoadedBrowser::locationUrl() const
{
    return m_browser ? m_browser->locationUrl() : m_location;
}

} // namespace portal

// Its own meta-object code, apart from the page's: a program that refers only to this class
// must not pull in the page.
#include "moc_loaded_browser.cpp"
