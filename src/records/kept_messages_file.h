// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_handle.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace records {

// One message that came, as the program read it from the portal's inbox.
struct KeptMessage {
    QString sender;
    // The portal's time of it, else the time the program first saw it (read back in UTC).
    QDateTime time;
    // The time as the page showed it; empty when it showed none.
    QString shownTime;
    QString text;
    // When the program first saw it.
    QDateTime seen;

    bool operator==(const KeptMessage&) const = default;
};

// The messages read from the inbox, kept in the user's data folder so that they outlive
// the portal's page: JSON lines, only ever appended, each reaching the disk before the
// append counts, under a lock every copy of the program takes. A line cut short (a kill
// while writing, a full disk) is never read, and a failed append is cut back off. The file
// and its folder are the user's alone (0600 in 0700): when others may read, change or
// enter either, nothing is read or written.
class KeptMessagesFile {
public:
    // $XDG_DATA_HOME/Quorvalis/received.jsonl (normally ~/.local/share/Quorvalis/).
    static QString defaultPath();

    explicit KeptMessagesFile(QString path = defaultPath());

    const QString& path() const { return m_path; }

    // Every message kept, oldest first. A missing file keeps none.
    platform::FileResult read(QList<KeptMessage>& messages) const;
    // Adds the messages at the end, in their order.
    platform::FileResult append(const QList<KeptMessage>& messages) const;

    // The words for a failure: for a file or folder open to others, which, its mode and the
    // mode it needs; otherwise the I/O error's text.
    QString errorText(const platform::FileError& error) const;

private:
    platform::FileResult refuseOpenToOthers() const;

    QString m_path;
    mutable QString m_refusal;
};

} // namespace records
