#pragma once

#include "portal/browser.h"
#include "portal/connection.h"
#include "portal/connection_view.h"
#include "portal/outcomes.h"
#include "records/history_file.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <chrono>

namespace cli {

// One log-in and one message to several numbers, in turn, through the same connection as
// the window and with the same history records. It is driven by the connection's outcomes
// alone and tells each number's as a progress line ("2/3 5551234 refused: <reason>") and,
// for scripts, as one JSON object a line. finished() gives the exit code once every number
// has its outcome, or once nothing more can be sent (the numbers left are then named
// "not sent" and failure() says why).
class SendSession : public QObject, private portal::ConnectionView {
    Q_OBJECT
public:
    struct Output {
        QTextStream* progress = nullptr; // progress lines; none when null
        QTextStream* json = nullptr;     // JSON lines; none when null
    };

    SendSession(portal::Browser& browser, QStringList numbers, QString message,
                QString portalDomain, Output output, QObject* parent = nullptr);

    // How long each step may wait for the portal.
    void setRequestTimeout(std::chrono::milliseconds timeout);
    void start(portal::Credentials credentials);
    // Why the session ended before every number had its outcome; empty otherwise.
    const QString& failure() const { return m_failure; }

signals:
    void finished(int exitCode);

private:
    void sendCurrent();
    void tell(const QString& outcome, const QString& reason, const QDateTime& time);
    void finish(int exitCode, const QString& why = {});
    int exitCode() const;

    // The outcomes that drive the session.
    void loginEnded(const portal::LoginOutcome& outcome) override;
    void sendEnded(const portal::SendReport& report) override;
    void readyToSend() override;
    void showIoError(const QString& text) override;

    // What a window would show: nobody looks.
    void openInput() override {}
    void closeInput() override {}
    void closeSend() override {}
    void startWorkingSign() override {}
    void stopWorkingSign() override {}
    void setMailboxAvailable(portal::MailboxKind, bool) override {}
    void setStatus(const QString&, const QString&) override {}
    void showMessage(const QString&) override {}
    // Nobody to ask: the credentials given are the only ones.
    std::optional<portal::Credentials> askForCredentials(const portal::Credentials&) override
    {
        return std::nullopt;
    }
    QString number() const override;
    QString message() const override { return m_message; }
    void openMailboxArea() override {}
    void showMailboxText(const QString&) override {}
    void showMailboxLines(const QStringList&) override {}
    QStringList mailboxDisplayLines(const QString&) const override { return {}; }

    QStringList m_numbers;
    QString m_message;
    Output m_output;
    records::HistoryFile m_history;
    portal::Connection m_connection;
    qsizetype m_current = 0;
    bool m_loggedIn = false;
    bool m_awaitingOutcome = false;
    bool m_anyFailed = false;
    bool m_anyUnsure = false;
    bool m_done = false;
    QString m_failure;
};

} // namespace cli
