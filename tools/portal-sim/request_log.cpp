#include "request_log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sim {

RequestLog::RequestLog(const QString& path) : m_file(path)
{
    if (!path.isEmpty())
        m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void RequestLog::append(const HttpRequest& request, const QByteArray& note)
{
    QJsonArray fields;
    if (request.method == "POST") {
        for (const auto& [name, value] : decodeForm(request.body))
            fields.append(QJsonArray{QString::fromLatin1(name), QString::fromLatin1(value)});
    }
    const QJsonObject entry{
        {QStringLiteral("method"), QString::fromLatin1(request.method)},
        {QStringLiteral("url"), request.url.toString(QUrl::FullyEncoded)},
        {QStringLiteral("host"), request.url.host()},
        {QStringLiteral("path"), request.url.path()},
        {QStringLiteral("query"), request.url.query(QUrl::FullyEncoded)},
        {QStringLiteral("body"), QString::fromLatin1(request.body)},
        {QStringLiteral("fields"), fields},
        {QStringLiteral("contentType"), QString::fromLatin1(request.header("Content-Type"))},
        {QStringLiteral("note"), QString::fromLatin1(note)},
    };
    const QByteArray line = QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
    m_lines += line;
    if (m_file.isOpen()) {
        m_file.write(line);
        m_file.flush();
    }
}

void RequestLog::clear()
{
    m_lines.clear();
    if (m_file.isOpen()) {
        m_file.resize(0);
        m_file.seek(0);
    }
}

} // namespace sim
