// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/kept_messages_file.h"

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

#include <utility>

namespace records {
namespace {

using platform::FileError;
using platform::FileFault;
using platform::FileHandle;
using platform::FileResult;

// Keeps received messages as one JSON object per line, read whole and extended at the end. Both
// read and append go through refuseOpenToOthers before they open the file; it leaves its wording
// in m_refusal, so errorText has to be asked on the same object that failed. A FileResult with a
// value is a failure, an empty one is success. Only append takes the lock: read relies on the line
// end to tell a finished line from one still being written.
QByteArray lineOf(const KeptMessage& message)
{
    const QJsonObject line{
        {QStringLiteral("sender"), message.sender},
        {QStringLiteral("time"), lineTimeText(message.time)},
        {QStringLiteral("shown"), message.shownTime},
        {QStringLiteral("text"), message.text},
        {QStringLiteral("seen"), lineTimeText(message.seen)},
    };
    // JSON escapes a line break inside a text, and the compact form adds none of its own, so the
    // one added here is the only one in the line.
    return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
}

// Reads up to the size found at the start; what is appended meanwhile is left for the next read.
FileResult readAll(const FileHandle& file, QByteArray& bytes)
{
    std::int64_t size = 0;
    if (const FileResult failed = file.size(size))
        return failed;
    bytes.resize(static_cast<qsizetype>(size));
    std::int64_t got = 0;
    while (got < size) {
        int done = 0;
        if (const FileResult failed =
                file.read(got, bytes.data() + got, static_cast<int>(size - got), done))
            return failed;
        if (done <= 0)
            break;
        got += done;
    }
    // Drops the part of the buffer that was never filled when the file ended early: with a size of
    // 100 and 60 bytes read, 60 remain.
    bytes.truncate(static_cast<qsizetype>(got));
    return std::nullopt;
}

} // namespace

QString KeptMessagesFile::defaultPath()
{
    return platform::programDataPath(QStringLiteral("received.jsonl"));
}

KeptMessagesFile::KeptMessagesFile(QString path) : m_path(std::move(path)) {}

// What came to the user, from whom and when, is theirs alone: a file others may read, or a
// folder where they may see it or put another in its place, is not used.
FileResult KeptMessagesFile::refuseOpenToOthers() const
{
    const QString folder = QFileInfo(m_path).absolutePath();
    // The folder is checked first, so when both are open to others the message names the folder.
    const std::pair<QString, int> needs[] = {{folder, 0700}, {m_path, 0600}};
    for (const auto& [path, needed] : needs) {
        if (const std::optional<int> permissions = platform::permissionsOpenToOthers(path)) {
            // Modes are shown as four octal digits, so 420 reads "0644". All three values go in
            // with one arg call, so a "%2" within the path itself is not taken for a placeholder.
            m_refusal = QCoreApplication::translate(
                            "records::KeptMessagesFile",
                            "%1 is open to other users (mode %2), so the messages that came are "
                            "not kept; make it %3")
                            .arg(QDir::toNativeSeparators(path),
                                 QStringLiteral("%1").arg(*permissions, 4, 8, QLatin1Char('0')),
                                 QStringLiteral("%1").arg(needed, 4, 8, QLatin1Char('0')));
            return FileError{FileFault::OpenToOthers, 0};
        }
    }
    return std::nullopt;
}

QString KeptMessagesFile::errorText(const FileError& error) const
{
    // The fault is checked as well as the text, because m_refusal stays set after a refusal and
    // would otherwise word a later, unrelated failure.
    if (error.fault == FileFault::OpenToOthers && !m_refusal.isEmpty())
        return m_refusal;
    return ioErrorText(ioErrorCode(error));
}

FileResult KeptMessagesFile::read(QList<KeptMessage>& messages) const
{
    // Emptied before anything can fail, so the caller's earlier entries never pass for the file's
    // content.
    messages.clear();
    if (const FileResult refused = refuseOpenToOthers())
        return refused;
    if (!QFileInfo::exists(m_path))
        return std::nullopt;
    FileHandle file;
    if (const FileResult failed =
            file.open(QFile::encodeName(m_path).constData(), FileHandle::Missing::Fail))
        return failed;
    QByteArray bytes;
    if (const FileResult failed = readAll(file, bytes))
        return failed;
    // Only whole lines: a last one without its line end was cut short.
    qsizetype start = 0;
    // With "A\nB\nC" the start moves from 0 to 2 to 4; no line end follows 4, so C is not parsed.
    for (qsizetype end = bytes.indexOf('\n'); end >= 0; end = bytes.indexOf('\n', start)) {
        const QJsonObject line = QJsonDocument::fromJson(bytes.mid(start, end - start)).object();
        start = end + 1;
        // A line that is not valid JSON parses to an empty object and is skipped here too, without
        // losing the lines after it. Other fields may be missing: they become empty texts or
        // invalid times.
        if (!line.value(QStringLiteral("text")).isString())
            continue;
        // The times stay in UTC, as written: a local time asks the time zone again at
        // each comparison.
        messages << KeptMessage{line.value(QStringLiteral("sender")).toString(),
                                lineTimeOf(line.value(QStringLiteral("time"))),
                                line.value(QStringLiteral("shown")).toString(),
                                line.value(QStringLiteral("text")).toString(),
                                lineTimeOf(line.value(QStringLiteral("seen")))};
    }
    return std::nullopt;
}

FileResult KeptMessagesFile::append(const QList<KeptMessage>& messages) const
{
    // Returning here first means that an empty list creates neither folder nor file.
    if (messages.isEmpty())
        return std::nullopt;
    if (const FileResult refused = refuseOpenToOthers())
        return refused;
    if (!platform::makePrivateFolders(QFileInfo(m_path).absolutePath()))
        return FileError{FileFault::AccessDenied, 0};
    FileHandle file;
    if (const FileResult failed =
            file.open(QFile::encodeName(m_path).constData(), FileHandle::Missing::CreatePrivate))
        return failed;
    // The file is never put anew, so it is its own lock.
    if (const FileResult failed = file.lock())
        return failed;
    // Measured only under the lock: another copy may have appended while this one waited, and an
    // older size would make this write overwrite its lines.
    std::int64_t size = 0;
    FileResult result = file.size(size);
    QByteArray bytes;
    if (!result && size > 0) {
        // A line cut short at the end is closed, and so never read.
        char last = '\n';
        int done = 0;
        result = file.read(size - 1, &last, 1, done);
        if (!result && done == 1 && last != '\n')
            bytes += '\n';
    }
    // The whole batch goes into one buffer, behind the closing line end if one was needed, so a
    // single sync covers all of it.
    for (const KeptMessage& message : messages)
        bytes += lineOf(message);
    if (!result)
        result = writeAllAt(file, size, bytes);
    if (!result)
        result = file.sync();
    if (result)
        (void)file.truncate(size);
    file.unlock();
    // Asked only when everything before succeeded, so an error from closing cannot replace the one
    // that came first.
    if (!result)
        result = file.close();
    return result;
}

} // namespace records
