// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_handle.h"
#include "records/waiting_message.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace records {

// The waiting outbox on disk: a journal of JSON lines, one item's whole state a line
// ("put", the last one of an id wins) or its end ("drop"). A line is appended, and reaches
// the disk, under a lock that every copy of the program takes (a file beside the journal),
// so a window and the command line write it side by side and each reads the other's lines
// before it writes. Nothing is rewritten in place: a line cut short by a crash or a full
// disk is never a whole line, and is skipped; a failed write is cut back off. When dropped
// and old lines outweigh the live ones, the journal is written anew beside itself and put
// in its place in one rename.
class WaitingListFile {
public:
    // $XDG_DATA_HOME/Quorvalis/outbox.jsonl (normally ~/.local/share/Quorvalis/).
    static QString defaultPath();

    explicit WaitingListFile(QString path = defaultPath());
    WaitingListFile(const WaitingListFile&) = delete;
    WaitingListFile& operator=(const WaitingListFile&) = delete;

    const QString& path() const { return m_path; }
    // Reads what other writers added since the last look (everything, when the journal
    // was put anew). A missing journal is an empty outbox.
    platform::FileResult refresh();
    const std::map<QString, WaitingMessage>& items() const { return m_items; }
    const WaitingMessage* find(const QString& id) const;

    // Writes an item's state (a new item: give it an empty id, and it gets a fresh one, set
    // in `item`). Nothing changes in memory when the write fails.
    platform::FileResult put(WaitingMessage& item);
    platform::FileResult drop(const QString& id);

private:
    platform::FileResult openJournal(platform::FileHandle::Missing missing);
    platform::FileResult readOn();
    // `line` is made once the other writers' lines are read, under the lock.
    platform::FileResult append(const std::function<QByteArray()>& line);
    void apply(const QByteArray& line);
    platform::FileResult compact();
    QString freshId() const;

    QString m_path;
    std::map<QString, WaitingMessage> m_items;
    // The journal as last opened, and how far it has been read: lines read and bytes.
    platform::FileHandle m_journal;
    std::int64_t m_offset = 0;
    std::int64_t m_lines = 0;
};

} // namespace records
