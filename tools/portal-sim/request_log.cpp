// SPDX-License-Identifier: GPL-3.0-or-later
#include "request_log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <utility>

namespace sim {
namespace {

// Turns each request into one compact JSON line, kept in memory and, when a file could be opened,
// written there as well. The decoded form fields and the raw body are built separately, so the
// password is masked in each of the two unless it is to stay clear. The memory copy is what
// lines() returns, so the log works without a file, and clear() empties both together.
constexpr char kMask[] = "*****";

// The body with the password field's value replaced by the mask.
QByteArray maskedBody(const QByteArray& body, const QByteArray& passwordField)
{
    QList<QByteArray> pairs = body.split('&');
    for (QByteArray& pair : pairs) {
        // The '=' is part of the match: with a field named "pass", "pass=x" becomes "pass=*****"
        // while "passage=x" stays as it is.
        if (pair.startsWith(passwordField + '='))
            pair = passwordField + '=' + kMask;
    }
    return pairs.join('&');
}

} // namespace

RequestLog::RequestLog(const QString& path, bool clearPasswords, QByteArray passwordField)
    : m_file(path), m_passwordField(std::move(passwordField)), m_clearPasswords(clearPasswords)
{
    if (path.isEmpty())
        return;
    const auto privateMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // A restarted simulator with the same log carries it on: the requests before the
    // restart are what a reader wants to compare with.
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Append, privateMode))
        return;
    m_file.setPermissions(privateMode); // a file that was there before, too
    // A line cut by a kill ends here, so the next request starts a line of its own.
    if (m_file.size() > 0 && m_file.seek(m_file.size() - 1) && m_file.read(1) != "\n") {
        m_file.seek(m_file.size());
        m_file.write("\n");
        m_file.flush();
    }
}

void RequestLog::append(const HttpRequest& request, const QByteArray& note)
{
    QJsonArray fields;
    if (request.method == "POST") {
        for (const auto& [name, value] : decodeForm(request.body)) {
            const bool masked = !m_clearPasswords && name == m_passwordField;
            fields.append(QJsonArray{QString::fromLatin1(name),
                                     QString::fromLatin1(masked ? QByteArray(kMask) : value)});
        }
    }
    const QByteArray body =
        m_clearPasswords ? request.body : maskedBody(request.body, m_passwordField);
    const QJsonObject entry{
        {QStringLiteral("method"), QString::fromLatin1(request.method)},
        {QStringLiteral("url"), request.url.toString(QUrl::FullyEncoded)},
        {QStringLiteral("host"), request.url.host()},
        {QStringLiteral("path"), request.url.path()},
        {QStringLiteral("query"), request.url.query(QUrl::FullyEncoded)},
        {QStringLiteral("body"), QString::fromLatin1(body)},
        {QStringLiteral("fields"), fields},
        {QStringLiteral("contentType"), QString::fromLatin1(request.header("Content-Type"))},
        {QStringLiteral("note"), QString::fromLatin1(note)},
        {QStringLiteral("reused"), request.reused},
        // When the request was answered, in microseconds of the wall clock: benchmarks
        // compare it with the moment they acted.
        {QStringLiteral("us"),
         static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count())},
    };
    // Compact JSON escapes line breaks inside strings, so the one added here is what separates
    // entries.
    const QByteArray line = QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
    m_lines += line;
    if (m_file.isOpen()) {
        m_file.write(line);
        // Flushed per entry, so another process can read it while the simulator still runs.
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
