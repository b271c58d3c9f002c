// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/message_box.h"
#include "platform/ui/url_opener.h"
#include "portal/browser.h"

#include <QApplication>
#include <QList>
#include <QStringList>
#include <QTimer>

#include <functional>

// A browser that only notes what it was asked to do; completions are made by the test.
class RecordingBrowser : public portal::Browser {
public:
    struct Request {
        QString url;
        QByteArray body;
        bool post;
    };

    void post(const QString& url, const QByteArray& body) override
    {
        requests.append({url, body, true});
    }
    void postOnce(const QString& url, const QByteArray& body) override
    {
        requests.append({url, body, true});
        ++postedOnce;
    }
    void load(const QString& url) override { requests.append({url, {}, false}); }
    void prepare() override
    {
        ++prepared;
        if (onPrepare)
            onPrepare();
    }
    void stop() override { ++stopped; }
    QString pageText() const override { return m_text; }
    QString locationUrl() const override { return m_location; }
    portal::PageLoad lastLoad() const override { return m_load; }
    QString mainParagraph() const override { return m_paragraph; }

    void complete(const QString& text, const QString& location, const QString& paragraph = {})
    {
        m_text = text;
        m_location = location;
        m_load = {};
        m_paragraph = paragraph;
        emit documentComplete();
    }
    // A load that failed, as the browser reports one: its error page and why.
    void fail(const portal::PageLoad& load)
    {
        m_text = QStringLiteral("error page");
        m_load = load;
        m_paragraph.clear();
        emit documentComplete();
    }

    QList<Request> requests;
    int prepared = 0;
    int postedOnce = 0;
    int stopped = 0;
    std::function<void()> onPrepare;

private:
    QString m_text;
    QString m_location;
    portal::PageLoad m_load;
    QString m_paragraph;
};

// Message boxes and opened addresses are noted instead of shown.
class Recorder {
public:
    Recorder()
    {
        platform::setMessageHook(
            [this](platform::MessageKind, const QString& text) { messages << text; });
        platform::setUrlOpenerHook([this](const QString& url) { urls << url; });
    }
    ~Recorder()
    {
        platform::setMessageHook({});
        platform::setUrlOpenerHook({});
    }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    QStringList messages;
    QStringList urls;
};

// Runs `act` on the next modal window of type Modal as soon as it is open (from inside
// its own event loop), as a person at the screen would.
template <class Modal> void whenModalOpens(std::function<void(Modal&)> act)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (auto* modal = qobject_cast<Modal*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(*modal);
        }
    });
    poll->start();
}
