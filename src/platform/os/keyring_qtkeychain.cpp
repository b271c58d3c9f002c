// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keyring.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace platform {
namespace {

const QString kService = QStringLiteral("Quorvalis");

struct JobEnd {
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

// Starts a job and waits for its end or the deadline. The job deletes itself once it has
// finished, also when the wait gave up on it first: its answer then reaches no one.
JobEnd run(QKeychain::Job* job)
{
    JobEnd end;
    QEventLoop loop;
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&end, &loop](QKeychain::Job* done) {
        end.finished = true;
        end.error = done->error();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
            end.text = read->textData();
        loop.quit();
    });
    QTimer::singleShot(kKeyringDeadlineMs, &loop, &QEventLoop::quit);
    job->start();
    // A job may end within start() when there is no keyring at all.
    if (!end.finished)
        loop.exec();
    return end;
}

KeyringAnswer answerOf(const JobEnd& end)
{
    if (!end.finished)
        return KeyringAnswer::Unavailable;
    switch (end.error) {
    case QKeychain::NoError:
        return KeyringAnswer::Done;
    case QKeychain::EntryNotFound:
        return KeyringAnswer::NotFound;
    default:
        return KeyringAnswer::Unavailable;
    }
}

} // namespace

bool keyringIsRunning()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    for (const char* name : {"org.freedesktop.secrets", "org.kde.kwalletd6", "org.kde.kwalletd5"})
        if (bus.interface()->isServiceRegistered(QString::fromLatin1(name)).value())
            return true;
    return false;
}

KeyringRead readKeyringPassword(const QString& account)
{
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(account);
    JobEnd end = run(job);
    KeyringRead read{answerOf(end), {}};
    if (read.answer == KeyringAnswer::Done)
        read.password = std::move(end.text);
    return read;
}

KeyringAnswer writeKeyringPassword(const QString& account, const QString& password)
{
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(account);
    job->setTextData(password);
    return answerOf(run(job));
}

KeyringAnswer deleteKeyringPassword(const QString& account)
{
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(account);
    return answerOf(run(job));
}

} // namespace platform
