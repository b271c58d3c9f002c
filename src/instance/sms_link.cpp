// SPDX-License-Identifier: GPL-3.0-or-later
#include "instance/sms_link.h"

#include <QByteArray>
#include <QStringDecoder>

#include <optional>

namespace instance {
namespace {

// Reads an sms: link into its phone numbers and a message of one line, or into the reason it
// cannot be used. readSmsLink() cuts the link into recipients and fields, decodes the percent
// signs, then checks and tidies each piece. The check for control characters is also used by the
// reader of requests, so a filling handed from one copy to another meets the same test.
const QString kScheme = QStringLiteral("sms:");
// Longer than any message a portal takes; a link beyond it is no message.
constexpr qsizetype kLongestLink = 64 * 1024;

// Percent-decoded UTF-8; nothing when the bytes are no UTF-8.
std::optional<QString> decoded(const QString& text)
{
    // A "+" stays a plus here and does not become a space; only percent signs are decoded, so
    // "%20" is a space.
    const QByteArray bytes = QByteArray::fromPercentEncoding(text.toUtf8());
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString result = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return result;
}

// A recipient as the number box takes it: "+" and digits, or the reason it is none.
std::optional<QString> recipientNumber(const QString& recipient)
{
    // Parameters (";phone-context=...", ";isub=...") say nothing the portal takes.
    const QString number = recipient.section(QLatin1Char(';'), 0, 0);
    QString plain;
    // "+1 (555) 010-0199" becomes "+15550100199": the separators are dropped. A plus counts only
    // before the first digit, so "1+2" is refused, as are letters and digits of other scripts.
    for (const QChar c : number) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            plain += c;
        else if (c == QLatin1Char('+') && plain.isEmpty())
            plain += c;
        else if (c != QLatin1Char('-') && c != QLatin1Char('.') && c != QLatin1Char('(') &&
                 c != QLatin1Char(')') && c != QLatin1Char(' '))
            return std::nullopt;
    }
    // Separators alone, or a plus without digits, make no number.
    if (plain.isEmpty() || plain == QLatin1String("+"))
        return std::nullopt;
    return plain;
}

} // namespace

// Line breaks are let through, so a caller that cannot take them must deal with them itself; a tab
// is refused.
bool holdsControlCharacters(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool lineBreak = u == u'\n' || u == u'\r';
        // These characters change the order in which text is shown. Unicode counts them as format
        // characters, not control characters, so the category test alone would miss them.
        const bool turnsDirection =
            (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x061C;
        if ((c.category() == QChar::Other_Control && !lineBreak) || turnsDirection)
            return true;
    }
    return false;
}

bool isSmsLink(const QString& argument)
{
    return argument.startsWith(kScheme, Qt::CaseInsensitive);
}

// Stops at the first problem. Numbers read before it stay in the result, as with "sms:123,abc", so
// look at the problem first.
SmsLink readSmsLink(const QString& link)
{
    SmsLink read;
    if (!isSmsLink(link)) {
        read.problem = QStringLiteral("it is not an sms: link");
        return read;
    }
    if (link.size() > kLongestLink) {
        read.problem = QStringLiteral("it is too long");
        return read;
    }
    QString rest = link.mid(kScheme.size());
    // Some pages write "sms://number", as if it had a host.
    if (rest.startsWith(QLatin1String("//")))
        rest.remove(0, 2);
    // Cut before decoding, so an encoded "%3F" in the message does not end the recipients.
    const qsizetype query = rest.indexOf(QLatin1Char('?'));
    const QString recipients = query < 0 ? rest : rest.left(query);
    const QString fields = query < 0 ? QString() : rest.mid(query + 1);

    // Decoded before the split at commas, so "%2C" separates recipients too.
    const std::optional<QString> numbers = decoded(recipients);
    if (!numbers) {
        read.problem = QStringLiteral("its number is not UTF-8 text");
        return read;
    }
    // Said without the characters themselves: the reason goes into a box.
    if (holdsControlCharacters(*numbers) || numbers->contains(QLatin1Char('\n')) ||
        numbers->contains(QLatin1Char('\r'))) {
        read.problem = QStringLiteral("its number holds a control character");
        return read;
    }
    // Empty parts are skipped: "sms:?body=Hi" gives no number and no problem. Repeated numbers are
    // kept.
    for (const QString& recipient : numbers->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const std::optional<QString> number = recipientNumber(recipient.trimmed());
        if (!number) {
            read.problem = QStringLiteral("'%1' is not a phone number").arg(recipient.trimmed());
            return read;
        }
        read.numbers << *number;
    }
    for (const QString& field : fields.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const QString name = field.section(QLatin1Char('='), 0, 0);
        if (name.compare(QLatin1String("body"), Qt::CaseInsensitive) != 0)
            continue;
        // Takes all after the first "=", so "body=a=b" gives "a=b". With several body fields the
        // last one stays.
        const std::optional<QString> body = decoded(field.section(QLatin1Char('='), 1));
        if (!body) {
            read.problem = QStringLiteral("its body is not UTF-8 text");
            return read;
        }
        // Line breaks pass this test and become spaces below; the pair "\r\n" is replaced first so
        // that it gives one space, not two.
        if (holdsControlCharacters(*body)) {
            read.problem = QStringLiteral("its message holds a control character");
            return read;
        }
        // The message field holds one line.
        read.body = QString(*body)
                        .replace(QLatin1String("\r\n"), QLatin1String(" "))
                        .replace(QLatin1Char('\n'), QLatin1Char(' '))
                        .replace(QLatin1Char('\r'), QLatin1Char(' '));
    }
    return read;
}

} // namespace instance
