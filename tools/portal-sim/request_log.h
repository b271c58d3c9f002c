#pragma once

#include "http_message.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace sim {

// Every portal request as one JSON line: method, absolute url, raw body and the
// decoded form fields (as [name, value] pairs in order). Raw bytes are written
// as Latin-1 text, so a reader gets the exact bytes back with toLatin1().
// The log is a test artifact; nothing of it goes to stdout or stderr.
class RequestLog {
public:
    explicit RequestLog(const QString& path);

    void append(const HttpRequest& request, const QByteArray& note);
    void clear();
    const QByteArray& lines() const { return m_lines; }

private:
    QFile m_file;
    QByteArray m_lines;
};

} // namespace sim
