// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/browser.h"
#include "portal/connection.h"
#include "portal/outcomes.h"
#include "records/history_sink.h"
#include "records/io_error.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace portal::testing {

// One log shared by the browser, the history and the recorder, so a test reads the order
// of everything the connection did.
using CallLog = QStringList;

inline QString itemName(MailboxKind item)
{
    return item == MailboxKind::Inbox ? QStringLiteral("inbox") : QStringLiteral("outbox");
}

// A browser whose next page the test sets; complete() announces it as a real load would.
class ScriptedBrowser : public Browser {
public:
    explicit ScriptedBrowser(CallLog& log) : m_log(log) {}

    void post(const QString& url, const QByteArray& body) override
    {
        m_log << QStringLiteral("post ") + url + QLatin1Char(' ') + QString::fromLatin1(body);
    }
    // Logged apart from post: whether a message can reach the portal twice is in the word.
    void postOnce(const QString& url, const QByteArray& body) override
    {
        m_log << QStringLiteral("post-once ") + url + QLatin1Char(' ') + QString::fromLatin1(body);
    }
    void load(const QString& url) override { m_log << QStringLiteral("load ") + url; }
    void stop() override { m_log << QStringLiteral("stop"); }
    QString pageText() const override { return text; }
    QString locationUrl() const override { return location; }
    PageLoad lastLoad() const override { return loaded; }
    QString mainParagraph() const override { return paragraph; }

    void complete(const QString& pageText, const QString& pageLocation = QString(),
                  const QString& mainParagraph = QString())
    {
        text = pageText;
        location = pageLocation;
        loaded = {};
        paragraph = mainParagraph;
        emit documentComplete();
    }
    // A load that failed, with the error page's text.
    void fail(const PageLoad& load, const QString& errorPageText = QStringLiteral("error page"))
    {
        text = errorPageText;
        loaded = load;
        paragraph.clear();
        emit documentComplete();
        loaded = {};
    }

    QString text;
    QString location;
    PageLoad loaded;
    QString paragraph;

private:
    CallLog& m_log;
};

// Records each history append in the shared log and keeps it, or fails it with the I/O
// error the test sets. Its twins are the kept records "ok" or "unsure" of the very number
// and message; a test may plant records, keep no history at all, or fail the reading.
class RecordingHistory : public records::HistorySink {
public:
    struct Record {
        QString number;
        QString message;
        QString status;
    };

    explicit RecordingHistory(CallLog& log) : m_log(log) {}

    void append(const QString& num, const QString& msg, const QString& status) override
    {
        if (historyError)
            throw records::IoError(*historyError);
        m_log << QStringLiteral("history %1|%2|%3").arg(num, msg, status);
        records << Record{num, msg, status};
    }

    std::optional<int> sentTwins(const QString& num, const QString& msg) override
    {
        if (readError)
            throw records::IoError(*readError);
        if (!kept)
            return std::nullopt;
        int twins = 0;
        for (const Record& record : records) {
            if (record.number == num && record.message == msg &&
                (record.status == QLatin1String("ok") || record.status == QLatin1String("unsure")))
                ++twins;
        }
        return twins;
    }

    std::optional<int> historyError;
    std::optional<int> readError;
    bool kept = true;
    QList<Record> records;

private:
    CallLog& m_log;
};

inline QString readinessName(Readiness why)
{
    switch (why) {
    case Readiness::LoggedIn:
        return QStringLiteral("logged-in");
    case Readiness::AfterSend:
        return QStringLiteral("after-send");
    case Readiness::AfterMailbox:
        return QStringLiteral("after-mailbox");
    case Readiness::MailboxTimedOut:
        return QStringLiteral("mailbox-timed-out");
    case Readiness::AfterLook:
        return QStringLiteral("after-look");
    }
    return QStringLiteral("?");
}

inline QString recordName(SendReport::Record record)
{
    switch (record) {
    case SendReport::Record::Written:
        return QStringLiteral("written");
    case SendReport::Record::None:
        return QStringLiteral("none");
    case SendReport::Record::Failed:
        return QStringLiteral("failed");
    }
    return QStringLiteral("?");
}

inline QString loginPlaceName(LoginOutcome::At at)
{
    switch (at) {
    case LoginOutcome::At::LogIn:
        return QStringLiteral("log-in");
    case LoginOutcome::At::MissingCredentials:
        return QStringLiteral("missing-credentials");
    case LoginOutcome::At::SendForm:
        return QStringLiteral("send-form");
    }
    return QStringLiteral("?");
}

// Listens to every signal of a connection and logs one line per signal, named after it,
// into the shared log; the values come with it, kept apart for a closer look. onSignal runs
// inside the slot, after the line is logged, as a listener that answers at once would.
class ConnectionRecorder {
public:
    ConnectionRecorder(Connection& connection, CallLog& log) : m_log(log)
    {
        QObject::connect(
            &connection, &Connection::credentialsWanted, [this](const Credentials& current) {
                wanted << current;
                told(
                    QStringLiteral("credentialsWanted %1:%2").arg(current.email, current.password));
            });
        QObject::connect(&connection, &Connection::loginStarted, [this](LoginStart how) {
            told(QStringLiteral("loginStarted ") + (how == LoginStart::ProgramStart
                                                        ? QStringLiteral("program-start")
                                                        : QStringLiteral("connect")));
        });
        QObject::connect(&connection, &Connection::loginRetried,
                         [this] { told(QStringLiteral("loginRetried")); });
        QObject::connect(&connection, &Connection::loginEnded, [this](const LoginOutcome& o) {
            logins << o;
            told(QStringLiteral("loginEnded %1 at %2")
                     .arg(outcomeWord(o.kind), loginPlaceName(o.at)));
        });
        QObject::connect(&connection, &Connection::sendStarted, [this](SendId id) {
            told(QStringLiteral("sendStarted %1").arg(static_cast<quint64>(id)));
        });
        QObject::connect(&connection, &Connection::settling, [this](SendId id) {
            told(QStringLiteral("settling %1").arg(static_cast<quint64>(id)));
        });
        QObject::connect(&connection, &Connection::sendEnded, [this](const SendReport& r) {
            sends << r;
            told(QStringLiteral("sendEnded %1 %2 record %3")
                     .arg(static_cast<quint64>(r.id))
                     .arg(outcomeWord(r.kind), recordName(r.record)));
        });
        QObject::connect(&connection, &Connection::mailboxArrived,
                         [this](MailboxKind kind, const QString& pageText) {
                             mailboxTexts << pageText;
                             told(QStringLiteral("mailboxArrived ") + itemName(kind));
                         });
        QObject::connect(&connection, &Connection::ready, [this](Readiness why) {
            told(QStringLiteral("ready ") + readinessName(why));
        });
    }

    QList<Credentials> wanted;
    QList<LoginOutcome> logins;
    QList<SendReport> sends;
    QStringList mailboxTexts;
    std::function<void(const QString& line)> onSignal;

private:
    void told(const QString& line)
    {
        m_log << line;
        if (onSignal)
            onSignal(line);
    }

    CallLog& m_log;
};

} // namespace portal::testing
