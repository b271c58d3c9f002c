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
// before it writes. A put carries the item's version, and a copy read before another
// writer's drop or change loses to it. Nothing is rewritten in place: a line cut short by a
// crash or a full disk is never a whole line, and is skipped; a failed write is cut back
// off. When dropped and old lines outweigh the live ones, the journal is written anew
// beside itself and put in its place in one rename.
class WaitingListFile {
public:
    // $XDG_DATA_HOME/Quorvalis/outbox.jsonl (normally ~/.local/share/Quorvalis/).
    static QString defaultPath();

    explicit WaitingListFile(QString path = defaultPath());
    WaitingListFile(const WaitingListFile&) = delete;
    WaitingListFile& operator=(const WaitingListFile&) = delete;

    const QString& path() const { return m_path; }
    // Reads what other writers added since the last look (everything, when the journal
    // was put anew). A missing journal is an empty outbox. The journal and its folder are
    // the user's alone: when others may read, change or enter either, it is refused
    // (FileFault::OpenToOthers, worded by errorText), nothing is read and nothing is held.
    platform::FileResult refresh();
    const std::map<QString, WaitingMessage>& items() const { return m_items; }
    const WaitingMessage* find(const QString& id) const;

    // Writes an item's state, refused as refresh() is. A new item (an empty id) always goes:
    // it gets a fresh id, set in `item`. An item that is in the journal goes only as a change
    // of what the journal holds: when another writer dropped it, or wrote it since the
    // version `item` carries, nothing is written and `lost` (when given) is set; `item` stays
    // as it was, and items() shows what the journal holds. A write that goes sets `item`'s
    // version one higher. Nothing changes in memory when the write fails.
    platform::FileResult put(WaitingMessage& item, bool* lost = nullptr);
    // Ends an item, whoever wrote it last; one that is gone already is no error and writes
    // nothing.
    platform::FileResult drop(const QString& id);

    // The words for a failure of refresh(), put() or drop(), for the window's error box and
    // the command line alike: for a journal or folder open to other users, which one, its
    // mode and the mode it needs; otherwise the I/O error's text.
    QString errorText(const platform::FileError& error) const;

private:
    platform::FileResult refuseOpenToOthers();
    void forget();
    platform::FileResult openJournal(platform::FileHandle::Missing missing);
    platform::FileResult readOn();
    // `line` is made once the other writers' lines are read, under the lock; an empty one
    // writes nothing.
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
    // What the last refusal of a journal or folder open to others said.
    QString m_refusal;
};

} // namespace records
