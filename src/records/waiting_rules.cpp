// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/waiting_rules.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <array>

namespace records {

std::chrono::minutes retryPause(int tries)
{
    static constexpr std::array<int, 5> kPauses{1, 2, 5, 10, 30};
    if (tries < 1)
        return std::chrono::minutes(kPauses.front());
    if (tries > static_cast<int>(kPauses.size()))
        return std::chrono::minutes(60);
    return std::chrono::minutes(kPauses.at(static_cast<std::size_t>(tries - 1)));
}

QDateTime wakeTime(const WaitingMessage& item)
{
    switch (item.state) {
    case WaitingMessage::State::Due:
        return item.due;
    case WaitingMessage::State::Waiting:
        return item.next;
    case WaitingMessage::State::Held:
    case WaitingMessage::State::Posted:
    case WaitingMessage::State::Unsure:
        break;
    }
    return {};
}

QDateTime nextWake(const std::map<QString, WaitingMessage>& items)
{
    QDateTime earliest;
    for (const auto& [id, item] : items) {
        const QDateTime when = wakeTime(item);
        if (when.isValid() && (!earliest.isValid() || when < earliest))
            earliest = when;
    }
    return earliest;
}

bool tooLate(const WaitingMessage& item, const QDateTime& now, std::chrono::minutes lateLimit)
{
    return item.state == WaitingMessage::State::Due && item.due.isValid() &&
           item.due.msecsTo(now) > std::chrono::milliseconds(lateLimit).count();
}

std::optional<QDateTime> parseSendTime(const QString& text, const QDateTime& now)
{
    const QString given = text.trimmed();
    static const QRegularExpression clock(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    if (const QRegularExpressionMatch match = clock.match(given); match.hasMatch()) {
        const QTime time(match.captured(1).toInt(), match.captured(2).toInt());
        if (!time.isValid())
            return std::nullopt;
        const QDateTime local = now.toLocalTime();
        QDateTime at(local.date(), time);
        if (at <= local)
            at = QDateTime(local.date().addDays(1), time);
        return at;
    }
    // A date and a time, nothing less: a date alone says no hour.
    if (!given.contains(QLatin1Char('T')) && !given.contains(QLatin1Char(' ')))
        return std::nullopt;
    QString iso = given;
    iso.replace(QLatin1Char(' '), QLatin1Char('T'));
    const QDateTime at = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!at.isValid())
        return std::nullopt;
    return at;
}

QString messageStart(const QString& message, int length)
{
    QString start;
    for (const QChar c : message) {
        if (start.size() >= length) {
            start += QChar(0x2026);
            break;
        }
        if (c == QLatin1Char('\n'))
            start += QChar(0x21B5);
        else if (c == QLatin1Char('\r'))
            continue;
        else if (c.category() == QChar::Other_Control)
            start += QChar(0x00B7);
        else
            start += c;
    }
    return start;
}

} // namespace records
