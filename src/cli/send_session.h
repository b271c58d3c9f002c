#pragma once

#include "portal/browser.h"
#include "portal/connection.h"
#include "portal/connection_view.h"
#include "portal/webengine/webengine_browser.h"
#include "records/history_sink.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace cli {

// The browser as the connection sees it, counting the requests made through it, so the
// session can tell a page after which nothing more will happen.
class CountingBrowser : public portal::Browser {
public:
    explicit CountingBrowser(portal::Browser& inner);

    void post(const QString& url, const QByteArray& body) override;
    void load(const QString& url) override;
    QString pageText() const override { return m_inner.pageText(); }
    QString locationUrl() const override { return m_inner.locationUrl(); }

    quint64 requests() const { return m_requests; }

private:
    portal::Browser& m_inner;
    quint64 m_requests = 0;
};

// One log-in and one message to several numbers, in turn, through the same connection as
// the window and with the same history records, presented on standard error instead of a
// window. The credentials are portal::LoginEmail/LoginPassword. finished() gives the exit
// code once every number has its outcome, or once nothing more can be sent.
class SendSession : public QObject, private portal::ConnectionView, private records::HistorySink {
    Q_OBJECT
public:
    SendSession(QStringList numbers, QString message, QString portalDomain, bool quiet,
                QObject* parent = nullptr);

    void start();

signals:
    void finished(int exitCode);

private:
    enum class Outcome { None, Ok, Failed };

    // What the connection told during one page.
    struct PageNews {
        bool inputOpened = false;
        bool workingSignStopped = false;
        bool credentialsAsked = false;
        QString message;
        QString ioError;
        Outcome outcome = Outcome::None;
    };

    void onPageLoaded();
    void sendCurrent();
    void reportOutcome(const QString& word);
    void finish(int exitCode, const QString& why = {});

    // ConnectionView
    void openInput() override { m_news.inputOpened = true; }
    void closeInput() override {}
    void closeSend() override {}
    void startWorkingSign() override {}
    void stopWorkingSign() override { m_news.workingSignStopped = true; }
    void setMailboxAvailable(portal::MailboxKind, bool) override {}
    void setStatus(const QString&, const QString&) override {}
    void showMessage(const QString& text) override { m_news.message = text; }
    void showIoError(const QString& text) override { m_news.ioError = text; }
    void askForCredentials() override { m_news.credentialsAsked = true; }
    QString number() const override;
    QString message() const override { return m_message; }
    void openMailboxArea() override {}
    void showMailboxText(const QString&) override {}
    void showMailboxLines(const QStringList&) override {}
    QStringList mailboxDisplayLines(const QString&) const override { return {}; }

    // HistorySink: the outcome is noted first, so it is known even when the record
    // cannot be written.
    void append(const QString& number, const QString& message, const QString& status) override;

    QStringList m_numbers;
    QString m_message;
    bool m_quiet;
    portal::WebEngineBrowser m_page;
    CountingBrowser m_browser{m_page};
    portal::Connection m_connection;
    PageNews m_news;
    qsizetype m_current = 0;
    bool m_loggedIn = false;
    bool m_awaitingReply = false;
    bool m_anyFailed = false;
    bool m_done = false;
};

} // namespace cli
