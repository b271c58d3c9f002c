// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/remote_send.h"

#include "cli/console.h"
#include "cli/exit_codes.h"
#include "instance/line_socket.h"
#include "instance/messages.h"

#include <QEventLoop>

#include <utility>

namespace cli {

RemoteSend::RemoteSend(std::unique_ptr<instance::LineSocket> copy, QStringList numbers,
                       QStringList messages, SendProgress::Output output,
                       std::chrono::milliseconds quiet, QObject* parent)
    : QObject(parent), m_copy(std::move(copy)), m_numbers(numbers), m_messages(std::move(messages)),
      m_progress(std::move(numbers), output)
{
    m_silence.setSingleShot(true);
    m_silence.setInterval(quiet);
    m_silence.callOnTimeout(
        this, [this] { lose(QStringLiteral("the running Quorvalis did not answer in time")); });
    connect(m_copy.get(), &instance::LineSocket::lineArrived, this, &RemoteSend::onLine);
    connect(m_copy.get(), &instance::LineSocket::closed, this, [this] {
        lose(QStringLiteral("the running Quorvalis ended before every number had its outcome"));
    });
    connect(&m_progress, &SendProgress::finished, this, [this](int code) {
        m_silence.stop();
        disconnect(m_copy.get(), nullptr, this, nullptr);
        emit finished(code);
    });
}

RemoteSend::~RemoteSend() = default;

void RemoteSend::start()
{
    m_copy->write(instance::sendRequest(m_numbers, m_messages));
    m_silence.start();
}

void RemoteSend::lose(const QString& why)
{
    // Once every number has its outcome the window closes the connection: nothing is lost.
    if (m_progress.current().isEmpty())
        return;
    m_progress.lost(why, m_accepted);
}

void RemoteSend::onLine(const QJsonObject& line)
{
    using Kind = instance::Answer::Kind;
    m_silence.start();
    const instance::Answer answer = instance::readAnswer(line);
    switch (answer.kind) {
    case Kind::Declined:
        m_silence.stop();
        disconnect(m_copy.get(), nullptr, this, nullptr);
        emit declined();
        return;
    case Kind::Accepted:
        // From here on the window may send any of the numbers, whether this start hears of
        // it or not.
        m_accepted = true;
        return;
    case Kind::Shown:
    case Kind::Inbox:
    case Kind::Places:
    case Kind::Unknown:
        return;
    case Kind::Sending:
        // The window's session is up: from now on every number gets a line.
        if (!m_progress.loggedIn())
            m_progress.loginEnded({portal::LoginOutcome::Kind::Accepted, {}});
        return;
    case Kind::Sent:
        m_progress.sendEnded(answer.report);
        return;
    case Kind::LoginEnded:
        m_accepted = false; // the window's connection cannot go on: nothing more goes
        m_progress.loginEnded(answer.login);
        return;
    case Kind::Failed:
        m_accepted = false; // the window says nothing more goes for this request
        m_progress.failed(answer.reason);
        return;
    }
}

std::optional<int> sendThroughRunningCopy(const QStringList& numbers, const QStringList& messages,
                                          SendProgress::Output output,
                                          std::chrono::milliseconds quiet)
{
    // Started without a display (cron, ssh, a timer), the user's one window is as good.
    QStringList several;
    std::unique_ptr<instance::LineSocket> copy =
        instance::findRunningCopy(instance::kRunningCopyConnectWaitMs, &several);
    if (!several.isEmpty()) {
        complain(QStringLiteral("Quorvalis runs on several displays (%1): set DISPLAY to the one "
                                "that should send; nothing was sent")
                     .arg(several.join(QStringLiteral(", "))));
        return kExitUsage;
    }
    if (!copy)
        return std::nullopt;
    RemoteSend send(std::move(copy), numbers, messages, output, quiet);
    std::optional<int> code;
    QEventLoop loop;
    QObject::connect(&send, &RemoteSend::finished, &loop, [&](int exitCode) {
        code = exitCode;
        loop.quit();
    });
    QObject::connect(&send, &RemoteSend::declined, &loop, &QEventLoop::quit);
    send.start();
    loop.exec();
    if (code && !send.failure().isEmpty())
        complain(send.failure());
    return code;
}

} // namespace cli
