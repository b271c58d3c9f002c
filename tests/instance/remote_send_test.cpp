// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's send through a running copy that stops answering: a copy stands in
// for the window on a real local socket in this process.

#include "cli/remote_send.h"
#include "instance/line_socket.h"
#include "instance/messages.h"
#include "platform/running_copy_place.h"

#include <QDateTime>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A running copy that answers a send's request with these lines, then says nothing more
// (or closes the connection).
class ScriptedCopy {
public:
    ScriptedCopy(QList<QJsonObject> answers, bool closeAfter)
    {
        QLocalServer::removeServer(platform::runningCopySocket());
        m_server.listen(platform::runningCopySocket());
        QObject::connect(&m_server, &QLocalServer::newConnection, [this, answers, closeAfter] {
            QLocalSocket* socket = m_server.nextPendingConnection();
            m_client = std::make_unique<instance::LineSocket>(socket);
            QObject::connect(m_client.get(), &instance::LineSocket::lineArrived,
                             [this, answers, closeAfter](const QJsonObject&) {
                                 for (const QJsonObject& answer : answers)
                                     m_client->write(answer);
                                 if (closeAfter)
                                     m_client->close();
                             });
        });
    }
    bool listening() const { return m_server.isListening(); }

private:
    QLocalServer m_server;
    std::unique_ptr<instance::LineSocket> m_client;
};

portal::SendReport sentReport(const QString& number)
{
    portal::SendReport report;
    report.number = number;
    report.kind = portal::SendReport::Kind::Sent;
    report.time = QDateTime::currentDateTime();
    return report;
}

} // namespace

// A number the copy accepted and whose outcome this start did not hear may still go: it is
// unsure (exit 5), never "not sent", so a script that retries does not send it twice.
TEST(RemoteSend, ANumberAcceptedButNotHeardOfIsUnsure)
{
    const QString one = QStringLiteral("5551234");
    const QString two = QStringLiteral("5559876");
    const QString silent = QStringLiteral("the running Quorvalis did not answer in time");
    const QString ended =
        QStringLiteral("the running Quorvalis ended before every number had its outcome");
    const struct {
        const char* what;
        QList<QJsonObject> answers;
        bool closeAfter;
        int code;
        QString lines;
    } cases[] = {
        {"accepted, then silence",
         {instance::acceptedAnswer()},
         false,
         5,
         "1/2 " + one + " unsure: " + silent + "\n2/2 " + two + " unsure: " + silent + "\n"},
        {"the first sending, then silence",
         {instance::acceptedAnswer(), instance::sendingAnswer(one)},
         false,
         5,
         "1/2 " + one + " unsure: " + silent + "\n2/2 " + two + " unsure: " + silent + "\n"},
        {"the first sent, then the connection ends",
         {instance::acceptedAnswer(), instance::sendingAnswer(one),
          instance::sentAnswer(sentReport(one))},
         true,
         5,
         "1/2 " + one + " ok\n2/2 " + two + " unsure: " + ended + "\n"},
        {"nothing accepted: nothing can have gone",
         {},
         false,
         4,
         "1/2 " + one + " not sent: " + silent + "\n2/2 " + two + " not sent: " + silent + "\n"},
        {"the copy says nothing more goes",
         {instance::acceptedAnswer(), instance::failedAnswer(QStringLiteral("rec.dat: full"))},
         false,
         1,
         "1/2 " + one + " not sent: rec.dat: full\n2/2 " + two + " not sent: rec.dat: full\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedCopy copy(c.answers, c.closeAfter);
        ASSERT_TRUE(copy.listening());
        QString progress;
        QTextStream stream(&progress);
        const std::optional<int> code =
            cli::sendThroughRunningCopy({one, two}, {QStringLiteral("hi"), QStringLiteral("hi")},
                                        {&stream, nullptr}, std::chrono::milliseconds(400));
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, c.code);
        EXPECT_EQ(progress, c.lines);
    }
}
