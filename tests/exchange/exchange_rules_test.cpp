// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/contact_import.h"
#include "exchange/csv.h"
#include "exchange/field_search.h"
#include "exchange/history_export.h"
#include "exchange/history_query.h"
#include "exchange/phone_number.h"
#include "exchange/record_time.h"
#include "exchange/record_time_forms.h"
#include "exchange/record_time_reader.h"
#include "exchange/vcard.h"
#include "platform/charset.h"
#include "platform/locale_time.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <gtest/gtest.h>

#include <ctime>
#include <functional>

using namespace exchange;

namespace {

const QDate kToday(2026, 12, 16);

TEST(CsvTest, FieldsAreQuotedOnlyWhenTheyMustBeAndReadBackWhole)
{
    struct Case {
        QString field;
        QString written;
    };
    const Case cases[] = {
        {QStringLiteral("plain text"), QStringLiteral("plain text")},
        {QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral("a,b"), QStringLiteral("\"a,b\"")},
        {QStringLiteral("say \"hi\""), QStringLiteral("\"say \"\"hi\"\"\"")},
        {QStringLiteral("two\r\nlines"), QStringLiteral("\"two\r\nlines\"")},
        {QStringLiteral("lf\nonly"), QStringLiteral("\"lf\nonly\"")},
        {QStringLiteral("+4915551234"), QStringLiteral("+4915551234")},
    };
    QStringList row;
    for (const Case& c : cases) {
        EXPECT_EQ(csvLine({c.field}), c.written + QStringLiteral("\r\n")) << c.field.toStdString();
        row << c.field;
    }
    // Several such fields on one line and a second line come back as they were written.
    const QStringList second{QStringLiteral("x"), QStringLiteral("y")};
    const CsvTable table = parseCsv(csvLine(row) + csvLine(second));
    EXPECT_TRUE(table.error.isEmpty());
    ASSERT_EQ(table.rows.size(), 2);
    EXPECT_EQ(table.rows.at(0), row);
    EXPECT_EQ(table.rows.at(1), second);
}

// A guarded export keeps spreadsheets from running a cell as a formula and still gives
// every cell back, exactly, to a reader that drops the guard.
TEST(CsvTest, CellsASpreadsheetWouldRunAsFormulasAreGuardedAndReadBackAsTheyWere)
{
    struct Case {
        QString cell;
        QString guarded; // as the line writes it, quotes included
    };
    const Case cases[] = {
        // Formula starts.
        {QStringLiteral("=HYPERLINK(\"http://x.test\",\"click\")"),
         QStringLiteral("\"'=HYPERLINK(\"\"http://x.test\"\",\"\"click\"\")\"")},
        {QStringLiteral("@SUM(1+1)"), QStringLiteral("'@SUM(1+1)")},
        {QStringLiteral("+cmd|' /C calc'!A0"), QStringLiteral("'+cmd|' /C calc'!A0")},
        {QStringLiteral("-2+3+cmd|' /C calc'!A0"), QStringLiteral("'-2+3+cmd|' /C calc'!A0")},
        {QStringLiteral("+ see attached"), QStringLiteral("'+ see attached")},
        {QStringLiteral("\tindented"), QStringLiteral("'\tindented")},
        {QStringLiteral("\r=1"), QStringLiteral("\"'\r=1\"")},
        {QStringLiteral("=a,b"), QStringLiteral("\"'=a,b\"")},
        // Phone numbers and negative amounts are numbers: left as they are.
        {QStringLiteral("+15551234"), QStringLiteral("+15551234")},
        {QStringLiteral("+1 (555) 010-2233"), QStringLiteral("+1 (555) 010-2233")},
        {QStringLiteral("-12.50"), QStringLiteral("-12.50")},
        {QStringLiteral("-1,234"), QStringLiteral("\"-1,234\"")},
        {QStringLiteral("- 5"), QStringLiteral("- 5")},
        {QStringLiteral("-"), QStringLiteral("-")},
        // Marks that a reader would take for a guard are guarded themselves.
        {QStringLiteral("'=1"), QStringLiteral("''=1")},
        {QStringLiteral("''+1"), QStringLiteral("'''+1")},
        {QStringLiteral("'Tis"), QStringLiteral("'Tis")},
        // Anything else; quotes and commas as RFC 4180 has them.
        {QStringLiteral("say \"hi\", then go"), QStringLiteral("\"say \"\"hi\"\", then go\"")},
        {QStringLiteral("a = b"), QStringLiteral("a = b")},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell.toStdString());
        EXPECT_EQ(csvLine({c.cell}), c.guarded + QStringLiteral("\r\n"));
        EXPECT_EQ(unguardedCell(guardedCell(c.cell)), c.cell);
        const CsvTable read = parseCsv(csvLine({c.cell, QStringLiteral("x")}));
        ASSERT_EQ(read.rows.size(), 1);
        EXPECT_EQ(unguardedCell(read.rows.at(0).at(0)), c.cell);
        // Raw cells are only quoted.
        const CsvTable raw = parseCsv(csvLine({c.cell, QStringLiteral("x")}, CsvCells::Raw));
        ASSERT_EQ(raw.rows.size(), 1);
        EXPECT_EQ(raw.rows.at(0).at(0), c.cell);
    }
}

TEST(CsvTest, ReadsSemicolonsLoneLineBreaksAndReportsAnOpenQuote)
{
    const QString text = QStringLiteral("Name;Phone\nAnn;\"+1;2\"\r\rBo;3");
    const CsvTable table = parseCsv(text, csvSeparatorOf(QStringLiteral("Name;Phone")));
    ASSERT_TRUE(table.error.isEmpty());
    ASSERT_EQ(table.rows.size(), 3);
    EXPECT_EQ(table.rows.at(1), (QStringList{QStringLiteral("Ann"), QStringLiteral("+1;2")}));
    EXPECT_EQ(table.rows.at(2), (QStringList{QStringLiteral("Bo"), QStringLiteral("3")}));

    const CsvTable open = parseCsv(QStringLiteral("name,number\nAnn,1\n\"Bob,\n2\n"));
    EXPECT_EQ(open.error, QStringLiteral("line 3: a quoted field is not closed"));
}

// What the program writes, read back: for every locale and moment the date comes back,
// and the time too unless the 20-character cut took what settles it.
TEST(RecordTimeTest, ReadsBackWhatTheProgramWritesInManyLocales)
{
    const char* const locales[] = {"C",     "en_US", "en_GB", "de_DE", "fr_FR", "ja_JP",
                                   "ko_KR", "zh_CN", "ru_RU", "ar_EG", "hi_IN", "pt_BR"};
    const QDateTime moments[] = {
        QDateTime(QDate(2026, 12, 15), QTime(15, 4, 5)),
        QDateTime(QDate(2026, 1, 2), QTime(0, 0, 7)),
        QDateTime(QDate(2026, 7, 30), QTime(12, 30, 0)),
        QDateTime(QDate(2019, 11, 9), QTime(23, 59, 59)),
        QDateTime(QDate(2026, 12, 16), QTime(0, 0, 0)), // midnight: the date alone
    };
    int cutTexts = 0;
    for (const char* name : locales) {
        const QLocale locale{QLatin1String(name)};
        const RecordTimeReader reader(locale, kToday);
        for (const QDateTime& moment : moments) {
            const QString full = platform::dateTimeText(moment, locale);
            const QString stored = full.left(20);
            const RecordTime read = parseRecordTime(stored, locale, kToday);
            SCOPED_TRACE(std::string(name) + " " + stored.toStdString());
            // The record's bytes read directly give what the locale reads in them.
            const QByteArray bytes = platform::toAnsi(stored);
            EXPECT_EQ(reader.read(bytes),
                      parseRecordTime(platform::fromAnsi(bytes), locale, kToday));
            EXPECT_EQ(read.date, moment.date());
            if (stored == full) {
                ASSERT_TRUE(read.time.has_value());
                EXPECT_EQ(*read.time, moment.time());
            } else {
                ++cutTexts;
                // What survives of a cut time is right as far as it goes.
                if (read.time) {
                    EXPECT_EQ(read.time->hour(), moment.time().hour());
                }
            }
        }
    }
    // Some of these locales write more than 20 characters, so the cut is exercised.
    EXPECT_GT(cutTexts, 0);
}

// The locales whose texts the records hold are read without a locale call; any other text
// still goes to the locale, so the reading never depends on which path took it.
TEST(RecordTimeTest, LatinScriptLocalesAreReadDirectlyAndEveryOtherTextAsBefore)
{
    for (const char* name : {"C", "en_US", "en_GB", "de_DE", "fr_FR", "ru_RU", "pt_BR", "fi_FI",
                             "es_ES", "nl_NL", "sv_SE", "hu_HU", "pl_PL", "zh_CN"}) {
        EXPECT_TRUE(RecordTimeReader(QLocale(QLatin1String(name)), kToday).readsOwnFormatDirectly())
            << name;
    }
    // Its AM/PM marks and time units are not in the single-byte set.
    EXPECT_FALSE(
        RecordTimeReader(QLocale(QStringLiteral("ko_KR")), kToday).readsOwnFormatDirectly());

    const QLocale us(QStringLiteral("en_US"));
    const RecordTimeReader reader(us, kToday);
    for (const char* text : {"12/15/26 10:04:05 PM", "1/2/27", "12/15/26 10:04:05 P",
                             "12/15/26 10:04:05 ", "03/04/26 1:02:03 PM", "12/15/26 0:04:05 PM",
                             "13/15/26 1:02:03 PM", "2/29/00 1:02:03 AM", "garbled", ""}) {
        EXPECT_EQ(reader.read(QByteArrayView(text)),
                  parseRecordTime(QString::fromLatin1(text), us, kToday))
            << text;
    }
}

TEST(RecordTimeTest, CutMarksTwoDigitYearsAndTextThatIsNoDate)
{
    const QLocale us(QStringLiteral("en_US"));
    struct Case {
        const char* text;
        QDate date;
        std::optional<QTime> time;
    };
    const QString pm = us.pmText(); // "PM"
    const Case cases[] = {
        // The AM/PM mark lost whole: the hour cannot be settled.
        {"12/15/26 10:04:05 ", QDate(2026, 12, 15), std::nullopt},
        {"12/15/26 10:04:05 P", QDate(2026, 12, 15), QTime(22, 4, 5)},
        {"12/15/26 10:04:05 A", QDate(2026, 12, 15), QTime(10, 4, 5)},
        // Two-digit years are never put in the future beyond next year.
        {"1/2/27", QDate(2027, 1, 2), QTime(0, 0)},
        {"1/2/28", QDate(1928, 1, 2), QTime(0, 0)},
        {"3/4/99 1:02:03 PM", QDate(1999, 3, 4), QTime(13, 2, 3)},
        {"not a time", QDate(), std::nullopt},
        {"", QDate(), std::nullopt},
    };
    for (const Case& c : cases) {
        const RecordTime read = parseRecordTime(QString::fromUtf8(c.text), us, kToday);
        EXPECT_EQ(read.date, c.date) << c.text;
        EXPECT_EQ(read.time, c.time) << c.text;
    }
}

// A history written under one locale and read under another: the user's desktop in German,
// the same user's cron job under C, or the program on Windows, which writes its users' own
// short dates. Every form, ISO 8601 (which sv_SE writes) and the Windows forms included,
// reads back as its moment under every reading locale, the date of a text the 20-character
// cut shortened included; the order of day and month in a date of three numbers comes from
// the file's own records. A text in no form reads as none.
TEST(RecordTimeFormsTest, TimesWrittenInOneLocaleReadInAnother)
{
    struct Writer {
        const char* name;
        std::function<QString(const QDateTime&)> text;
    };
    const auto locale = [](const char* name) {
        return [name](const QDateTime& at) {
            return platform::dateTimeText(at, QLocale(QLatin1String(name)));
        };
    };
    // Windows' short date, a blank and its long time; at midnight the date alone, as the
    // program writes everywhere.
    const auto windows = [](const char* date, const char* time) {
        return [date, time](const QDateTime& at) {
            const QString day = at.date().toString(QLatin1String(date));
            return at.time() == QTime(0, 0) ? day
                                            : day + u' ' + at.time().toString(QLatin1String(time));
        };
    };
    // fr_FR stands for a user whose locale the program has no translation for.
    const Writer writers[] = {
        {"C", locale("C")},
        {"en_US", locale("en_US")},
        {"de_DE", locale("de_DE")},
        {"sv_SE", locale("sv_SE")},
        {"fr_FR", locale("fr_FR")},
        {"Windows, German", windows("dd.MM.yyyy", "HH:mm:ss")},
        {"Windows, British", windows("dd/MM/yyyy", "HH:mm:ss")},
        {"Windows, US", windows("M/d/yyyy", "HH:mm:ss")},
        {"Windows, US 12-hour", windows("M/d/yyyy", "h:mm:ss AP")},
        {"Windows, Dutch", windows("d-M-yyyy", "HH:mm:ss")},
        {"Windows, two-digit years", windows("d.M.yy", "H:mm:ss")},
    };
    const char* const readers[] = {"C", "en_US", "de_DE", "fr_FR"};
    const QDateTime moments[] = {
        QDateTime(QDate(2026, 11, 1), QTime(9, 15, 0)),
        QDateTime(QDate(2026, 12, 15), QTime(15, 4, 5)),
        QDateTime(QDate(2026, 1, 2), QTime(0, 0, 7)),
        QDateTime(QDate(2026, 7, 30), QTime(12, 30, 0)),
        QDateTime(QDate(2019, 11, 9), QTime(23, 59, 59)),
        QDateTime(QDate(2026, 12, 16), QTime(0, 0, 0)), // midnight: the date alone
    };
    for (const char* readerName : readers) {
        for (const Writer& writer : writers) {
            // One file of the writer's records.
            QList<QByteArray> file;
            for (const QDateTime& moment : moments)
                file << platform::toAnsi(writer.text(moment).left(20));
            RecordTimeForms forms(recordTimeLocales(QLocale(QLatin1String(readerName)), {"de"}),
                                  kToday);
            forms.setLookAhead([&file](const std::function<bool(QByteArrayView)>& learn) {
                for (const QByteArray& stored : std::as_const(file)) {
                    if (learn(stored))
                        return;
                }
            });
            for (std::size_t i = 0; i < std::size(moments); ++i) {
                const QDateTime& moment = moments[i];
                SCOPED_TRACE(std::string("read under ") + readerName + ", written under " +
                             writer.name + ": " + file[qsizetype(i)].toStdString());
                const std::optional<RecordTime> read = forms.read(file[qsizetype(i)]);
                ASSERT_TRUE(read.has_value());
                EXPECT_EQ(read->date, moment.date());
                ASSERT_TRUE(read->time.has_value());
                EXPECT_EQ(*read->time, moment.time());
            }
            EXPECT_FALSE(forms.numericDates().guessed()) << writer.name;
        }
        RecordTimeForms forms(recordTimeLocales(QLocale(QLatin1String(readerName)), {"de"}),
                              kToday);
        for (const char* text :
             {"garbled", "", "31.02.26 10:00:00", "13/45/26 1:02:03 PM", "2026-12-15 25:00:00",
              "1 Nox 2026 09:15:00", "1.11.2026 9:15:00 XM", "1/11.2026 09:15:00",
              "123/1/2026 09:15:00", "1/1/2026 13:15:00 PM", "01.11.2026T09:15:00"}) {
            EXPECT_FALSE(forms.read(QByteArrayView(text)).has_value())
                << readerName << ": " << text;
        }
        // Leading zeros where the locale writes none, as another program may write them.
        const std::optional<RecordTime> padded = forms.read("01 Nov 2026 09:15:00");
        ASSERT_TRUE(padded.has_value()) << readerName;
        EXPECT_EQ(padded->date, QDate(2026, 11, 1));
        // A US time whose AM/PM mark the cut shortened: "P" still says the afternoon.
        const std::optional<RecordTime> cut = forms.read("12/15/26 10:04:05 P");
        ASSERT_TRUE(cut.has_value()) << readerName;
        EXPECT_EQ(cut->time, QTime(22, 4, 5));
        // Cut to the blank before the mark: the date alone.
        const std::optional<RecordTime> noMark = forms.read("12/15/2026 10:04:05 ");
        ASSERT_TRUE(noMark.has_value()) << readerName;
        EXPECT_EQ(noMark->date, QDate(2026, 12, 15));
        EXPECT_FALSE(noMark->time.has_value());
    }
    EXPECT_EQ(recordTimeLocales(QLocale(QStringLiteral("de_DE")), {"de"}).size(), 3)
        << "the user's locale and a translation's that write alike are one form";
}

// Day and month of a date written as three numbers: a field above 12 settles the order for
// the whole file, wherever in the file it stands; where nothing settles it, the reading
// locale's order holds and the reader says it guessed.
TEST(RecordTimeFormsTest, OrderOfDayAndMonthComesFromTheFileElseTheLocale)
{
    struct Case {
        const char* name;
        const char* reader;
        QStringList file;
        QDate first; // the first record's date
        bool guessed;
    };
    const Case cases[] = {
        {"a later day above 12 settles day first",
         "en_US",
         {"01/11/2026 09:15:00", "02/11/2026 09:15:00", "15/11/2026 09:15:00"},
         QDate(2026, 11, 1),
         false},
        {"a later day above 12 settles month first",
         "de_DE",
         {"11/1/2026 09:15:00", "11/20/2026 09:15:00"},
         QDate(2026, 11, 1),
         false},
        {"nothing settles it: the US reader's month first",
         "en_US",
         {"01/11/2026 09:15:00", "02/11/2026 09:15:00"},
         QDate(2026, 1, 11),
         true},
        {"nothing settles it: the German reader's day first",
         "de_DE",
         {"01/11/2026 09:15:00", "02/11/2026 09:15:00"},
         QDate(2026, 11, 1),
         true},
        {"day and month alike: nothing to guess",
         "en_US",
         {"11/11/2026 09:15:00"},
         QDate(2026, 11, 11),
         false},
        {"year first needs no order", "en_US", {"2026/11/01 09:15:00"}, QDate(2026, 11, 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordTimeForms forms(recordTimeLocales(QLocale(QLatin1String(c.reader)), {"de"}), kToday);
        int looks = 0;
        forms.setLookAhead([&](const std::function<bool(QByteArrayView)>& learn) {
            ++looks;
            for (const QString& text : c.file) {
                if (learn(platform::toAnsi(text)))
                    return;
            }
        });
        std::optional<RecordTime> first;
        for (const QString& text : c.file) {
            const std::optional<RecordTime> read = forms.read(platform::toAnsi(text));
            ASSERT_TRUE(read.has_value()) << text.toStdString();
            if (!first)
                first = read;
        }
        EXPECT_EQ(first->date, c.first);
        EXPECT_EQ(forms.numericDates().guessed(), c.guessed);
        EXPECT_LE(looks, 1) << "the file is looked at once at most";
    }
}

// The bounds of a window over records of several forms, read under a locale that wrote
// none of them; a record no form reads passes and is counted, or (strict) ends the reading.
TEST(RecordTimeFormsTest, WindowBoundsOverMixedFormsAndUnreadableTimes)
{
    const QList<QLocale> locales = recordTimeLocales(QLocale(QStringLiteral("fr_FR")), {"de"});
    const auto record = [](const char* time, const char* message) {
        records::HistoryRecord r;
        r.SendTime.assign(QString::fromLatin1(time));
        r.PhoneNum.assign(QStringLiteral("555"));
        r.Content.assign(QString::fromLatin1(message));
        r.Status.assign(QStringLiteral("ok"));
        return r;
    };
    const records::HistoryRecord file[] = {
        record("30 Nov 2026 23:59:59", "C, a second before"),
        record("01.12.26", "de, the first moment"),
        record("12/1/26 12:00:00 AM", "us, midnight with its time"),
        record("12/15/26 3:04:05 PM", "us, inside"),
        record("who knows", "unreadable"),
        record("2026-12-15T23:59:59", "iso, the last second"),
        record("16.12.26 00:00:01", "de, a second after"),
        record("1 Dec 2026", "C, the first day"),
    };
    const auto run = [&](const HistoryFilter& filter, UnreadableTimes* unreadable = nullptr) {
        HistoryMatcher matcher(filter, locales, kToday);
        QStringList passed;
        std::optional<RecordTime> time;
        for (const records::HistoryRecord& r : file) {
            if (matcher.passes(r, time))
                passed << r.Content.text();
        }
        if (unreadable)
            *unreadable = matcher.unreadableTimes();
        return passed;
    };
    HistoryFilter filter;
    filter.since = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
    filter.until = QDateTime(QDate(2026, 12, 15), QTime(23, 59, 59, 999));
    UnreadableTimes unreadable;
    EXPECT_EQ(run(filter, &unreadable),
              (QStringList{"de, the first moment", "us, midnight with its time", "us, inside",
                           "unreadable", "iso, the last second", "C, the first day"}));
    EXPECT_EQ(unreadable.count, 1);
    EXPECT_EQ(unreadable.first, 5);
    EXPECT_EQ(unreadable.firstText, QStringLiteral("who knows"));

    filter.strictTimes = true;
    EXPECT_EQ(run(filter, &unreadable),
              (QStringList{"de, the first moment", "us, midnight with its time", "us, inside"}));
    EXPECT_EQ(unreadable.first, 5);

    // With no bound, times are not read, so nothing is counted.
    EXPECT_EQ(run({}, &unreadable).size(), 8);
    EXPECT_EQ(unreadable.count, 0);
}

// The search runs on the record's bytes; it finds exactly what a case-insensitive search
// of the record's text finds, for every character the records can hold.
TEST(HistoryQueryTest, SearchOnRecordBytesFindsWhatTheTextSearchFinds)
{
    QStringList needles;
    for (int b = 1; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const QString c = platform::fromAnsi(&byte, 1);
        needles << c << c.toUpper() << c.toLower();
    }
    // Characters outside the set that fold onto characters inside it, or seem to.
    needles << QStringLiteral("\u03BC") << QStringLiteral("\u212A") << QStringLiteral("\u017F")
            << QStringLiteral("SS") << QStringLiteral("\U0001F600");
    for (int b = 1; b < 256; ++b) {
        const QByteArray field = QByteArray("x") + static_cast<char>(b) + "y";
        const QString text = platform::fromAnsi(field);
        for (const QString& needle : std::as_const(needles)) {
            ASSERT_EQ(FieldSearch(needle).foundIn(field),
                      text.contains(needle, Qt::CaseInsensitive))
                << b << " " << needle.toStdString();
        }
    }
    const QByteArray message = platform::toAnsi(QStringLiteral("Caf\u00E9 AU LAIT \u0152uvre"));
    EXPECT_TRUE(FieldSearch(QStringLiteral("CAF\u00C9 au")).foundIn(message));
    EXPECT_TRUE(FieldSearch(QStringLiteral("\u0153uvre")).foundIn(message));
    EXPECT_FALSE(FieldSearch(QStringLiteral("cafe")).foundIn(message));
    EXPECT_TRUE(FieldSearch(QString()).foundIn(QByteArrayView()));
}

TEST(HistoryQueryTest, SearchAndDateBoundsKeepOrderAndNeverDropUnreadableTimes)
{
    const QLocale us(QStringLiteral("en_US"));
    const QList<HistoryEntry> entries = {
        {QStringLiteral("12/14/26 9:15:02 AM"), QStringLiteral("5551234"),
         QStringLiteral("Dinner at 8"), QStringLiteral("ok")},
        {QStringLiteral("12/15/26 3:04:05 PM"), QStringLiteral("+4915550000"),
         QStringLiteral("dinner moved"), QStringLiteral("failed")},
        {QStringLiteral("garbled"), QStringLiteral("5559999"), QStringLiteral("who knows when"),
         QStringLiteral("ok")},
        {QStringLiteral("12/16/26"), QStringLiteral("5551234"), QStringLiteral("midnight"),
         QStringLiteral("ok")},
    };
    const auto bound = [&](const char* text, BoundKind kind) {
        return parseDateBound(QString::fromLatin1(text), kind, us, kToday);
    };
    const auto messages = [&](const HistoryFilter& filter) {
        QStringList out;
        for (const HistoryEntry& entry : filterHistory(entries, filter, us, kToday))
            out << entry.message;
        return out;
    };

    EXPECT_EQ(messages({QStringLiteral("DINNER"), {}, {}, {}}),
              (QStringList{"Dinner at 8", "dinner moved"}));
    EXPECT_EQ(messages({QStringLiteral("1234"), {}, {}, {}}),
              (QStringList{"Dinner at 8", "midnight"}));
    EXPECT_EQ(messages({{}, bound("2026-12-15", BoundKind::Since), {}, {}}),
              (QStringList{"dinner moved", "who knows when", "midnight"}));
    EXPECT_EQ(messages({{}, {}, bound("2026-12-15", BoundKind::Until), {}}),
              (QStringList{"Dinner at 8", "dinner moved", "who knows when"}));
    // A time bound, and the date as the records write it.
    EXPECT_EQ(messages({{}, bound("2026-12-15T15:05", BoundKind::Since), {}, {}}),
              (QStringList{"who knows when", "midnight"}));
    EXPECT_EQ(
        messages(
            {{}, bound("12/15/26", BoundKind::Since), bound("12/15/26", BoundKind::Until), {}}),
        (QStringList{"dinner moved", "who knows when"}));

    // Statuses, alone and with the search.
    EXPECT_EQ(messages({{}, {}, {}, {QStringLiteral("failed")}}), QStringList{"dinner moved"});
    EXPECT_EQ(messages({QStringLiteral("dinner"), {}, {}, {"ok", "unsure"}}),
              QStringList{"Dinner at 8"});

    EXPECT_FALSE(bound("yesterday", BoundKind::Since));
    EXPECT_FALSE(bound("2026-13-01", BoundKind::Until));
}

TEST(VCardTest, ReadsARealLookingExportWithFoldingGroupsAndSeveralNumbers)
{
    const QString text =
        QStringLiteral("BEGIN:VCARD\r\n"
                       "VERSION:3.0\r\n"
                       "PRODID:-//Apple Inc.//iPhone OS 17.1//EN\r\n"
                       "N:Lee;Ann;;;\r\n"
                       "FN:Ann Lee\r\n"
                       "ORG:Acme\\, Inc.;\r\n"
                       "item1.TEL;type=CELL;type=VOICE;type=pref:+1 (555) 010-2233\r\n"
                       "item1.X-ABLabel:_$!<Mobile>!$_\r\n"
                       "TEL;type=HOME;type=VOICE:+1 555 010\r\n"
                       " 4455\r\n"
                       "NOTE:call after 6:00\\, not before\r\n"
                       "END:VCARD\r\n"
                       "\r\n"
                       "BEGIN:VCARD\n"
                       "VERSION:4.0\n"
                       "FN;LANGUAGE=\"de:x\":Jörg Müller\\, Jr.\n"
                       "TEL;VALUE=uri;TYPE=\"voice,cell\":tel:+49-30-555-0199;ext=12\n"
                       "END:VCARD\n"
                       "begin:vcard\n"
                       "version:3.0\n"
                       "fn:Nobody Home\n"
                       "end:vcard\n"
                       "BEGIN:VCARD\n"
                       "VERSION:3.0\n"
                       "N:Lee-Smith;Ann,Marie;;Dr.;Jr\\, PhD\n"
                       "TEL:+1 555 0100\n"
                       "END:VCARD\n"
                       "BEGIN:VCARD\n"
                       "VERSION:4.0\n"
                       "N:;;;;\n"
                       "TEL:+1 555 0101\n"
                       "END:VCARD\n");
    const VCardBook book = parseVCards(text);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    ASSERT_EQ(book.cards.size(), 5);
    EXPECT_EQ(book.cards.at(0).name, QStringLiteral("Ann Lee"));
    EXPECT_EQ(book.cards.at(0).numbers,
              (QStringList{QStringLiteral("+1 (555) 010-2233"), QStringLiteral("+1 555 0104455")}));
    EXPECT_EQ(book.cards.at(1).name, QStringLiteral("Jörg Müller, Jr."));
    EXPECT_EQ(book.cards.at(1).numbers, QStringList{QStringLiteral("+49-30-555-0199")});
    EXPECT_EQ(book.cards.at(1).line, 14);
    EXPECT_TRUE(book.cards.at(2).numbers.isEmpty());
    // Without FN the name is the one N spells, in speaking order; an empty N gives none.
    EXPECT_EQ(book.cards.at(3).name, QStringLiteral("Dr. Ann Marie Lee-Smith Jr, PhD"));
    EXPECT_TRUE(book.cards.at(4).name.isEmpty());
}

// A card is taken once, with its first mobile number wherever it stands, else its first.
TEST(VCardTest, ACardIsTakenWithItsFirstMobileNumberElseItsFirst)
{
    const struct {
        const char* tels;
        const char* chosen;
    } rows[] = {
        {"TEL;TYPE=HOME:1\nTEL;TYPE=CELL:2\nTEL;TYPE=CELL:3\n", "2"},
        {"TEL;type=work;type=cell:2\nTEL:1\n", "2"},
        {"TEL;TYPE=\"voice,cell\":tel:+2\nTEL:1\n", "+2"},
        {"TEL;TYPE=WORK,CELL:2\n", "2"},
        {"TEL;HOME:1\nTEL;CELL:2\n", "2"}, // vCard 2.1's bare type
        {"TEL;TYPE=HOME:1\nTEL;TYPE=WORK:2\n", "1"},
        {"TEL;TYPE=CELLAR:1\nTEL;TYPE=X-CELL:2\n", "1"},
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tels);
        const VCardBook book =
            parseVCards(QStringLiteral("BEGIN:VCARD\nVERSION:3.0\nFN:Ann\n") +
                        QString::fromLatin1(row.tels) + QStringLiteral("END:VCARD\n"));
        ASSERT_EQ(book.cards.size(), 1) << book.error.toStdString();
        EXPECT_EQ(book.cards[0].chosenNumber(), QString::fromLatin1(row.chosen));
    }
}

// Times for scripts: ISO 8601 with the offset of that moment in the system's zone.
TEST(HistoryExportTest, TimesAreIso8601WithTheOffsetOfTheirMomentAndJsonEscapes)
{
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    ::tzset();
    const QLocale us(QStringLiteral("en_US"));
    struct Case {
        const char* written;
        const char* iso;
    };
    const Case cases[] = {
        {"12/14/26 9:15:02 AM", "2026-12-14T09:15:02+01:00"},
        {"7/4/26 3:04:05 PM", "2026-07-04T15:04:05+02:00"},   // summer time
        {"12/16/26", "2026-12-16T00:00:00+01:00"},            // midnight writes the date alone
        {"12/15/26 10:04:05 P", "2026-12-15T22:04:05+01:00"}, // cut, the mark still tells
        {"12/15/26 10:04:05 ", "2026-12-15"},                 // cut, the mark lost: date only
        {"garbled", "garbled"},
        // The days the clocks change: each side of the change keeps its own offset.
        {"3/29/26 1:59:59 AM", "2026-03-29T01:59:59+01:00"},
        {"3/29/26 2:30:00 AM", "2026-03-29T02:30:00+01:00"}, // skipped: the offset before
        {"3/29/26 3:00:00 AM", "2026-03-29T03:00:00+02:00"},
        {"10/25/26 1:59:59 AM", "2026-10-25T01:59:59+02:00"},
        {"10/25/26 3:30:00 AM", "2026-10-25T03:30:00+01:00"},
        {"10/26/26 3:30:00 AM", "2026-10-26T03:30:00+01:00"},
    };
    // The streamed export's writer, which looks the offset up once a day, gives the same.
    IsoTimeWriter writer;
    for (const Case& c : cases) {
        const QString written = QString::fromLatin1(c.written);
        EXPECT_EQ(isoRecordTime(written, us, kToday), QString::fromLatin1(c.iso)) << c.written;
        EXPECT_EQ(writer.text(parseRecordTime(written, us, kToday), written),
                  QString::fromLatin1(c.iso))
            << c.written;
    }
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    ::tzset();

    EXPECT_EQ(historyJsonObject({QStringLiteral("2026-12-14"), QStringLiteral("+4915550000"),
                                 QStringLiteral("say \"hi\"\r\n\tback\\ \u20AC%2"),
                                 QStringLiteral("unsure")}),
              QStringLiteral("{\"time\":\"2026-12-14\",\"number\":\"+4915550000\","
                             "\"message\":\"say \\\"hi\\\"\\r\\n\\tback\\\\ \u20AC%2\","
                             "\"status\":\"unsure\"}"));
}

// The export writes its JSON strings itself; a JSON reader gets back every character the
// records can hold (and any other a text may carry), each exactly as it was.
TEST(HistoryExportTest, JsonStringsReadBackAsTheirTextForEveryCharacter)
{
    QString every;
    for (int code = 0; code < 256; ++code)
        every += QChar(code);
    every += QStringLiteral("\u20AC\u2028\u2029\U0001F600");
    const HistoryEntry entry{QStringLiteral("t"), every, every.sliced(0, 40), every.sliced(120)};
    const QString object = historyJsonObject(entry);
    QJsonParseError error;
    const QJsonDocument read = QJsonDocument::fromJson(object.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(read.object().value(QLatin1String("number")).toString(), entry.number);
    EXPECT_EQ(read.object().value(QLatin1String("message")).toString(), entry.message);
    EXPECT_EQ(read.object().value(QLatin1String("status")).toString(), entry.status);
    EXPECT_EQ(read.object().keys().size(), 4);
    EXPECT_EQ(object.count(QLatin1Char('\n')), 0) << "one object, one line";
}

TEST(PhoneNumberTest, SeparatorsGoAndAnythingElseIsNamed)
{
    struct Case {
        const char* written;
        const char* plain;   // empty: unusable
        const char* problem; // a part of the reason
    };
    const Case cases[] = {
        {"+1 (555) 010-2233", "+15550102233", ""},
        {"030 / 555 01 99", "0305550199", ""},
        {" +49\t30-5550 ", "+49305550", ""},
        {"5551234", "5551234", ""},
        {"Enter number here", "", "'E', 'n', 't', 'e', 'r', 'u', 'm', 'b', 'h' are not digits"},
        {"555 0100 ext. 7", "", "'e', 'x', 't', '.' are not digits"},
        {"+1 555*0100", "", "'*' is not a digit"},
        {"49+30", "", "'+' may only begin it"},
        {"++49", "", "'+' may only begin it"},
        {"+", "", "it has no digits"},
        {" - ", "", "it has no digits"},
        {"", "", "it has no digits"},
        {"\u0661\u0662", "", "'\u0661', '\u0662' are not digits"}, // Arabic-Indic digits
    };
    for (const Case& c : cases) {
        const PhoneNumber number = checkPhoneNumber(QString::fromUtf8(c.written));
        EXPECT_EQ(number.plain, QString::fromUtf8(c.plain)) << c.written;
        EXPECT_TRUE(number.problem.contains(QString::fromUtf8(c.problem)))
            << c.written << ": " << number.problem.toStdString();
        EXPECT_EQ(number.problem.isEmpty(), *c.plain != '\0') << c.written;
    }
}

TEST(VCardTest, TextThatIsNotAVCardSaysWhereAndKeepsNoCard)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"name,number\nAnn,1\n", "line 1: not a vCard property"},
        {"BEGIN:VCARD\nVERSION:3.0\nFN:Ann\nTEL:1\n", "line 1: the card begun here is not closed"},
        {"BEGIN:VCARD\nFN:A\nBEGIN:VCARD\nEND:VCARD\n",
         "line 1: the card begun here is not closed"},
        {"BEGIN:VCARD\nVERSION:2.1\nFN:A\nEND:VCARD\n",
         "line 2: vCard version 2.1 is not read (3.0 and 4.0 are)"},
        {"BEGIN:VCARD\nFN:A\nEND:VCARD\nFN:B\n", "line 4: expected BEGIN:VCARD"},
        {"BEGIN:VCARD\nFN:A\nEND:VCALENDAR\n", "line 3: expected END:VCARD"},
        {"\n\n", "line 1: no card"},
    };
    for (const Case& c : cases) {
        const VCardBook book = parseVCards(QString::fromUtf8(c.text));
        EXPECT_EQ(book.error, QString::fromUtf8(c.error)) << c.text;
        EXPECT_TRUE(book.cards.isEmpty()) << c.text;
    }
}

TEST(ContactImportTest, CsvNeedsAHeaderNamingBothColumns)
{
    const ContactSource csv = readContactSource(
        QStringLiteral("Notes,Mobile Phone,Full Name\nfriend,+4411,\"Lee, Ann\"\n,,\nx,,Bo\n"),
        QStringLiteral("book.csv"));
    ASSERT_TRUE(csv.error.isEmpty());
    ASSERT_EQ(csv.entries.size(), 2);
    EXPECT_EQ(csv.entries.at(0).name, QStringLiteral("Lee, Ann"));
    EXPECT_EQ(csv.entries.at(0).number, QStringLiteral("+4411"));
    EXPECT_EQ(csv.entries.at(1).name, QStringLiteral("Bo"));
    EXPECT_TRUE(csv.entries.at(1).number.isEmpty());

    EXPECT_FALSE(readContactSource(QStringLiteral("first,last\nA,B\n"), QStringLiteral("b.csv"))
                     .error.isEmpty());
    // A file named as a vCard must be one.
    EXPECT_TRUE(readContactSource(QStringLiteral("name,number\nA,1\n"), QStringLiteral("b.vcf"))
                    .error.startsWith(QStringLiteral("not a vCard")));
}

// A guarded export read back: the guard goes, any other leading "'" stays.
TEST(ContactImportTest, ImportersDropTheGuardOfAGuardedExport)
{
    const ContactSource csv =
        readContactSource(QStringLiteral("name,number\n'=Ann,'+4411\n\"''=Bo\",' -5\n'Tis,'6\n"),
                          QStringLiteral("book.csv"));
    ASSERT_TRUE(csv.error.isEmpty());
    ASSERT_EQ(csv.entries.size(), 3);
    EXPECT_EQ(csv.entries.at(0).name, QStringLiteral("=Ann"));
    EXPECT_EQ(csv.entries.at(0).number, QStringLiteral("+4411"));
    EXPECT_EQ(csv.entries.at(1).name, QStringLiteral("'=Bo"));
    EXPECT_EQ(csv.entries.at(1).number, QStringLiteral("' -5"));
    EXPECT_EQ(csv.entries.at(2).name, QStringLiteral("'Tis"));
    EXPECT_EQ(csv.entries.at(2).number, QStringLiteral("'6"));

    const ContactSource vcard = readContactSource(
        QStringLiteral("BEGIN:VCARD\nVERSION:3.0\nFN:'@Ann\nTEL:'+4411\nEND:VCARD\n"),
        QStringLiteral("book.vcf"));
    ASSERT_EQ(vcard.entries.size(), 1);
    EXPECT_EQ(vcard.entries.at(0).name, QStringLiteral("@Ann"));
    EXPECT_EQ(vcard.entries.at(0).number, QStringLiteral("+4411"));
}

TEST(ContactImportTest, PlanSkipsWhatCannotBeStoredAndCountsDuplicates)
{
    const QList<ContactEntry> existing = {{QStringLiteral("Ann Lee"), QStringLiteral("+4411")}};
    const QString longName = QStringLiteral("Maximiliane Gutenberg-Holz"); // 26
    const QList<ContactEntry> entries = {
        {QStringLiteral("Ann Lee"), QStringLiteral("+4411")},         // already there
        {QStringLiteral("Ann Lee"), QStringLiteral("+4412")},         // another number
        {QStringLiteral("Ann Lee"), QStringLiteral("+4412")},         // twice in the import
        {QStringLiteral("Дмитрий Орлов"), QStringLiteral("+7495")},   // not in the single-byte set
        {QStringLiteral("Zoe\u0308 \u20AC"), QStringLiteral("+331")}, // composes; € is stored
        {longName, QStringLiteral("+4413")},
        {QStringLiteral("Bo"), QStringLiteral("+1234567890123456789012")},
        {QString(), QStringLiteral("+4414")},
        {QStringLiteral("Nobody Home"), QString()},
        {QStringLiteral("Cy"), QStringLiteral("+44 (0) 11-22/33")}, // stored plain
        {QStringLiteral("Ann Lee"), QStringLiteral("+44 11")},      // the same number
        {QStringLiteral("Carl"), QStringLiteral("not a number")},
    };

    const ContactPlan plan = planContacts(existing, entries, false);
    ASSERT_EQ(plan.toAdd.size(), 3);
    EXPECT_EQ(plan.toAdd.at(0).number, QStringLiteral("+4412"));
    EXPECT_EQ(plan.toAdd.at(1).name, QStringLiteral("Zo\u00EB \u20AC"));
    EXPECT_EQ(plan.toAdd.at(2).number, QStringLiteral("+440112233"));
    EXPECT_EQ(plan.duplicates, 3);
    EXPECT_EQ(plan.skipped, 6);
    EXPECT_EQ(plan.cut, 0);
    QStringList who;
    for (const ContactReport& report : plan.reports)
        who << report.who;
    EXPECT_EQ(who, (QStringList{QStringLiteral("Дмитрий Орлов"), longName, QStringLiteral("Bo"),
                                QStringLiteral("+4414"), QStringLiteral("Nobody Home"),
                                QStringLiteral("Carl")}));
    EXPECT_TRUE(plan.reports.at(0).problem.contains(QStringLiteral("Д")));
    EXPECT_TRUE(plan.reports.at(1).problem.contains(QStringLiteral("26 characters")));
    EXPECT_TRUE(plan.reports.at(5).problem.contains(QStringLiteral("'not a number' is not a")));

    // With cut the long ones go in cut to 20, and a cut that meets a contact already there
    // is a duplicate.
    const QList<ContactEntry> withCut = {
        {longName, QStringLiteral("+4413")},
        {longName + QStringLiteral("-Ost"), QStringLiteral("+4413")}};
    const ContactPlan cutPlan = planContacts(existing, withCut, true);
    ASSERT_EQ(cutPlan.toAdd.size(), 1);
    EXPECT_EQ(cutPlan.toAdd.at(0).name, longName.left(20));
    EXPECT_EQ(cutPlan.cut, 1);
    EXPECT_EQ(cutPlan.duplicates, 1);
    EXPECT_EQ(cutPlan.skipped, 0);
}

// A control character in an imported name or number (an OSC 52 sequence that would write
// the clipboard once listed on a terminal, a line break that would forge a report's line)
// keeps its whole line or card out, named by where it stands; the rest is imported.
TEST(ContactImportTest, ControlCharactersKeepTheirLineOrCardOutAndTheRestGoesIn)
{
    const struct {
        const char* what;
        QString text;
        QString fileName;
        QStringList added; // names
        QStringList refused;
    } cases[] = {
        {"CSV: an escape in a name, a bell in a number",
         QStringLiteral("name,number\nAnn,+4411\n\"Bo\x1b]52;c;aGk=\x07\",+4412\n\nCy,+44\x07"
                        "13\nDi,+4414\n"),
         QStringLiteral("book.csv"),
         {QStringLiteral("Ann"), QStringLiteral("Di")},
         {QStringLiteral("line 3"), QStringLiteral("line 5")}},
        {"CSV: a line break inside a quoted name",
         QStringLiteral("name,number\n\"Ed\nFake: 1/1 ok\",+4415\nFay,+4416\n"),
         QStringLiteral("book.csv"),
         {QStringLiteral("Fay")},
         {QStringLiteral("line 2")}},
        {"vCard: one bad number keeps the whole card out",
         QStringLiteral("BEGIN:VCARD\nVERSION:3.0\nFN:Gil\nTEL:+4417\nEND:VCARD\n"
                        "BEGIN:VCARD\nVERSION:3.0\nFN:Hal\nTEL:+4418\nTEL:+44\u009b19\n"
                        "END:VCARD\n"
                        "BEGIN:VCARD\nVERSION:3.0\nFN:Ida\x1b[2J\nTEL:+4420\nEND:VCARD\n"),
         QStringLiteral("book.vcf"),
         {QStringLiteral("Gil")},
         {QStringLiteral("card 2 (line 6)"), QStringLiteral("card 3 (line 12)")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ContactSource source = readContactSource(c.text, c.fileName);
        ASSERT_TRUE(source.error.isEmpty()) << source.error.toStdString();
        const ContactPlan plan = planContacts({}, source.entries, false);
        QStringList added;
        for (const ContactEntry& entry : plan.toAdd)
            added << entry.name;
        QStringList refused;
        for (const ContactReport& report : plan.reports) {
            if (report.problem == QStringLiteral("holds a control character"))
                refused << report.who;
        }
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(plan.skipped, c.refused.size());
    }

    // Entries that name no origin (a caller's own list) stand alone: one bad entry is
    // refused, the others go in.
    const ContactPlan plan = planContacts({},
                                          {{QStringLiteral("Jo"), QStringLiteral("+44\t21")},
                                           {QStringLiteral("Kim"), QStringLiteral("+4422")}},
                                          false);
    ASSERT_EQ(plan.toAdd.size(), 1);
    EXPECT_EQ(plan.toAdd.front().name, QStringLiteral("Kim"));
    EXPECT_EQ(plan.skipped, 1);
}

} // namespace
