// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace portal {

struct PortalOrigins;

// How a completed load ended, as the browser saw it. A failed load still completes, with
// the error page's text; this says why it failed, so that nobody has to guess it from
// that text.
struct PageLoad {
    enum class Error {
        None,           // the page loaded (HTTP 2xx, or a redirect followed to such a page)
        Network,        // no answer: refused, reset, name not found, proxy failure
        Certificate,    // the host's certificate did not verify
        Http,           // an answer with HTTP status 400 or above
        Stopped,        // the browser gave the load up on its own
        BrowserMissing, // there is no browser to load anything with
        Blocked,        // it was to go somewhere other than the portal, and never went
        NoTls,          // an https address whose host would not speak TLS: refused the
                        // connection, had no tunnel to it, or answered in plain text
    };
    Error error = Error::None;
    // The HTTP status where the browser told it, else 0.
    int httpStatus = 0;
    // The browser's own name for what went wrong ("net::ERR_CONNECTION_REFUSED"); empty
    // when nothing did.
    QString errorText;
    // The browser's own code for a network failure (Chromium's net::Error, -102 for a
    // refused connection); 0 when it told none.
    int netError = 0;

    bool failed() const { return error != Error::None; }
    bool operator==(const PageLoad&) const = default;
};

// The embedded browser as the connection needs it. Requests return at once; the reply
// is seen only through documentComplete(), delivered by the GUI thread's event loop.
// The log-in made by one request holds for the requests that follow.
class Browser : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Browser() override = default;

    // A form post: the body with "Content-Type: application/x-www-form-urlencoded".
    virtual void post(const QString& url, const QByteArray& body) = 0;
    // A form post the portal must receive once at most (a message). It goes on a network
    // connection of its own that nothing has used before: a network stack re-posts a
    // request by itself when a kept-alive connection it reused closes before any byte of
    // the answer, and a connection never used before is never taken for a stale one. Its
    // reply is told as any other; the page it came in is then left, so nothing that page
    // starts by itself (a refresh, a script) goes anywhere.
    virtual void postOnce(const QString& url, const QByteArray& body) = 0;
    // A plain page load (GET).
    virtual void load(const QString& url) = 0;

    // Gets ready ahead of time what the first request needs, so that request does not pay
    // for it. Requests work without it; calling it again does nothing.
    virtual void prepare() {}

    // From now on only these places are reached: a request for any other address, and
    // anything a page or a redirect asks for elsewhere, is blocked and never leaves the
    // program. A blocked top-level load completes as failed with PageLoad::Error::Blocked.
    // Until this is called nothing is restricted.
    virtual void setAllowedOrigins(const PortalOrigins&) {}

    // Whether the pages' own scripts run (off until this says on). What the program itself
    // reads from a page works either way. Applies to the pages made and to be made.
    virtual void setPageScripts(bool) {}

    // Gives up the load under way: no completion is reported for it. The next request
    // goes out as usual.
    virtual void stop() {}

    // Gives up the page and what runs it (a renderer process) while nothing is asked of it;
    // the next request makes them again. The log-in holds: the session's cookies stay.
    // pageText(), locationUrl() and the rest keep telling the last completed load.
    virtual void release() {}

    // The text of the top-level page and its address. Valid while documentComplete()
    // is being handled (and until the next load starts).
    virtual QString pageText() const = 0;
    virtual QString locationUrl() const = 0;
    // How that load ended.
    virtual PageLoad lastLoad() const { return {}; }
    // The text of the page's main paragraph (its first paragraph inside <main>, else its
    // first paragraph), where the page marks one up; empty otherwise.
    virtual QString mainParagraph() const { return {}; }

signals:
    // One per completed top-level load, failed loads included (their text is the
    // error page's).
    void documentComplete();
};

} // namespace portal
