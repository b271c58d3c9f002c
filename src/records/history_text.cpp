#include "records/history_text.h"

#include "records/history_file.h"

namespace records {
namespace {

constexpr qsizetype kContentLineMax = 109;
constexpr QLatin1StringView kContentPrefix("Content: ");
constexpr QLatin1StringView kSeparator("______________________________________________");
static_assert(kSeparator.size() == 46);

void appendRecordLine(QString& text, qint64 number, const HistoryRecord& record)
{
    text.append(QLatin1StringView("No."));
    text.append(QString::number(number));
    text.append(QLatin1StringView("Phonenum: "));
    text.append(record.PhoneNum.text());
    text.append(QLatin1StringView("  Sendtime: "));
    text.append(record.SendTime.text());
    text.append(QLatin1StringView("  Send "));
    text.append(record.Status.text());
}

void appendContentLine(QString& text, const HistoryRecord& record)
{
    text.append(kContentPrefix);
    text.append(record.Content.text().left(kContentLineMax - kContentPrefix.size()));
}

} // namespace

QString historySeparator()
{
    return kSeparator;
}

QString historyRecordLine(qint64 number, const HistoryRecord& record)
{
    QString line;
    appendRecordLine(line, number, record);
    return line;
}

QString historyContentLine(const HistoryRecord& record)
{
    QString line;
    appendContentLine(line, record);
    return line;
}

void appendHistoryLines(QString& text, int number, const HistoryRecord& record)
{
    // Appended piece by piece into the one text of every record.
    text.append(QLatin1Char('\n'));
    appendRecordLine(text, number, record);
    text.append(QLatin1Char('\n'));
    appendContentLine(text, record);
    text.append(QLatin1Char('\n'));
    text.append(kSeparator);
}

void buildHistoryText(HistoryFile& history, QString& text)
{
    text = kSeparator;
    history.readAll(
        [&](int number, const HistoryRecord& record) { appendHistoryLines(text, number, record); });
}

} // namespace records
