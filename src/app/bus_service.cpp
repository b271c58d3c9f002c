// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/bus_service.h"

#include "core/inbox_watch.h"
#include "core/message_check.h"
#include "core/session.h"
#include "exchange/send_check.h"
#include "portal/connection.h"
#include "portal/outcomes.h"

#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QLoggingCategory>
#include <QTimer>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcBus, "quorvalis.bus", QtWarningMsg)

namespace app {
namespace {

using records::WaitingMessage;

// The words of the signal for a message's state in the waiting list: the journal's own,
// but for one on its way, which the caller hears as "sending" before its outcome.
QString stateWord(WaitingMessage::State state)
{
    return state == WaitingMessage::State::Posted ? QStringLiteral("sending")
                                                  : records::stateName(state);
}

qlonglong secondsOf(const QDateTime& time)
{
    return time.isValid() ? time.toSecsSinceEpoch() : 0;
}

} // namespace

BusService::BusService(core::Session& session, QObject* parent)
    : QObject(parent), m_session(session), m_bus(QDBusConnection::sessionBus()),
      m_connectionState(QStringLiteral("disconnected"))
{
    qDBusRegisterMetaType<QList<QVariantMap>>();
    core::WaitingSender& waiting = session.waitingList();
    connect(&waiting, &core::WaitingSender::changed, this, &BusService::onListChanged);
    connect(&session.dispatcher(), &core::Dispatcher::departed, this, &BusService::onDeparted);
    connect(&session.dispatcher(), &core::Dispatcher::arrived, this, &BusService::onArrived);
    portal::Connection& connection = session.connection();
    connect(&connection, &portal::Connection::loginStarted, this,
            [this] { setConnectionState(QStringLiteral("connecting")); });
    connect(&connection, &portal::Connection::loginEnded, this, &BusService::onLoginEnded);
    connect(&connection, &portal::Connection::ready, this,
            [this] { setConnectionState(QStringLiteral("connected")); });
}

bool BusService::publish()
{
    if (!m_bus.isConnected()) {
        qCInfo(lcBus) << "no session bus";
        return false;
    }
    // The adaptor (a child made by the caller) carries the interface; the object itself
    // exports nothing else.
    if (!m_bus.registerObject(QString::fromLatin1(kBusPath), this,
                              QDBusConnection::ExportAdaptors)) {
        qCWarning(lcBus) << "the object path is taken";
        return false;
    }
    if (!m_bus.registerService(QString::fromLatin1(kBusName))) {
        qCWarning(lcBus) << "the bus name is held by another program";
        m_bus.unregisterObject(QString::fromLatin1(kBusPath));
        return false;
    }
    return true;
}

void BusService::serve(core::InboxWatch* watch)
{
    if (watch) {
        connect(watch, &core::InboxWatch::messagesArrived, this,
                [this](const QList<portal::InboxMessage>& messages) {
                    const qlonglong seen = QDateTime::currentSecsSinceEpoch();
                    // The portal's time where its page shows one, else when the watch saw it.
                    for (const portal::InboxMessage& message : messages)
                        emit MessageArrived(message.sender,
                                            message.when.isValid() ? message.when.toSecsSinceEpoch()
                                                                   : seen,
                                            message.text);
                });
    }
    m_serving = true;
    auto held = std::move(m_held);
    m_held.clear();
    for (auto& [key, call] : held)
        m_bus.send(call.second(call.first));
    announceProperties();
}

int BusService::waitingCount() const
{
    return m_session.waitingList().count();
}

template <typename Result> Result BusService::answerOrHold(Answer answer)
{
    // Every reply is sent from here, at once or when the strip is up.
    const QDBusMessage call = message();
    setDelayedReply(true);
    if (const std::optional<Failure> refused = callerRefused(call)) {
        m_bus.send(failed(call, *refused));
        return {};
    }
    if (m_serving) {
        m_bus.send(answer(call));
        return {};
    }
    const quint64 key = ++m_calls;
    m_held.emplace(key, std::pair{call, std::move(answer)});
    QTimer::singleShot(m_loginWait, this, [this, key] {
        const auto found = m_held.find(key);
        if (found == m_held.end())
            return;
        m_bus.send(failed(found->second.first,
                          {QStringLiteral("NotLoggedIn"),
                           QStringLiteral("nobody logged in to the window in time")}));
        m_held.erase(found);
    });
    return {};
}

QDBusMessage BusService::failed(const QDBusMessage& call, const Failure& failure) const
{
    return call.createErrorReply(QString::fromLatin1(kBusInterface) + QStringLiteral(".Error.") +
                                     failure.name,
                                 failure.text);
}

// The session bus lets only its user in; a bus set up to let others in (a shared
// address, a policy left open) still does not reach the user's messages through us.
std::optional<BusService::Failure> BusService::callerRefused(const QDBusMessage& call) const
{
    const QDBusReply<uint> uid = m_bus.interface()->serviceUid(call.service());
    if (uid.isValid() && uid.value() == ::getuid())
        return std::nullopt;
    return Failure{QStringLiteral("NotYourSession"),
                   QStringLiteral("only programs of the user who runs the window may call it")};
}

QStringList BusService::Send(const QStringList& numbers, const QString& message)
{
    return answerOrHold<QStringList>([this, numbers, message](const QDBusMessage& call) {
        return handOver(call, numbers, message, {});
    });
}

QStringList BusService::SendAt(const QStringList& numbers, const QString& message, qlonglong time)
{
    // A time already past goes now, as the waiting list takes it.
    const QDateTime due = QDateTime::fromSecsSinceEpoch(time);
    return answerOrHold<QStringList>([this, numbers, message, due](const QDBusMessage& call) {
        return handOver(call, numbers, message, due.isValid() ? due : QDateTime());
    });
}

QList<QVariantMap> BusService::Waiting()
{
    return answerOrHold<QList<QVariantMap>>(
        [this](const QDBusMessage& call) { return listWaiting(call); });
}

void BusService::Cancel(const QString& id)
{
    answerOrHold<bool>([this, id](const QDBusMessage& call) { return cancel(call, id); });
}

void BusService::SendNow(const QString& id)
{
    answerOrHold<bool>([this, id](const QDBusMessage& call) { return sendNow(call, id); });
}

QDBusMessage BusService::handOver(const QDBusMessage& call, const QStringList& numbers,
                                  const QString& message, const QDateTime& due)
{
    const portal::Connection& connection = m_session.connection();
    core::WaitingSender& waiting = m_session.waitingList();
    // The request as a whole meets the command line's rules, and each message the one
    // check: nothing is kept of a request with one refusal in it.
    const exchange::CheckedSend request = exchange::checkSend(
        numbers, QStringList(numbers.size(), message), connection.contract().messageLimit);
    QString problem = request.problem;
    for (qsizetype i = 0; problem.isEmpty() && i < request.numbers.size(); ++i) {
        if (const core::MessageCheck checked =
                waiting.check(request.numbers.at(i), request.messages.at(i));
            checked.refusal)
            problem = core::refusalReason(*checked.refusal);
    }
    if (!problem.isEmpty())
        return failed(call, {QStringLiteral("Refused"), problem});
    // A message to go now needs a session (or one on its way); one for later waits for
    // its time in the waiting list whatever the connection does meanwhile.
    if (!due.isValid() && !connection.readyForSend() && !connection.busy())
        return failed(
            call, {QStringLiteral("NotConnected"), QStringLiteral("the window is not connected")});
    const auto origin =
        due.isValid() ? WaitingMessage::Origin::Later : WaitingMessage::Origin::Relayed;
    QStringList ids;
    for (qsizetype i = 0; i < request.numbers.size(); ++i) {
        const core::HandedOver handed =
            waiting.handOver(request.numbers.at(i), request.messages.at(i), due, origin);
        if (handed.failed) {
            // The ones kept already go; the caller hears of them by signal.
            return failed(call, {QStringLiteral("WriteFailed"), handed.failureText});
        }
        ids << handed.id;
    }
    return call.createReply(QVariant(ids));
}

QDBusMessage BusService::listWaiting(const QDBusMessage& call) const
{
    QList<QVariantMap> list;
    for (const auto& [id, item] : m_session.waitingList().items()) {
        list << QVariantMap{
            {QStringLiteral("id"), id},
            {QStringLiteral("number"), item.number},
            {QStringLiteral("message"), item.message},
            {QStringLiteral("due"), secondsOf(item.due)},
            {QStringLiteral("state"), stateWord(item.state)},
            {QStringLiteral("reason"), item.reason},
        };
    }
    return call.createReply(QVariant::fromValue(list));
}

QDBusMessage BusService::cancel(const QDBusMessage& call, const QString& id)
{
    core::WaitingSender& waiting = m_session.waitingList();
    const auto found = waiting.items().find(id);
    if (found == waiting.items().end())
        return failed(call, {QStringLiteral("UnknownId"),
                             QStringLiteral("no message %1 in the waiting list").arg(id)});
    const QString number = found->second.number;
    if (const platform::FileResult failure = waiting.remove(id))
        return failed(call, {QStringLiteral("WriteFailed"), waiting.errorText(*failure)});
    m_told.erase(id);
    emit StateChanged(id, QStringLiteral("cancelled"), number, QString());
    return call.createReply();
}

QDBusMessage BusService::sendNow(const QDBusMessage& call, const QString& id)
{
    core::WaitingSender& waiting = m_session.waitingList();
    if (!waiting.items().contains(id))
        return failed(call, {QStringLiteral("UnknownId"),
                             QStringLiteral("no message %1 in the waiting list").arg(id)});
    if (const platform::FileResult failure = waiting.sendNow(id))
        return failed(call, {QStringLiteral("WriteFailed"), waiting.errorText(*failure)});
    return call.createReply();
}

void BusService::onListChanged()
{
    const auto& items = m_session.waitingList().items();
    for (const auto& [id, item] : items)
        tell(id, stateWord(item.state), item.number, item.reason);
    // One gone without an outcome was taken out (the list's Remove, another copy): told
    // once the step is over, when its outcome, which follows its removal, has had its say.
    for (const auto& [id, told] : m_told) {
        if (items.contains(id))
            continue;
        QTimer::singleShot(0, this, [this, id = id] {
            const auto found = m_told.find(id);
            if (found == m_told.end() || m_session.waitingList().items().contains(id))
                return;
            const QString number = found->second.second;
            m_told.erase(found);
            emit StateChanged(id, QStringLiteral("removed"), number, QString());
        });
    }
    announceProperties();
}

void BusService::onDeparted(const core::Departure& departure)
{
    tell(departure.itemId, QStringLiteral("sending"), departure.number, QString());
}

void BusService::onArrived(const core::Departure& departure, const portal::SendReport& report)
{
    emit StateChanged(departure.itemId, portal::outcomeWord(report.kind), departure.number,
                      report.reason);
    const auto& items = m_session.waitingList().items();
    if (const auto left = items.find(departure.itemId); left != items.end())
        m_told[departure.itemId] = {stateWord(left->second.state), left->second.number};
    else
        m_told.erase(departure.itemId);
}

void BusService::onLoginEnded(const portal::LoginOutcome& outcome)
{
    setConnectionState(outcome.kind == portal::LoginOutcome::Kind::Accepted
                           ? QStringLiteral("connected")
                           : QStringLiteral("disconnected"));
}

void BusService::tell(const QString& id, const QString& state, const QString& number,
                      const QString& reason)
{
    auto& told = m_told[id];
    if (told.first == state)
        return;
    told = {state, number};
    emit StateChanged(id, state, number, reason);
}

void BusService::setConnectionState(const QString& state)
{
    m_connectionState = state;
    announceProperties();
}

// QtDBus tells no property change by itself; scripts that follow the state hear it from
// the standard signal.
void BusService::announceProperties()
{
    if (!m_serving)
        return;
    QVariantMap changed;
    if (const int count = waitingCount(); count != m_toldCount) {
        m_toldCount = count;
        changed.insert(QStringLiteral("WaitingCount"), count);
    }
    if (m_connectionState != m_toldConnectionState) {
        m_toldConnectionState = m_connectionState;
        changed.insert(QStringLiteral("ConnectionState"), m_connectionState);
    }
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(kBusPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    signal << QString::fromLatin1(kBusInterface) << changed << QStringList();
    m_bus.send(signal);
}

} // namespace app
