// SPDX-License-Identifier: GPL-3.0-or-later
#include "http_message.h"

namespace sim {

namespace {

// Requests larger than this are refused rather than buffered without end.
constexpr qsizetype kMaxHead = 64 * 1024;
// A Content-Length above this makes next() answer Bad at once, before it waits for the body.
constexpr qsizetype kMaxBody = 16 * 1024 * 1024;

// The default keeps the status line complete for a code without an entry: 415 goes out as "415
// Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 411:
        return "Length Required";
    case 405:
        return "Method Not Allowed";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

QByteArray HttpRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    // An absent header and one with an empty value look the same to callers.
    return {};
}

// "close" in either header wins, even beside "keep-alive". With neither word, the version decides:
// HTTP/1.0 closes, HTTP/1.1 stays open.
bool HttpRequest::wantsClose() const
{
    const QByteArray connection = header("Connection").toLower();
    const QByteArray proxyConnection = header("Proxy-Connection").toLower();
    if (connection.contains("close") || proxyConnection.contains("close"))
        return true;
    return version == "HTTP/1.0" && !connection.contains("keep-alive") &&
           !proxyConnection.contains("keep-alive");
}

// Content-Length and Connection are written here from the body and `close`, so `headers` must not
// carry them too. Header values go out unchanged.
QByteArray HttpResponse::serialize(bool close) const
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    for (const auto& [key, value] : headers)
        out += key + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    out += "\r\n";
    out += body;
    return out;
}

// NeedMore consumes nothing: the next call parses again from the start of the buffer. `out` is
// written only on Ready.
RequestParser::State RequestParser::next(HttpRequest& out)
{
    const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return m_buffer.size() > kMaxHead ? State::Bad : State::NeedMore;

    // Splitting at '\n' leaves a '\r' on the lines, which trimmed() takes off.
    const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3)
        return State::Bad;

    HttpRequest request;
    request.method = requestLine[0];
    request.target = requestLine[1];
    request.version = requestLine[2];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Refuses a line without a colon as well as one with an empty name (colon at 0).
        if (colon <= 0)
            return State::Bad;
        request.headers.emplaceBack(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    if (!request.header("Transfer-Encoding").isEmpty())
        return State::Bad; // chunked bodies are not needed by any client we serve

    bool lengthOk = true;
    const QByteArray lengthText = request.header("Content-Length");
    const qsizetype length = lengthText.isEmpty() ? 0 : lengthText.toLongLong(&lengthOk);
    if (!lengthOk || length < 0 || length > kMaxBody)
        return State::Bad;
    // The 4 is the blank line's "\r\n\r\n". With headEnd 50 and length 10 the body starts at 54
    // and the request ends at 64; bytes from there on stay buffered as the start of the next
    // request.
    const qsizetype total = headEnd + 4 + length;
    if (m_buffer.size() < total)
        return State::NeedMore;
    request.body = m_buffer.mid(headEnd + 4, length);
    m_buffer.remove(0, total);

    if (request.method == "CONNECT") {
        request.url = QUrl::fromEncoded("https://" + request.target + '/');
    } else if (request.target.startsWith("http://") || request.target.startsWith("https://")) {
        request.url = QUrl::fromEncoded(request.target);
    } else {
        request.url =
            QUrl::fromEncoded(m_originScheme + "://" + request.header("Host") + request.target);
    }
    if (!request.url.isValid())
        return State::Bad;
    // The count is compared before it goes up: the first request sees 0 and is not reused, the
    // second sees 1 and is.
    request.reused = m_requests++ > 0;
    out = std::move(request);
    return State::Ready;
}

HeaderList decodeForm(const QByteArray& body)
{
    HeaderList fields;
    if (body.isEmpty())
        return fields;
    for (const QByteArray& pair : body.split('&')) {
        // A name without '=' gets an empty value; an empty piece, as in "a=1&&b=2", gives a pair
        // with both parts empty.
        const qsizetype eq = pair.indexOf('=');
        QByteArray name = eq < 0 ? pair : pair.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        // '+' must be replaced before the percent decoding, or an encoded plus would turn into a
        // space: "%2B49+1" gives "+49 1".
        name.replace('+', ' ');
        value.replace('+', ' ');
        fields.append(
            {QByteArray::fromPercentEncoding(name), QByteArray::fromPercentEncoding(value)});
    }
    return fields;
}

} // namespace sim
