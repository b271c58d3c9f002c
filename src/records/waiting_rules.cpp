// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/waiting_rules.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <functional>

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

namespace {

// The moments at which the wall clock of `zone` reads `time` on `date`, earliest first:
// one, two where the clocks go back over it, or none where they skip it. Then the first
// moment after the gap stands in, marked so.
QList<SendTime> wallClockMoments(QDate date, QTime time, const QTimeZone& zone)
{
    const QDateTime asUtc(date, time, Qt::UTC);
    // The offsets in force around that day; a zone changes its offset at most once a day.
    QList<int> offsets{zone.offsetFromUtc(asUtc.addDays(-1)), zone.offsetFromUtc(asUtc),
                       zone.offsetFromUtc(asUtc.addDays(1))};
    std::sort(offsets.begin(), offsets.end(), std::greater<>());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    QList<SendTime> moments;
    for (const int offset : offsets) {
        // A larger offset puts the same wall-clock reading at an earlier moment.
        const QDateTime moment = asUtc.addSecs(-offset).toTimeZone(zone);
        if (moment.date() == date && moment.time() == time)
            moments.append({moment, false});
    }
    if (!moments.isEmpty())
        return moments;
    // In the gap: from the reading under the offset before it, the next change of offset is
    // where the gap ends.
    const QDateTime beforeGap = asUtc.addSecs(-offsets.constFirst());
    QDateTime after = zone.hasTransitions() ? zone.nextTransition(beforeGap).atUtc : QDateTime();
    if (!after.isValid())
        after = asUtc.addSecs(-offsets.constLast());
    return {{after.toTimeZone(zone), true}};
}

} // namespace

std::optional<SendTime> parseSendTime(const QString& text, const QDateTime& now,
                                      const QTimeZone& zone)
{
    const QString given = text.trimmed();
    static const QRegularExpression clock(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    if (const QRegularExpressionMatch match = clock.match(given); match.hasMatch()) {
        const QTime time(match.captured(1).toInt(), match.captured(2).toInt());
        if (!time.isValid())
            return std::nullopt;
        const QDate today = now.toTimeZone(zone).date();
        for (const QDate day : {today, today.addDays(1)}) {
            for (const SendTime& moment : wallClockMoments(day, time, zone)) {
                if (moment.at > now)
                    return moment;
            }
        }
        return wallClockMoments(today.addDays(2), time, zone).constFirst();
    }
    // A date and a time, nothing less: a date alone says no hour.
    if (!given.contains(QLatin1Char('T')) && !given.contains(QLatin1Char(' ')))
        return std::nullopt;
    QString iso = given;
    iso.replace(QLatin1Char(' '), QLatin1Char('T'));
    // With an offset or "Z" the moment is named; without, it is a reading of the wall clock,
    // read as if it were UTC so that a reading the clocks skip is still read.
    static const QRegularExpression offset(QStringLiteral("T.*(Z|[+-]\\d{2}(:?\\d{2})?)$"));
    const bool named = offset.match(iso).hasMatch();
    const QDateTime at =
        QDateTime::fromString(named ? iso : iso + QLatin1Char('Z'), Qt::ISODateWithMs);
    if (!at.isValid())
        return std::nullopt;
    if (named)
        return SendTime{at, false};
    return wallClockMoments(at.date(), at.time(), zone).constFirst();
}

bool sendTimeIsPast(const QDateTime& at, const QDateTime& now)
{
    return at.msecsTo(now) > std::chrono::milliseconds(kPastGrace).count();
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
