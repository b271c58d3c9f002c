// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/send_progress.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace instance {
class LineSocket;
}

namespace cli {

// The numbers sent through the window that runs for this user and display: one session at
// the portal, the records in the window's history, its status showing the progress. Each
// outcome comes back from the window and is told as SendProgress tells it, with the same
// lines and exit codes as a send of the command line's own.
class RemoteSend : public QObject {
    Q_OBJECT
public:
    // `quiet` bounds the silence of the window between two steps; each step of its own has
    // the window's RequestTimeout as its deadline.
    // `messages`: each number's, in the order of `numbers`.
    RemoteSend(std::unique_ptr<instance::LineSocket> copy, QStringList numbers,
               QStringList messages, SendProgress::Output output, std::chrono::milliseconds quiet,
               QObject* parent = nullptr);
    ~RemoteSend() override;

    void start();
    const QString& failure() const { return m_progress.failure(); }

signals:
    void finished(int exitCode);
    // The window cannot send now (it is not connected): the command line sends by itself.
    void declined();

private:
    void onLine(const QJsonObject& line);
    void lose(const QString& why);

    std::unique_ptr<instance::LineSocket> m_copy;
    QStringList m_numbers;
    QStringList m_messages;
    SendProgress m_progress;
    QTimer m_silence;
    // The window took the numbers: any not yet told may still go.
    bool m_accepted = false;
};

// Sends through the running window when there is one that takes the numbers; the exit code
// then. Nothing when no window runs or it declined: the caller logs in by itself.
std::optional<int> sendThroughRunningCopy(const QStringList& numbers, const QStringList& messages,
                                          SendProgress::Output output,
                                          std::chrono::milliseconds quiet);

} // namespace cli
