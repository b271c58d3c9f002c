// SPDX-License-Identifier: GPL-3.0-or-later
// Private files and folders on Windows: what is made in the user's own profile folders
// takes their security, which other users cannot read.
#include "platform/private_files.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace platform {
namespace {

std::wstring nativePath(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdWString();
}

} // namespace

bool makePrivateFolders(const QString& path)
{
    const QStringList parts =
        QDir::cleanPath(QFileInfo(path).absoluteFilePath()).split(QLatin1Char('/'));
    QString folder;
    for (const QString& part : parts) {
        folder += part;
        folder += QLatin1Char('/');
        if (part.isEmpty() || part.endsWith(QLatin1Char(':')))
            continue; // the drive, or the root of a share
        if (!CreateDirectoryW(nativePath(folder).c_str(), nullptr) &&
            GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    return QFileInfo(path).isDir();
}

bool createPrivateFile(const QString& path)
{
    if (!makePrivateFolders(QFileInfo(path).absolutePath()))
        return false;
    HANDLE handle = CreateFileW(nativePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    return CloseHandle(handle) != 0;
}

bool canReadAndWrite(const QString& path)
{
    HANDLE handle = CreateFileW(nativePath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(handle);
    return true;
}

std::optional<int> permissionsOpenToOthers(const QString&)
{
    return std::nullopt;
}

} // namespace platform
