// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

namespace core {
class InboxWatch;
class Session;
struct Departure;
} // namespace core

namespace portal {
struct LoginOutcome;
struct SendReport;
} // namespace portal

namespace app {

// Where the desktop's programs find the window on the session bus, and the names of the
// errors it answers with (net.dunmere.Quorvalis.Error.Refused, ...).
inline constexpr char kBusName[] = "net.dunmere.Quorvalis";
inline constexpr char kBusPath[] = "/net/dunmere/Quorvalis";
inline constexpr char kBusInterface[] = "net.dunmere.Quorvalis";

// The window's face on the session bus (the interface in dbus/net.dunmere.Quorvalis.xml):
// every message handed over takes the road the strip's Send takes (the one check, the
// waiting list, the one dispatcher), and what becomes of each is told by signal with the
// outcome words the command line prints. Only the user's own session bus carries it, and
// a caller whose user is not this one is refused even where a bus would let it through.
// Calls that come before the strip is up (its login dialog open, as after a start by the
// bus) wait for it, at most for the login wait, and then fail with an error of their own.
class BusService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_PROPERTY(QString ConnectionState READ connectionState)
    Q_PROPERTY(int WaitingCount READ waitingCount)
public:
    // How long a call waits for the log-in: below the 25 s a caller waits by default.
    static constexpr std::chrono::milliseconds kDefaultLoginWait{20000};

    explicit BusService(core::Session& session, QObject* parent = nullptr);

    // Exports the object and takes the name on the session bus; false when there is no
    // session bus or another program holds the name (the window runs without it then).
    bool publish();
    // The strip is up, its log-in asked for or declined: calls waiting are served now, and
    // what `watch` tells (it may be null) is told on.
    void serve(core::InboxWatch* watch);
    void setLoginWait(std::chrono::milliseconds wait) { m_loginWait = wait; }

    QString connectionState() const { return m_connectionState; }
    int waitingCount() const;

public slots:
    // The methods of the interface, called by its adaptor.
    QStringList Send(const QStringList& numbers, const QString& message);
    QStringList SendAt(const QStringList& numbers, const QString& message, qlonglong time);
    QList<QVariantMap> Waiting();
    void Cancel(const QString& id);
    void SendNow(const QString& id);

signals:
    void StateChanged(const QString& id, const QString& state, const QString& number,
                      const QString& reason);
    void MessageArrived(const QString& sender, qlonglong time, const QString& text);

private:
    struct Failure {
        QString name; // after "net.dunmere.Quorvalis.Error."
        QString text;
    };
    using Answer = std::function<QDBusMessage(const QDBusMessage& call)>;

    // Runs `answer` now, or once the strip is up; the call's own reply either way.
    template <typename Result> Result answerOrHold(Answer answer);
    QDBusMessage failed(const QDBusMessage& call, const Failure& failure) const;
    std::optional<Failure> callerRefused(const QDBusMessage& call) const;

    QDBusMessage handOver(const QDBusMessage& call, const QStringList& numbers,
                          const QString& message, const QDateTime& due);
    QDBusMessage listWaiting(const QDBusMessage& call) const;
    QDBusMessage cancel(const QDBusMessage& call, const QString& id);
    QDBusMessage sendNow(const QDBusMessage& call, const QString& id);

    void onListChanged();
    void onDeparted(const core::Departure& departure);
    void onArrived(const core::Departure& departure, const portal::SendReport& report);
    void onLoginEnded(const portal::LoginOutcome& outcome);
    void tell(const QString& id, const QString& state, const QString& number,
              const QString& reason);
    void setConnectionState(const QString& state);
    void announceProperties();

    core::Session& m_session;
    QDBusConnection m_bus;
    std::chrono::milliseconds m_loginWait = kDefaultLoginWait;
    bool m_serving = false;
    // Calls waiting for the strip, by the order they came in.
    std::map<quint64, std::pair<QDBusMessage, Answer>> m_held;
    quint64 m_calls = 0;
    // The state last told of each message in the waiting list, with its number.
    std::map<QString, std::pair<QString, QString>> m_told;
    QString m_connectionState;
    int m_toldCount = -1;
    QString m_toldConnectionState;
};

} // namespace app
