// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/message_parts.h"

#include <QRegularExpression>

namespace portal {
namespace {

int yearOf(const QString& digits)
{
    const int year = digits.toInt();
    return digits.size() <= 2 ? 2000 + year : year;
}

QTime timeOf(const QRegularExpressionMatch& match, int first)
{
    int hour = match.captured(first).toInt();
    const int minute = match.captured(first + 1).toInt();
    const int second = match.captured(first + 2).toInt();
    const QString half = match.captured(first + 3).toLower();
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12)
            return {};
        hour = hour % 12 + (half == QLatin1String("p") ? 12 : 0);
    }
    return QTime(hour, minute, second);
}

} // namespace

FoundTime findDateTime(const QString& text, bool monthFirst)
{
    // The time of day after the date: hours, minutes, seconds, and an AM/PM mark.
    static const QString kClock =
        QStringLiteral(R"((\d{1,2}):(\d{2})(?::(\d{2}))?(?:\s*([AaPp])\.?[Mm]\.?(?![\p{L}\d]))?)");
    static const QRegularExpression kIso(
        QStringLiteral(R"((?<!\d)(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T]|,\s*|\s+))") + kClock);
    static const QRegularExpression kDotted(
        QStringLiteral(R"((?<!\d)(\d{1,2})\.(\d{1,2})\.(\d{2,4}),?\s+)") + kClock);
    static const QRegularExpression kSlashed(
        QStringLiteral(R"((?<!\d)(\d{1,2})/(\d{1,2})/(\d{2,4}),?\s+)") + kClock);

    FoundTime found;
    const auto consider = [&](const QRegularExpression& form, int yearAt, int monthAt, int dayAt) {
        const QRegularExpressionMatch match = form.match(text);
        if (!match.hasMatch() || (found.at >= 0 && match.capturedStart() >= found.at))
            return;
        int month = match.captured(monthAt).toInt();
        int day = match.captured(dayAt).toInt();
        // Slashes are ambiguous: a first number above 12 is the day whatever the region does.
        if (&form == &kSlashed && month > 12 && day <= 12)
            std::swap(month, day);
        found.at = match.capturedStart();
        found.length = match.capturedLength();
        const QDate date(yearOf(match.captured(yearAt)), month, day);
        const QTime time = timeOf(match, 4);
        found.when = date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
    };
    consider(kIso, 1, 2, 3);
    consider(kDotted, 3, 2, 1);
    consider(kSlashed, 3, monthFirst ? 1 : 2, monthFirst ? 2 : 1);
    return found;
}

FoundParty findParty(const QString& text)
{
    // A label is words of letters before the number ("From", "Sent to:"); a number is digits
    // in groups, with an optional "+" or area code in brackets. A blank goes on with the
    // number only before a group of two digits or more: "+15550100 5 apples" is from
    // +15550100.
    static const QRegularExpression kNumber(QStringLiteral(
        R"(^\s*(?:\p{L}[\p{L} .]{0,23}?\s*:?\s*)??(\+?\(?\d[\d\-/()]*(?: \(?\d{2}[\d\-/()]*)*))"));
    static const QRegularExpression kLabel(
        QStringLiteral(R"(^\s*(?:(?:from|to|von|an|de|da|sender|recipient)\s*:?\s+)?)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression kName(
        QStringLiteral(R"(^([\p{L}\d][\p{L}\d .&'_-]{0,19}?)\s*:(?:\s|$))"));

    FoundParty found;
    if (const QRegularExpressionMatch number = kNumber.match(text); number.hasMatch()) {
        const QString written = number.captured(1);
        const qsizetype end = number.capturedEnd(1);
        qsizetype digits = 0;
        for (const QChar c : written)
            digits += c.isDigit() ? 1 : 0;
        // Fewer digits than any number has: a count or a day, not a sender.
        if (digits >= 3) {
            QString plain;
            for (const QChar c : written) {
                if (c.isDigit() || (c == QLatin1Char('+') && plain.isEmpty()))
                    plain += c;
            }
            found.party = plain;
            found.end = end;
            found.isNumber = true;
            return found;
        }
    }
    const QRegularExpressionMatch label = kLabel.match(text);
    const qsizetype from = label.hasMatch() ? label.capturedEnd() : 0;
    const QString rest = text.mid(from);
    if (const QRegularExpressionMatch name = kName.match(rest); name.hasMatch()) {
        found.party = name.captured(1).trimmed();
        found.end = from + name.capturedEnd(1);
    }
    return found;
}

QString withoutTime(const QString& text, const FoundTime& time)
{
    if (time.at < 0)
        return text;
    return text.left(time.at) + QLatin1Char(' ') + text.mid(time.at + time.length);
}

QString trimmedOfSeparators(const QString& text)
{
    static const QRegularExpression kEnds(QStringLiteral(R"(^[\s:|;,>\x{2013}\x{2014}-]+|\s+$)"));
    QString trimmed = text;
    return trimmed.remove(kEnds);
}

MessageParts readMessageParts(const QString& text, bool monthFirst)
{
    MessageParts parts;
    const FoundTime time = findDateTime(text, monthFirst);
    if (time.at >= 0) {
        parts.time = text.mid(time.at, time.length).trimmed();
        parts.when = time.when;
    }
    // The time may stand before the number ("01.05.2024 14:03 +4915..."): the party is read
    // from the text without it.
    const QString rest = withoutTime(text, time);
    const FoundParty party = findParty(rest);
    parts.party = party.party;
    parts.text = trimmedOfSeparators(rest.mid(party.end));
    return parts;
}

} // namespace portal
