// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/window_waiting_list.h"

#include "cli/console.h"
#include "cli/exit_codes.h"
#include "instance/line_socket.h"
#include "instance/messages.h"
#include "records/waiting_list_file.h"

#include <QDir>
#include <QFileInfo>

namespace cli {
namespace {

// A running copy answers from its event loop at once; one that is busy longer than this
// is taken to agree, as before it could be asked.
constexpr int kAnswerWaitMs = 5000;

// The same file when their folders are the same, through links too.
bool sameFile(const QString& a, const QString& b)
{
    const auto folderOf = [](const QString& path) {
        const QFileInfo file(path);
        const QString canonical = QFileInfo(file.absolutePath()).canonicalFilePath();
        return QDir::cleanPath(canonical.isEmpty() ? file.absolutePath() : canonical) + u'/' +
               file.fileName();
    };
    return folderOf(a) == folderOf(b);
}

} // namespace

QString dataHomeOf(const QString& waitingListPath)
{
    return QDir::cleanPath(QFileInfo(waitingListPath).absolutePath() + QStringLiteral("/.."));
}

std::optional<int> refuseAnotherWaitingList(const QString& command)
{
    QStringList several;
    std::unique_ptr<instance::LineSocket> copy =
        instance::findRunningCopy(instance::kRunningCopyConnectWaitMs, &several);
    if (!copy)
        return std::nullopt;
    copy->write(instance::placesRequest());
    const std::optional<QJsonObject> line = copy->waitForLine(kAnswerWaitMs);
    if (!line)
        return std::nullopt;
    const instance::Answer answer = instance::readAnswer(*line);
    const QString own = records::WaitingListFile::defaultPath();
    if (answer.kind != instance::Answer::Kind::Places || sameFile(answer.waitingList, own))
        return std::nullopt;
    complain(QStringLiteral("%1: the running window keeps its waiting list in %2, and this "
                            "command's is %3, which that window does not read: run it with "
                            "XDG_DATA_HOME=%4 (as the window has); nothing was changed")
                 .arg(command, answer.waitingList, QFileInfo(own).absoluteFilePath(),
                      dataHomeOf(answer.waitingList)));
    return kExitUsage;
}

} // namespace cli
