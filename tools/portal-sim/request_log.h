// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "http_message.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace sim {

// Every portal request as one JSON line: method, absolute url, raw body, the decoded
// form fields (as [name, value] pairs in order) and whether it came on a connection that
// had carried an earlier request. Raw bytes are written
// as Latin-1 text, so a reader gets the exact bytes back with toLatin1().
// The log is a test artifact; nothing of it goes to stdout or stderr. Its file is private
// to the user (0600), and the password field (whatever the portal's layout names it) is
// masked, in the raw body too, unless clearPasswords is set. An existing file is appended
// to; lines() and clear() concern this run's requests, and clear() empties the file too.
class RequestLog {
public:
    RequestLog(const QString& path, bool clearPasswords, QByteArray passwordField);

    void append(const HttpRequest& request, const QByteArray& note);
    void clear();
    const QByteArray& lines() const { return m_lines; }

private:
    QFile m_file;
    QByteArray m_lines;
    QByteArray m_passwordField;
    bool m_clearPasswords;
};

} // namespace sim
