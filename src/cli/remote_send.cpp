#include "cli/remote_send.h"

#include "cli/console.h"
#include "instance/line_socket.h"
#include "instance/messages.h"

#include <QEventLoop>

#include <utility>

namespace cli {
namespace {

// A running window answers at once from its event loop.
constexpr int kConnectWaitMs = 2000;

} // namespace

RemoteSend::RemoteSend(std::unique_ptr<instance::LineSocket> copy, QStringList numbers,
                       QString message, SendProgress::Output output,
                       std::chrono::milliseconds quiet, QObject* parent)
    : QObject(parent), m_copy(std::move(copy)), m_numbers(numbers), m_message(std::move(message)),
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
    m_copy->write(instance::sendRequest(m_numbers, m_message));
    m_silence.start();
}

void RemoteSend::lose(const QString& why)
{
    // Once every number has its outcome the window closes the connection: nothing is lost.
    if (m_progress.current().isEmpty())
        return;
    m_progress.lost(why, m_inFlight);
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
    case Kind::Shown:
    case Kind::Inbox:
    case Kind::Unknown:
        return;
    case Kind::Sending:
        // The window's session is up: from now on every number gets a line.
        if (!m_progress.loggedIn())
            m_progress.loginEnded({portal::LoginOutcome::Kind::Accepted, {}});
        m_inFlight = true;
        return;
    case Kind::Sent:
        m_inFlight = false;
        m_progress.sendEnded(answer.report);
        return;
    case Kind::LoginEnded:
        m_inFlight = false;
        m_progress.loginEnded(answer.login);
        return;
    case Kind::Failed:
        m_inFlight = false;
        m_progress.failed(answer.reason);
        return;
    }
}

std::optional<int> sendThroughRunningCopy(const QStringList& numbers, const QString& message,
                                          SendProgress::Output output,
                                          std::chrono::milliseconds quiet)
{
    std::unique_ptr<instance::LineSocket> copy = instance::connectToRunningCopy(kConnectWaitMs);
    if (!copy)
        return std::nullopt;
    RemoteSend send(std::move(copy), numbers, message, output, quiet);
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
