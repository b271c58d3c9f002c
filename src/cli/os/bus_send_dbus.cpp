// SPDX-License-Identifier: GPL-3.0-or-later
// The window's service on the session bus, as the command line's way to it where its socket
// is out of reach. The names are the window's own (src/app/bus_service.h), repeated here as
// any caller of the service repeats them.
#include "cli/bus_send.h"

#include "cli/console.h"
#include "portal/outcomes.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>

#include <map>

Q_LOGGING_CATEGORY(lcBusSend, "quorvalis.cli.bus", QtWarningMsg)

namespace cli {
namespace {

const QString kName = QStringLiteral("net.dunmere.Quorvalis");
const QString kPath = QStringLiteral("/net/dunmere/Quorvalis");
const QString kInterface = QStringLiteral("net.dunmere.Quorvalis");

std::optional<portal::SendReport::Kind> outcomeOf(const QString& state)
{
    using Kind = portal::SendReport::Kind;
    for (const Kind kind : {Kind::Sent, Kind::Refused, Kind::Failed, Kind::Unsure, Kind::NotSent}) {
        if (state == portal::outcomeWord(kind))
            return kind;
    }
    return std::nullopt;
}

QDBusMessage callOf(const QString& method, const QList<QVariant>& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kName, kPath, kInterface, method);
    call.setArguments(arguments);
    // The window that answered the name check, or none: never one started for this call.
    call.setAutoStartService(false);
    return call;
}

} // namespace

// Follows the window's StateChanged signals for the ids it gave, telling each number's
// outcome in the numbers' order as SendProgress tells it.
class BusSend : public QObject {
    Q_OBJECT
public:
    BusSend(QDBusConnection bus, QStringList numbers, QStringList messages,
            SendProgress::Output output, std::chrono::milliseconds quiet)
        : m_bus(bus), m_numbers(numbers), m_messages(std::move(messages)),
          m_progress(std::move(numbers), output),
          m_watcher(kName, bus, QDBusServiceWatcher::WatchForUnregistration)
    {
        m_silence.setSingleShot(true);
        m_silence.setInterval(quiet);
        m_silence.callOnTimeout(
            this, [this] { lose(QStringLiteral("the running Quorvalis did not answer in time")); });
        connect(&m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
            lose(QStringLiteral("the running Quorvalis ended before every number had its "
                                "outcome"));
        });
        connect(&m_progress, &SendProgress::finished, this, [this](int code) {
            m_silence.stop();
            m_bus.disconnect(kName, kPath, kInterface, QStringLiteral("StateChanged"), this,
                             SLOT(onStateChanged(QString, QString, QString, QString)));
            emit finished(code);
        });
    }

    const QString& failure() const { return m_progress.failure(); }

    // Hands the numbers over; a refusal is told at once and ends the send.
    void start()
    {
        // Listening first: the first signal may come before the call's answer.
        m_bus.connect(kName, kPath, kInterface, QStringLiteral("StateChanged"), this,
                      SLOT(onStateChanged(QString, QString, QString, QString)));
        // One message for every number is one call, kept whole or refused whole; numbers
        // with messages of their own go one call each, and a refusal takes back the ones
        // handed before it.
        const bool oneMessage = m_messages.count(m_messages.value(0)) == m_messages.size();
        const qsizetype calls = oneMessage ? 1 : m_numbers.size();
        for (qsizetype i = 0; i < calls; ++i) {
            const QStringList numbers = oneMessage ? m_numbers : QStringList{m_numbers[i]};
            const QDBusMessage answer =
                m_bus.call(callOf(QStringLiteral("Send"), {numbers, m_messages.value(i)}),
                           QDBus::Block, static_cast<int>(m_silence.interval()));
            const QStringList ids = answer.arguments().value(0).toStringList();
            if (answer.type() != QDBusMessage::ReplyMessage || ids.size() != numbers.size()) {
                for (const QString& id : std::as_const(m_ids))
                    m_bus.call(callOf(QStringLiteral("Cancel"), {id}));
                qCInfo(lcBusSend) << "the window did not take the numbers:" << answer.errorName();
                m_progress.failed(answer.errorMessage().isEmpty()
                                      ? QStringLiteral("the running Quorvalis did not take them")
                                      : answer.errorMessage());
                return;
            }
            m_ids << ids;
        }
        m_silence.start();
        QTimer::singleShot(0, this, &BusSend::tellHeard);
    }

signals:
    void finished(int exitCode);

private slots:
    void onStateChanged(const QString& id, const QString& state, const QString&,
                        const QString& reason)
    {
        m_silence.start();
        m_heard[id].push_back({state, reason});
        if (!m_ids.isEmpty())
            tellHeard();
    }

private:
    struct Heard {
        QString state;
        QString reason;
    };

    // What was heard of the current number, and of the next ones as each has its outcome.
    void tellHeard()
    {
        while (!m_progress.isDone()) {
            const qsizetype index = m_progress.currentIndex();
            if (index >= m_ids.size())
                return;
            auto& heard = m_heard[m_ids[index]];
            if (heard.empty())
                return;
            const Heard next = heard.front();
            heard.erase(heard.begin());
            tellOne(index, next);
        }
    }

    void tellOne(qsizetype index, const Heard& heard)
    {
        using Kind = portal::SendReport::Kind;
        if (heard.state == QLatin1String("sending") && !m_progress.loggedIn()) {
            m_progress.loginEnded({portal::LoginOutcome::Kind::Accepted, {}});
            return;
        }
        const std::optional<Kind> outcome = outcomeOf(heard.state);
        if (outcome == Kind::NotSent) {
            // The window keeps it, and the ones after it, and sends them when it can.
            m_progress.leftWaiting(m_ids.mid(index), heard.reason);
            return;
        }
        const bool takenOut =
            heard.state == QLatin1String("cancelled") || heard.state == QLatin1String("removed");
        if (!outcome && !takenOut)
            return; // waiting, due, held: it has not gone yet
        if (!m_progress.loggedIn())
            m_progress.loginEnded({portal::LoginOutcome::Kind::Accepted, {}});
        portal::SendReport report;
        report.number = m_numbers[index];
        report.message = m_messages.value(index);
        report.kind = outcome.value_or(Kind::NotSent);
        report.reason =
            takenOut ? QStringLiteral("taken out of the waiting list in the window") : heard.reason;
        report.time = QDateTime::currentDateTime();
        report.record = portal::SendReport::Record::None; // the window's history holds it
        m_progress.sendEnded(report);
    }

    void lose(const QString& why)
    {
        if (!m_progress.isDone())
            m_progress.lost(why, true);
    }

    QDBusConnection m_bus;
    QStringList m_numbers;
    QStringList m_messages;
    SendProgress m_progress;
    QDBusServiceWatcher m_watcher;
    QTimer m_silence;
    QStringList m_ids;
    std::map<QString, std::vector<Heard>> m_heard;
};

std::optional<int> sendThroughSessionBus(const QStringList& numbers, const QStringList& messages,
                                         SendProgress::Output output,
                                         std::chrono::milliseconds quiet)
{
    // A bus the session has, never one launched for this start (from cron there is none).
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus"))))
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return std::nullopt;
    // Asked of the bus itself: a name only activation could bring is not there.
    const QDBusReply<bool> there = bus.interface()->isServiceRegistered(kName);
    if (!there.isValid() || !there.value())
        return std::nullopt;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kName, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kInterface << QStringLiteral("ConnectionState");
    get.setAutoStartService(false);
    const QDBusMessage state = bus.call(get, QDBus::Block, static_cast<int>(quiet.count()));
    // A window not connected would only keep them waiting: the command line sends itself.
    if (qvariant_cast<QDBusVariant>(state.arguments().value(0)).variant().toString() !=
        QLatin1String("connected"))
        return std::nullopt;

    BusSend send(bus, numbers, messages, output, quiet);
    std::optional<int> code;
    QEventLoop loop;
    QObject::connect(&send, &BusSend::finished, &loop, [&](int exitCode) {
        code = exitCode;
        loop.quit();
    });
    send.start();
    if (!code)
        loop.exec();
    if (code && !send.failure().isEmpty())
        complain(send.failure());
    return code;
}

} // namespace cli

#include "bus_send_dbus.moc"
