// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary text through the form encoding: only the allowed bytes come out, and
// decoding gives back the text's single-byte form; the three body fields stay apart.

#include "fuzz_support.h"
#include "platform/charset.h"
#include "portal/requests.h"

#include <QList>

#include <cstring>

namespace {

bool isPlain(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
           c == '-' || c == '.' || c == '_';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1; // lower-case hex is not what the portal is sent
}

// Decodes one encoded value; aborts on anything the encoder must never produce.
QByteArray decode(const QByteArray& encoded)
{
    QByteArray out;
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded.at(i);
        if (isPlain(c)) {
            out.append(c);
            continue;
        }
        fuzz::check(c == '%', "only plain bytes and %XX");
        fuzz::check(i + 2 < encoded.size(), "a complete %XX escape");
        const int hi = hexValue(encoded.at(i + 1));
        const int lo = hexValue(encoded.at(i + 2));
        fuzz::check(hi >= 0 && lo >= 0, "upper-case hex digits");
        const auto byte = static_cast<unsigned char>(hi * 16 + lo);
        fuzz::check(!isPlain(static_cast<char>(byte)), "plain bytes are never escaped");
        out.append(static_cast<char>(byte));
        i += 2;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto* bytes = reinterpret_cast<const char*>(data + 1);
    const auto length = static_cast<qsizetype>(size - 1);
    // The first byte picks how the rest becomes text: single bytes as the controls hold
    // them, or UTF-16 with characters the single-byte set cannot hold.
    QString text;
    if (data[0] % 2 == 0) {
        text = platform::fromAnsi(bytes, length);
    } else {
        // Copied, not cast: the bytes need not be aligned for UTF-16 units.
        text = QString(length / 2, Qt::Uninitialized);
        std::memcpy(text.data(), bytes, static_cast<std::size_t>(length / 2) * 2);
    }

    const QByteArray single = platform::toAnsi(text);
    const QByteArray encoded = portal::encodeFormValue(text);
    fuzz::check(decode(encoded) == single, "decodes back to the single-byte text");
    if (data[0] % 2 == 0)
        fuzz::check(single == QByteArray(bytes, length), "single bytes survive unchanged");

    // Whatever the values hold, the body has its three fields in order.
    const QList<QByteArray> fields = portal::sendBody(text, text).split('&');
    fuzz::check(fields.size() == 3, "three fields");
    fuzz::check(fields.at(0) == "smsSig=0", "smsSig first");
    fuzz::check(fields.at(1) == "smsToNumbers=" + encoded, "the number field");
    fuzz::check(fields.at(2) == "smsMessage=" + encoded, "the message field");
    return 0;
}
