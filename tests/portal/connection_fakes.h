#pragma once

#include "portal/browser.h"
#include "portal/connection_view.h"
#include "records/history_sink.h"
#include "records/io_error.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace portal::testing {

// One log shared by the browser and the view, so a test sees the order of everything
// the connection did.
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

// Records every call of the connection; the number and message texts, the login dialog's
// effect and a hook run inside the message box are the test's to set.
class RecordingView : public ConnectionView {
public:
    explicit RecordingView(CallLog& log) : m_log(log) {}

    void openInput() override { m_log << QStringLiteral("unlock"); }
    void closeInput() override { m_log << QStringLiteral("lock"); }
    void closeSend() override { m_log << QStringLiteral("send-button 0"); }
    void startWorkingSign() override { m_log << QStringLiteral("start-timer"); }
    void stopWorkingSign() override { m_log << QStringLiteral("stop-blinking"); }
    void setMailboxAvailable(MailboxKind item, bool enabled) override
    {
        m_log << QStringLiteral("%1 %2").arg(itemName(item)).arg(enabled ? 1 : 0);
    }
    void setStatus(const QString& panel0, const QString& panel1) override
    {
        m_log << panel0 + QStringLiteral(" | ") + panel1;
    }
    void showMessage(const QString& text) override
    {
        m_log << QStringLiteral("message ") + text;
        if (onMessage)
            onMessage();
    }
    // Kept apart from the log, so the calls before and after an error read as they were.
    void showIoError(const QString& text) override
    {
        ioErrors << text;
        if (onIoError)
            onIoError(text);
    }
    std::optional<Credentials> askForCredentials(const Credentials& current) override
    {
        m_log << QStringLiteral("login-dialog");
        if (onLoginDialog)
            return onLoginDialog(current);
        return std::nullopt;
    }
    void loginEnded(const LoginOutcome& outcome) override { logins << outcome; }
    void sendEnded(const SendReport& report) override { sends << report; }
    void readyToSend() override { ++readies; }
    QString number() const override { return numberText; }
    QString message() const override
    {
        ++messageReads;
        return messageText;
    }
    void showMailboxText(const QString& text) override { m_log << QStringLiteral("memo ") + text; }
    QStringList mailboxDisplayLines(const QString& text) const override
    {
        QStringList lines = text.split(QStringLiteral("\r\n"));
        // The empty line after a final break is not counted.
        if (lines.last().isEmpty())
            lines.removeLast();
        if (wrapWidth <= 0)
            return lines;
        QStringList wrapped;
        for (const QString& line : lines) {
            if (line.isEmpty())
                wrapped << line;
            for (qsizetype at = 0; at < line.size(); at += wrapWidth)
                wrapped << line.mid(at, wrapWidth);
        }
        return wrapped;
    }
    void showMailboxLines(const QStringList& lines) override
    {
        memoLines = lines;
        m_log << QStringLiteral("memo-lines %1").arg(lines.size());
    }
    void openMailboxArea() override { m_log << QStringLiteral("open-memo"); }

    QString numberText;
    QString messageText;
    mutable int messageReads = 0;
    std::function<void()> onMessage;
    // What the user confirms in the login dialog; without it the dialog is closed unused.
    std::function<std::optional<Credentials>(const Credentials& current)> onLoginDialog;
    std::function<void(const QString&)> onIoError;
    QStringList ioErrors;
    qsizetype wrapWidth = 0;
    QStringList memoLines;
    // What the connection told of its steps' ends, kept apart from the log of calls.
    QList<LoginOutcome> logins;
    QList<SendReport> sends;
    int readies = 0;

private:
    CallLog& m_log;
};

// Records each history append in the shared log, or fails it with the I/O error the test
// sets.
class RecordingHistory : public records::HistorySink {
public:
    explicit RecordingHistory(CallLog& log) : m_log(log) {}

    void append(const QString& num, const QString& msg, const QString& status) override
    {
        if (historyError)
            throw records::IoError(*historyError);
        m_log << QStringLiteral("history %1|%2|%3").arg(num, msg, status);
    }

    std::optional<int> historyError;

private:
    CallLog& m_log;
};

} // namespace portal::testing
