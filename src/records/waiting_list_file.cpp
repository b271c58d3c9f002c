// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/waiting_list_file.h"

#include "platform/data_folder.h"
#include "platform/private_files.h"
#include "records/io_error.h"
#include "records/json_lines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRandomGenerator>

#include <cstdio>
#include <utility>

namespace records {
namespace {

using platform::FileError;
using platform::FileFault;
using platform::FileHandle;
using platform::FileResult;

// Dropped and replaced lines the journal may carry before it is written anew.
constexpr std::int64_t kSlack = 256;

std::optional<WaitingMessage::State> stateOf(const QString& name)
{
    using State = WaitingMessage::State;
    for (const State state :
         {State::Due, State::Waiting, State::Held, State::Posted, State::Unsure})
        if (stateName(state) == name)
            return state;
    return std::nullopt;
}

// An origin this version does not know (written by a later one) reads as Send later's: the
// message goes at its time, and its outcome is told in the waiting list.
WaitingMessage::Origin originOf(const QString& name)
{
    using Origin = WaitingMessage::Origin;
    for (const Origin origin : {Origin::Strip, Origin::Relayed, Origin::CommandLine})
        if (originName(origin) == name)
            return origin;
    return Origin::Later;
}

QByteArray putLine(const WaitingMessage& item)
{
    QJsonObject line{
        {QStringLiteral("op"), QStringLiteral("put")},
        {QStringLiteral("id"), item.id},
        {QStringLiteral("v"), item.version},
        {QStringLiteral("number"), item.number},
        {QStringLiteral("message"), item.message},
        {QStringLiteral("due"), lineTimeText(item.due)},
        {QStringLiteral("state"), stateName(item.state)},
        {QStringLiteral("origin"), originName(item.origin)},
        {QStringLiteral("reason"), item.reason},
        {QStringLiteral("since"), lineTimeText(item.since)},
        {QStringLiteral("next"), lineTimeText(item.next)},
        {QStringLiteral("tries"), item.tries},
        {QStringLiteral("created"), lineTimeText(item.created)},
    };
    if (item.twinsBefore)
        line.insert(QStringLiteral("twins"), *item.twinsBefore);
    return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray dropLine(const QString& id)
{
    const QJsonObject line{{QStringLiteral("op"), QStringLiteral("drop")},
                           {QStringLiteral("id"), id}};
    return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
}

// The journal or its folder open to others, worded by how far: changing it is worse than
// reading it, which is worse than only entering a folder.
QString openToOthersText(const QString& path, int permissions, int needed)
{
    const QString mode = QStringLiteral("%1").arg(permissions, 4, 8, QLatin1Char('0'));
    const QString wanted = QStringLiteral("%1").arg(needed, 4, 8, QLatin1Char('0'));
    const char* text =
        (permissions & 022) != 0
            ? QT_TRANSLATE_NOOP("records::WaitingListFile",
                                "%1 can be changed by other users (mode %2), so the waiting "
                                "list is not used; make it %3")
        : (permissions & 044) != 0
            ? QT_TRANSLATE_NOOP("records::WaitingListFile",
                                "%1 can be read by other users (mode %2), so the waiting list "
                                "is not used; make it %3")
            : QT_TRANSLATE_NOOP("records::WaitingListFile",
                                "%1 is open to other users (mode %2), so the waiting list is "
                                "not used; make it %3");
    return QCoreApplication::translate("records::WaitingListFile", text)
        .arg(QDir::toNativeSeparators(path), mode, wanted);
}

// Holds the outbox's lock (a file of its own beside the journal, which is put anew at
// times) while it lives.
class OutboxLock {
public:
    explicit OutboxLock(const QString& journal)
    {
        const QString path = journal + QStringLiteral(".lock");
        if (!platform::makePrivateFolders(QFileInfo(path).absolutePath())) {
            m_result = FileError{FileFault::AccessDenied, 0};
            return;
        }
        m_result =
            m_file.open(QFile::encodeName(path).constData(), FileHandle::Missing::CreatePrivate);
        if (!m_result)
            m_result = m_file.lock();
    }
    ~OutboxLock() { m_file.unlock(); }
    OutboxLock(const OutboxLock&) = delete;
    OutboxLock& operator=(const OutboxLock&) = delete;
    const FileResult& result() const { return m_result; }

private:
    FileHandle m_file;
    FileResult m_result;
};

} // namespace

QString stateName(WaitingMessage::State state)
{
    switch (state) {
    case WaitingMessage::State::Due:
        return QStringLiteral("due");
    case WaitingMessage::State::Waiting:
        return QStringLiteral("waiting");
    case WaitingMessage::State::Held:
        return QStringLiteral("held");
    case WaitingMessage::State::Posted:
        return QStringLiteral("posted");
    case WaitingMessage::State::Unsure:
        return QStringLiteral("unsure");
    }
    return {};
}

QString originName(WaitingMessage::Origin origin)
{
    switch (origin) {
    case WaitingMessage::Origin::Later:
        return QStringLiteral("later");
    case WaitingMessage::Origin::Strip:
        return QStringLiteral("strip");
    case WaitingMessage::Origin::Relayed:
        return QStringLiteral("relayed");
    case WaitingMessage::Origin::CommandLine:
        return QStringLiteral("command");
    }
    return {};
}

QString WaitingListFile::defaultPath()
{
    return platform::programDataPath(QStringLiteral("outbox.jsonl"));
}

WaitingListFile::WaitingListFile(QString path) : m_path(std::move(path)) {}

const WaitingMessage* WaitingListFile::find(const QString& id) const
{
    const auto found = m_items.find(id);
    return found == m_items.end() ? nullptr : &found->second;
}

// The messages, their numbers and the times they go are the user's business: a journal
// others may read, or a folder where they may see it or put one in its place, is not used
// at all, and what was read from it before is let go.
FileResult WaitingListFile::refuseOpenToOthers()
{
    const QString folder = QFileInfo(m_path).absolutePath();
    const std::pair<QString, int> needs[] = {{folder, 0700}, {m_path, 0600}};
    for (const auto& [path, needed] : needs) {
        if (const std::optional<int> permissions = platform::permissionsOpenToOthers(path)) {
            m_refusal = openToOthersText(path, *permissions, needed);
            forget();
            return FileError{FileFault::OpenToOthers, 0};
        }
    }
    return std::nullopt;
}

void WaitingListFile::forget()
{
    m_journal.release();
    m_items.clear();
    m_offset = 0;
    m_lines = 0;
}

QString WaitingListFile::errorText(const FileError& error) const
{
    if (error.fault == FileFault::OpenToOthers && !m_refusal.isEmpty())
        return m_refusal;
    return ioErrorText(ioErrorCode(error));
}

// The journal is held open between looks; one put anew (or gone) since is opened again
// and read from its start.
FileResult WaitingListFile::openJournal(FileHandle::Missing missing)
{
    const QByteArray name = QFile::encodeName(m_path);
    if (m_journal.isOpen() && m_journal.isNamedBy(name.constData()))
        return std::nullopt;
    forget();
    if (missing == FileHandle::Missing::CreatePrivate &&
        !platform::makePrivateFolders(QFileInfo(m_path).absolutePath()))
        return FileError{FileFault::AccessDenied, 0};
    return m_journal.open(name.constData(), missing);
}

FileResult WaitingListFile::refresh()
{
    if (const FileResult refused = refuseOpenToOthers())
        return refused;
    if (!QFileInfo::exists(m_path)) {
        forget();
        return std::nullopt;
    }
    if (const FileResult failed = openJournal(FileHandle::Missing::Fail))
        return failed;
    return readOn();
}

// Reads the whole lines after the offset. A last line without its line end is left for the
// next look: it is either still being written, or was cut short and is never whole.
FileResult WaitingListFile::readOn()
{
    std::int64_t size = 0;
    if (const FileResult failed = m_journal.size(size))
        return failed;
    if (size < m_offset) {
        m_items.clear();
        m_offset = 0;
        m_lines = 0;
    }
    QByteArray bytes(static_cast<qsizetype>(size - m_offset), Qt::Uninitialized);
    std::int64_t got = 0;
    while (got < bytes.size()) {
        int done = 0;
        if (const FileResult failed = m_journal.read(m_offset + got, bytes.data() + got,
                                                     static_cast<int>(bytes.size() - got), done))
            return failed;
        if (done <= 0)
            break;
        got += done;
    }
    bytes.truncate(static_cast<qsizetype>(got));
    qsizetype start = 0;
    for (qsizetype end = bytes.indexOf('\n'); end >= 0; end = bytes.indexOf('\n', start)) {
        apply(bytes.mid(start, end - start));
        start = end + 1;
    }
    m_offset += start;
    return std::nullopt;
}

void WaitingListFile::apply(const QByteArray& line)
{
    ++m_lines;
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    const QString id = object.value(QStringLiteral("id")).toString();
    if (id.isEmpty())
        return;
    const QString op = object.value(QStringLiteral("op")).toString();
    if (op == QLatin1String("drop")) {
        m_items.erase(id);
        return;
    }
    const auto state = stateOf(object.value(QStringLiteral("state")).toString());
    if (op != QLatin1String("put") || !state)
        return;
    WaitingMessage item;
    item.id = id;
    item.version = object.value(QStringLiteral("v")).toInt();
    item.number = object.value(QStringLiteral("number")).toString();
    item.message = object.value(QStringLiteral("message")).toString();
    item.due = lineTimeOf(object.value(QStringLiteral("due")));
    item.state = *state;
    item.origin = originOf(object.value(QStringLiteral("origin")).toString());
    item.reason = object.value(QStringLiteral("reason")).toString();
    item.since = lineTimeOf(object.value(QStringLiteral("since")));
    item.next = lineTimeOf(object.value(QStringLiteral("next")));
    item.tries = object.value(QStringLiteral("tries")).toInt();
    item.created = lineTimeOf(object.value(QStringLiteral("created")));
    if (const QJsonValue twins = object.value(QStringLiteral("twins")); twins.isDouble())
        item.twinsBefore = twins.toInt();
    m_items[id] = item;
}

// Under the lock: the other writers' lines first, then this one, on a line of its own, to
// the disk. A write that fails is cut back off, so the journal ends as it was.
FileResult WaitingListFile::append(const std::function<QByteArray()>& makeLine)
{
    if (const FileResult refused = refuseOpenToOthers())
        return refused;
    const OutboxLock lock(m_path);
    if (lock.result())
        return lock.result();
    if (const FileResult failed = openJournal(FileHandle::Missing::CreatePrivate))
        return failed;
    if (const FileResult failed = readOn())
        return failed;
    std::int64_t size = 0;
    if (const FileResult failed = m_journal.size(size))
        return failed;
    const QByteArray line = makeLine();
    if (line.isEmpty())
        return std::nullopt;
    // A line cut short at the end (a crash while writing) is closed, and so never read.
    const bool torn = size > m_offset;
    const QByteArray bytes = torn ? '\n' + line : line;
    FileResult result = writeAllAt(m_journal, size, bytes);
    if (!result)
        result = m_journal.sync();
    if (result) {
        (void)m_journal.truncate(size);
        return result;
    }
    m_offset = size + bytes.size();
    m_lines += torn ? 1 : 0;
    apply(line.chopped(1));
    if (m_lines > 2 * static_cast<std::int64_t>(m_items.size()) + kSlack)
        (void)compact();
    return std::nullopt;
}

// The live items written anew beside the journal, to the disk, then put in its place in
// one rename: a crash leaves either the old journal or the new one, whole. Called with the
// lock held.
FileResult WaitingListFile::compact()
{
    const QString fresh = m_path + QStringLiteral(".new");
    QFile::remove(fresh);
    FileHandle file;
    if (const FileResult failed =
            file.open(QFile::encodeName(fresh).constData(), FileHandle::Missing::CreatePrivate))
        return failed;
    QByteArray bytes;
    for (const auto& [id, item] : m_items)
        bytes += putLine(item);
    FileResult result = writeAllAt(file, 0, bytes);
    if (!result)
        result = file.sync();
    if (!result)
        result = file.close();
    if (!result && std::rename(QFile::encodeName(fresh).constData(),
                               QFile::encodeName(m_path).constData()) != 0)
        result = FileError{FileFault::Other, 0};
    if (result) {
        file.release();
        QFile::remove(fresh);
        return result;
    }
    // The new journal is the one held from now on.
    m_journal.release();
    std::map<QString, WaitingMessage> items = std::move(m_items);
    const bool opened = !openJournal(FileHandle::Missing::Fail);
    m_items = std::move(items);
    if (opened) {
        m_offset = bytes.size();
        m_lines = static_cast<std::int64_t>(m_items.size());
    }
    return std::nullopt;
}

QString WaitingListFile::freshId() const
{
    for (;;) {
        const QString id = QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                    QLatin1Char('0'));
        if (!m_items.contains(id))
            return id;
    }
}

FileResult WaitingListFile::put(WaitingMessage& item, bool* lost)
{
    if (lost)
        *lost = false;
    WaitingMessage written = item;
    bool beaten = false;
    const FileResult result = append([&] {
        if (written.id.isEmpty()) {
            // A fresh id is picked among the items every writer has written so far.
            written.id = freshId();
        } else {
            // Decided on the journal as every writer left it: a copy read before another
            // writer's drop or change must not bring the item back or undo the change.
            const WaitingMessage* current = find(written.id);
            if (!current || current->version > written.version) {
                beaten = true;
                return QByteArray();
            }
        }
        ++written.version;
        return putLine(written);
    });
    if (result)
        return result;
    if (beaten) {
        if (lost)
            *lost = true;
        return std::nullopt;
    }
    item = written;
    return std::nullopt;
}

FileResult WaitingListFile::drop(const QString& id)
{
    return append([&] { return m_items.contains(id) ? dropLine(id) : QByteArray(); });
}

} // namespace records
