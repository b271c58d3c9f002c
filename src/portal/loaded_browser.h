#pragma once

#include "portal/browser.h"
#include "portal/portal_origins.h"

#include <optional>

namespace portal {

// The embedded browser, loaded from its own library the first time it is needed (by
// prepare() or a request) and forwarded to from then on, so the program starts without
// Chromium's libraries. The library is looked for next to the program, then in the
// installed library folder beside the program's. If it cannot be loaded, every request completes
// with a page saying so.
class LoadedBrowser : public Browser {
    Q_OBJECT
public:
    explicit LoadedBrowser(QObject* parent = nullptr);

    void post(const QString& url, const QByteArray& body) override;
    void load(const QString& url) override;
    void prepare() override;
    void setAllowedOrigins(const PortalOrigins& origins) override;
    void stop() override;
    QString pageText() const override;
    QString locationUrl() const override;
    PageLoad lastLoad() const override;
    QString mainParagraph() const override;

    // The text of the page that every request completes with when the library is missing.
    static QString missingText();

private:
    Browser* browser();
    void completeMissing(const QString& url);

    Browser* m_browser = nullptr;
    bool m_failed = false;
    // Kept for the page made later: the first request must already be held to them.
    std::optional<PortalOrigins> m_origins;
    QString m_location;
};

} // namespace portal
