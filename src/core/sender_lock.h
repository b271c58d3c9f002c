// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_handle.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

namespace core {

// Which running copy of the program sends from the waiting list: one among those running
// (one per display may run). It is the system's own lock on a file beside the journal, and
// the system ends it with the process that holds it, however that process ends (kill -9
// too). So nothing in the file is trusted to tell whether its holder lives: a process id
// may be used again by another copy, and a host name changes or is shared by machines with
// one home folder. The file names its holder only for people, and for earlier versions of
// the program, which judged by it. A copy that does not hold the lock tries again at every
// retry interval and whenever the file's folder changes (a holder that ends in order
// removes the file), and says when it took over.
class SenderLock : public QObject {
    Q_OBJECT
public:
    // `path` is the lock file: the journal's path with ".sender" added.
    explicit SenderLock(QString path,
                        std::chrono::milliseconds retryInterval = std::chrono::seconds(2),
                        QObject* parent = nullptr);
    ~SenderLock() override;

    const QString& path() const { return m_path; }
    // True when this copy holds the lock, now or already. When another copy holds it, keeps
    // trying from here on, and emits taken() once it holds it.
    bool tryTake();
    bool held() const { return m_held; }
    // The holder as the file names it for people ("process 4711 on host"); empty when the
    // file names none.
    QString holder() const;
    // Lets the lock go, so another copy may take it at once, and stops trying; also when
    // this object goes.
    void release();

signals:
    // A later try took the lock that tryTake() found held; once, until it is released.
    void taken();

private:
    bool take();
    void retry();
    void nameHolder();
    void stopTrying();

    QString m_path;
    platform::FileHandle m_file;
    bool m_held = false;
    QTimer m_retry;
    QFileSystemWatcher m_folderWatch;
};

} // namespace core
