// SPDX-License-Identifier: GPL-3.0-or-later
// Times given for a message on the days the clocks change (run with TZ=Europe/Berlin: on
// 2026-03-29 the wall clock goes from 02:00 to 03:00, on 2026-10-25 from 03:00 back to
// 02:00), and times already past. Every moment is written in UTC.

#include "cli/exit_codes.h"
#include "cli/send_request.h"
#include "records/waiting_rules.h"

#include <QBuffer>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// These tests give the send-time code a fixed present moment, so only the process's time zone
// comes from outside. The first test feeds typed times to records::parseSendTime and checks both
// the moment found and whether it was moved out of the gap. The second checks where
// records::sendTimeIsPast draws its line. The third goes through cli::parseSendRequest, where the
// same rules end either in a CommandEnd or in a SendRequest with an optional note.
QDateTime utc(int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), Qt::UTC);
}

TEST(SendTime, TheWallClockAcrossBothChangesOfTheClocks)
{
    // Checked first, because the expected moments hold only where local time is one hour ahead of
    // UTC in winter and two in summer.
    ASSERT_EQ(QTimeZone::systemTimeZoneId(), QByteArray("Europe/Berlin"))
        << "the test runs with TZ=Europe/Berlin";
    struct Case {
        const char* what;
        QDateTime now;
        // Either a bare time, which takes its day from now, or a full date and time, with or
        // without an offset.
        const char* given;
        QDateTime at;
        bool moved;
    };
    // On 29 March 02:00 winter time is 01:00 UTC, when the wall clock already shows 03:00, so each
    // time in the gap lands there. On 25 October 02:30 comes twice, at 00:30 UTC in summer time
    // and at 01:30 UTC in winter time; now decides which one a bare time means.
    const Case cases[] = {
        {"02:30 the day before the gap: the first minute after it", utc(3, 28, 11, 0), "02:30",
         utc(3, 29, 1, 0), true},
        {"02:30 on the day, before the gap: the same day, not a day late", utc(3, 28, 23, 30),
         "02:30", utc(3, 29, 1, 0), true},
        {"02:00, where the gap begins", utc(3, 29, 0, 59), "02:00", utc(3, 29, 1, 0), true},
        {"03:30 on the day: summer time", utc(3, 28, 23, 30), "03:30", utc(3, 29, 1, 30), false},
        {"02:30 after the gap: the next day's", utc(3, 29, 2, 0), "02:30", utc(3, 30, 0, 30),
         false},
        {"a date in the gap", utc(3, 1, 12, 0), "2026-03-29T02:30", utc(3, 29, 1, 0), true},
        {"02:30 the day before the clocks go back: its first time", utc(10, 24, 10, 0), "02:30",
         utc(10, 25, 0, 30), false},
        {"02:30 on the day, before both", utc(10, 24, 23, 0), "02:30", utc(10, 25, 0, 30), false},
        {"02:30 between the two: the second, still to come", utc(10, 25, 0, 45), "02:30",
         utc(10, 25, 1, 30), false},
        {"02:30 after both: the next day's", utc(10, 25, 11, 0), "02:30", utc(10, 26, 1, 30),
         false},
        {"a date that occurs twice: its first time", utc(10, 1, 12, 0), "2026-10-25 02:30",
         utc(10, 25, 0, 30), false},
        {"a named offset is that moment", utc(10, 1, 12, 0), "2026-10-25T02:30+01:00",
         utc(10, 25, 1, 30), false},
    };
    for (const Case& c : cases) {
        const auto read = records::parseSendTime(QString::fromUtf8(c.given), c.now);
        ASSERT_TRUE(read) << c.what;
        EXPECT_EQ(read->at.toUTC(), c.at)
            << c.what << ": " << read->at.toString(Qt::ISODate).toStdString();
        // The moment alone would not tell: 02:30 moved out of the gap and 03:00 typed outright are
        // both 01:00 UTC.
        EXPECT_EQ(read->movedOutOfGap, c.moved) << c.what;
    }
}

TEST(SendTime, ATimeBeyondAMinuteAgoIsPast)
{
    const QDateTime now = utc(3, 29, 12, 0);
    // The line is drawn to the second: 11:59:00, exactly a minute before now, still passes, and
    // 11:58:59 does not.
    const struct {
        QDateTime at;
        bool past;
    } cases[] = {
        {utc(3, 29, 11, 59, 30), false},
        {utc(3, 29, 11, 59, 0), false},
        {utc(3, 29, 11, 58, 59), true},
        {QDateTime(QDate(2021, 6, 1), QTime(8, 0), Qt::LocalTime), true},
        {utc(3, 29, 12, 1), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(records::sendTimeIsPast(c.at, now), c.past)
            << c.at.toString(Qt::ISODate).toStdString();
}

// The command line's --at: a time past ends the command before anything is kept; a time in
// the gap is kept at the first minute after it, with a word why.
TEST(SendTime, SendAtRefusesThePastAndSaysWhereAGapMovedTheTime)
{
    const QDateTime now = utc(3, 28, 23, 30); // 00:30 on the day the clocks go forward
    const auto parse = [&](const char* at) {
        QByteArray none;
        QBuffer input(&none);
        input.open(QIODevice::ReadOnly);
        return cli::parseSendRequest({QStringLiteral("quorvalis"), QStringLiteral("--to"),
                                      QStringLiteral("5551234"), QStringLiteral("--message"),
                                      QStringLiteral("hi"), QStringLiteral("--at"),
                                      QString::fromUtf8(at)},
                                     20, input, now);
    };
    // Each has a date, since a bare time already gone by means the next day. 00:28 is two minutes
    // before now, and 23:00Z half an hour.
    for (const char* past : {"2021-06-01T08:00", "2026-03-29T00:28", "2026-03-28T23:00Z"}) {
        const auto parsed = parse(past);
        const auto* end = std::get_if<cli::CommandEnd>(&parsed);
        ASSERT_NE(end, nullptr) << past;
        EXPECT_EQ(end->exitCode, cli::kExitUsage) << past;
        EXPECT_TRUE(end->text.contains(QStringLiteral("is in the past")))
            << end->text.toStdString();
    }
    const auto moved = parse("02:30");
    const auto* request = std::get_if<cli::SendRequest>(&moved);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->at->toUTC(), utc(3, 29, 1, 0));
    EXPECT_TRUE(request->atNote.contains(QStringLiteral("03:00"))) << request->atNote.toStdString();
    // This is 23:29:30 UTC, thirty seconds before now.
    const auto kept = parse("2026-03-29T00:29:30");
    ASSERT_NE(std::get_if<cli::SendRequest>(&kept), nullptr) << "within the minute's grace";
    EXPECT_TRUE(std::get<cli::SendRequest>(kept).atNote.isEmpty());
}

} // namespace
