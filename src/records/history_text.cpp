#include "records/history_text.h"

#include "records/history_file.h"

namespace records {
namespace {

constexpr qsizetype kContentLineMax = 109;
constexpr QLatin1StringView kContentPrefix("Content: ");
constexpr QLatin1StringView kSeparator("______________________________________________");
static_assert(kSeparator.size() == 46);

} // namespace

void appendHistoryLines(QString& text, int number, const HistoryRecord& record)
{
    // Appended piece by piece: the viewer builds one text of every record at once.
    text.append(QLatin1StringView("\nNo."));
    text.append(QString::number(number));
    text.append(QLatin1StringView("Phonenum: "));
    text.append(record.PhoneNum.text());
    text.append(QLatin1StringView("  Sendtime: "));
    text.append(record.SendTime.text());
    text.append(QLatin1StringView("  Send "));
    text.append(record.Status.text());
    text.append(QLatin1Char('\n'));
    text.append(kContentPrefix);
    text.append(record.Content.text().left(kContentLineMax - kContentPrefix.size()));
    text.append(QLatin1Char('\n'));
    text.append(kSeparator);
}

void buildHistoryText(QString& text)
{
    text = kSeparator;
    ReadHistoryRecords([&](int number) { appendHistoryLines(text, number, HistoryBuffer); });
}

} // namespace records
