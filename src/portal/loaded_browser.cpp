#include "portal/loaded_browser.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QTimer>

#ifdef Q_OS_WIN
#include "portal/webengine/webengine_browser.h"
#endif

namespace portal {
namespace {

using MakeBrowser = Browser* (*)(QObject*);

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

LoadedBrowser::LoadedBrowser(QObject* parent) : Browser(parent) {}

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
    connect(m_browser, &Browser::documentComplete, this, &Browser::documentComplete);
    return m_browser;
}

void LoadedBrowser::completeMissing(const QString& url)
{
    // Like any failed load: a completion, later, from the event loop.
    QTimer::singleShot(0, this, [this, url] {
        m_location = url;
        emit documentComplete();
    });
}

void LoadedBrowser::post(const QString& url, const QByteArray& body)
{
    if (Browser* page = browser())
        page->post(url, body);
    else
        completeMissing(url);
}

void LoadedBrowser::load(const QString& url)
{
    if (Browser* page = browser())
        page->load(url);
    else
        completeMissing(url);
}

void LoadedBrowser::prepare()
{
    if (Browser* page = browser())
        page->prepare();
}

void LoadedBrowser::setAllowedOrigins(const PortalOrigins& origins)
{
    m_origins = origins;
    if (m_browser)
        m_browser->setAllowedOrigins(origins);
}

void LoadedBrowser::stop()
{
    if (m_browser)
        m_browser->stop();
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
