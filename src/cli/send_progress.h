// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/outcomes.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace cli {

// What the command line tells of a send to several numbers, in turn, whoever sends them: a
// connection of its own (SendSession) or the running window (RemoteSend). It is fed the
// outcomes, one number after the other, and tells each as a progress line
// ("2/3 5551234 refused: <reason>") and, for scripts, as one JSON object a line.
// finished() gives the exit code once every number has its outcome, or once nothing more
// can be sent (the numbers left are then named "not sent", with failure()'s reason when no
// log-in went through, and failure() says why).
class SendProgress : public QObject {
    Q_OBJECT
public:
    struct Output {
        QTextStream* progress = nullptr; // progress lines; none when null
        QTextStream* json = nullptr;     // JSON lines; none when null
    };

    SendProgress(QStringList numbers, Output output, QObject* parent = nullptr);

    // The number whose outcome comes next; empty once every number has one.
    QString current() const;
    // Its place among the numbers, from 0.
    qsizetype currentIndex() const { return m_current; }
    bool loggedIn() const { return m_loggedIn; }
    bool isDone() const { return m_done; }
    // Why the send ended before every number had its outcome; empty otherwise.
    const QString& failure() const { return m_failure; }

    // The log-in ended: accepted, or the send cannot go on.
    void loginEnded(const portal::LoginOutcome& outcome);
    // The current number's outcome. The last one ends the send once the step that records
    // it is over, so a record that then cannot be written still counts.
    void sendEnded(const portal::SendReport& report);
    // Nothing more can be sent (`why`): a record could not be written, say.
    void failed(const QString& why);
    // Whoever sent them is gone before telling every outcome. `mayHaveGone`: the numbers
    // not yet told were taken to be sent (a running copy accepted them), so any of them may
    // still go: each is unsure, never "not sent", and the exit says unsure.
    void lost(const QString& why, bool mayHaveGone);
    // The numbers not yet told were left in the waiting list (as `ids`, in the numbers'
    // order) for another copy to send (`why`): each is told "waiting", with its id, and the
    // exit says so.
    void leftWaiting(const QStringList& ids, const QString& why);

signals:
    void finished(int exitCode);

private:
    void tell(const QString& outcome, const QString& reason, const QDateTime& time,
              const QString& id = {});
    void finish(int exitCode, const QString& why = {});
    int exitCode() const;

    QStringList m_numbers;
    Output m_output;
    qsizetype m_current = 0;
    bool m_loggedIn = false;
    bool m_anyFailed = false;
    bool m_anyUnsure = false;
    bool m_done = false;
    QString m_failure;
};

} // namespace cli
