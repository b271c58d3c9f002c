// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/browser.h"
#include "portal/portal_origins.h"

#include <optional>

#include <QTimer>

#include <chrono>
#include <functional>

namespace portal {

// The embedded browser, loaded from its own library the first time it is needed (by
// prepare() or a request) and forwarded to from then on, so the program starts without
// Chromium's libraries. The library is looked for next to the program, then in the
// installed library folder beside the program's. If it cannot be loaded, every request completes
// with a page saying so.
//
// Light when idle: with setIdleRelease(), the page and its renderer are released once
// nothing has been asked of them for that long (Browser::release), and made again by the
// next request; the log-in holds meanwhile.
class LoadedBrowser : public Browser {
    Q_OBJECT
public:
    explicit LoadedBrowser(QObject* parent = nullptr);

    void post(const QString& url, const QByteArray& body) override;
    void postOnce(const QString& url, const QByteArray& body) override;
    void load(const QString& url) override;
    void prepare() override;
    void setAllowedOrigins(const PortalOrigins& origins) override;
    void setPageScripts(bool on) override;
    void stop() override;
    // The page goes now, and Chromium's code that ran it leaves the memory soon after.
    void release() override;
    QString pageText() const override;
    QString locationUrl() const override;
    PageLoad lastLoad() const override;
    QString mainParagraph() const override;

    // The quiet period after which the page is released: from the end of the last load (a
    // completion, or a stop). Zero, the default, keeps it for the whole run.
    void setIdleRelease(std::chrono::milliseconds quiet);

    // The text of the page that every request completes with when the library is missing.
    static QString missingText();

private:
    Browser* browser();
    void completeMissing(const QString& url);
    void issue(const QString& url, const std::function<void(Browser&)>& request);
    void startQuietPeriod();
    void releaseWhenQuiet();

    Browser* m_browser = nullptr;
    bool m_failed = false;
    // Kept for the page made later: the first request must already be held to them.
    std::optional<PortalOrigins> m_origins;
    bool m_pageScripts = false;
    QString m_location;
    // A request went out and has neither completed nor been stopped.
    bool m_loading = false;
    // The page was released, and nothing has been asked since.
    bool m_released = false;
    std::chrono::milliseconds m_quiet{0};
    QTimer m_idle;
};

} // namespace portal
