#pragma once

#include "cli/send_progress.h"
#include "portal/browser.h"
#include "portal/connection.h"
#include "portal/connection_view.h"
#include "portal/outcomes.h"
#include "records/history_file.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>

namespace cli {

// One log-in and one message to several numbers, in turn, through the same connection as
// the window and with the same history records. It is driven by the connection's outcomes
// alone and tells each number's as SendProgress does. finished() gives the exit code once
// every number has its outcome, or once nothing more can be sent (the numbers left are
// then named "not sent" and failure() says why).
class SendSession : public QObject, private portal::ConnectionView {
    Q_OBJECT
public:
    using Output = SendProgress::Output;

    SendSession(portal::Browser& browser, QStringList numbers, QString message,
                QString portalDomain, Output output, QObject* parent = nullptr);

    // How long each step may wait for the portal.
    void setRequestTimeout(std::chrono::milliseconds timeout);
    void start(portal::Credentials credentials);
    // Why the session ended before every number had its outcome; empty otherwise.
    const QString& failure() const { return m_progress.failure(); }

signals:
    void finished(int exitCode);

private:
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
    QString number() const override { return m_progress.current(); }
    QString message() const override { return m_message; }
    void openMailboxArea() override {}
    void showMailboxText(const QString&) override {}
    void showMailboxLines(const QStringList&) override {}
    QStringList mailboxDisplayLines(const QString&) const override { return {}; }

    QString m_message;
    SendProgress m_progress;
    records::HistoryFile m_history;
    portal::Connection m_connection;
    bool m_awaitingOutcome = false;
};

} // namespace cli
