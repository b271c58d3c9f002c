#include "records/history_text.h"

#include "records/history_file.h"

namespace records {
namespace {

constexpr qsizetype kContentLineMax = 109;
constexpr QLatin1StringView kSeparator("______________________________________________");
static_assert(kSeparator.size() == 46);

} // namespace

QString historySeparator()
{
    return kSeparator;
}

QString historyRecordLine(int number, const HistoryRecord& record)
{
    return QStringLiteral("No.") + QString::number(number) + QStringLiteral("Phonenum: ") +
           record.PhoneNum.text() + QStringLiteral("  Sendtime: ") + record.SendTime.text() +
           QStringLiteral("  Send ") + record.Status.text();
}

QString historyContentLine(const HistoryRecord& record)
{
    return (QStringLiteral("Content: ") + record.Content.text()).left(kContentLineMax);
}

void appendHistoryLines(QString& text, int number, const HistoryRecord& record)
{
    text.append(QLatin1Char('\n'));
    text.append(historyRecordLine(number, record));
    text.append(QLatin1Char('\n'));
    text.append(historyContentLine(record));
    text.append(QLatin1Char('\n'));
    text.append(kSeparator);
}

void buildHistoryText(QString& text)
{
    text = historySeparator();
    ReadHistoryRecords([&](int number) { appendHistoryLines(text, number, HistoryBuffer); });
}

} // namespace records
