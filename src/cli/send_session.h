#pragma once

#include "portal/browser.h"
#include "portal/connection.h"
#include "portal/connection_view.h"
#include "records/history_file.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTextStream>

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
// the window and with the same history records, presented as progress lines instead of a
// window ("1/3 5551234 ok"; none when progress is null), logged in with the credentials
// start() is given. finished() gives the exit code once every number has its outcome, or
// once nothing more can be sent (the numbers left are then named "not sent" and
// failure() says why).
class SendSession : public QObject, private portal::ConnectionView, private records::HistorySink {
    Q_OBJECT
public:
    SendSession(portal::Browser& browser, QStringList numbers, QString message,
                QString portalDomain, QTextStream* progress, QObject* parent = nullptr);

    void start(portal::Credentials credentials);
    // Why the session ended before every number had its outcome; empty otherwise.
    const QString& failure() const { return m_failure; }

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

    // After each page: what the connection made of it decides the next step, by where
    // the session stands (logging in, awaiting a reply, or between the two).
    void onPageLoaded();
    void judgeLoginPage(const PageNews& news, bool requested);
    void judgeReplyPage(const PageNews& news, bool requested);
    void judgeOtherPage(const PageNews& news, bool requested);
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
    std::optional<portal::Credentials> askForCredentials(const portal::Credentials&) override
    {
        m_news.credentialsAsked = true;
        return std::nullopt;
    }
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
    QTextStream* m_progress;
    CountingBrowser m_browser;
    records::HistoryFile m_history;
    portal::Connection m_connection;
    PageNews m_news;
    qsizetype m_current = 0;
    bool m_loggedIn = false;
    bool m_awaitingReply = false;
    bool m_anyFailed = false;
    bool m_done = false;
    QString m_failure;
};

} // namespace cli
