#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace portal {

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
    // A plain page load (GET).
    virtual void load(const QString& url) = 0;

    // Gets ready ahead of time what the first request needs, so that request does not pay
    // for it. Requests work without it; calling it again does nothing.
    virtual void prepare() {}

    // The text of the top-level page and its address. Valid while documentComplete()
    // is being handled (and until the next load starts).
    virtual QString pageText() const = 0;
    virtual QString locationUrl() const = 0;

signals:
    // One per completed top-level load, failed loads included (their text is the
    // error page's).
    void documentComplete();
};

} // namespace portal
