#include "exchange/history_export.h"

#include "exchange/record_time.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace exchange {
namespace {

// A text as a JSON string, quotes and escapes included.
QString jsonString(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

QString isoRecordTime(const QString& written, const QLocale& locale, const QDate& today)
{
    const RecordTime read = parseRecordTime(written, locale, today);
    if (!read.date.isValid())
        return written;
    if (!read.time)
        return read.date.toString(Qt::ISODate);
    // The offset in force at that moment, summer time included, from the system's zone.
    const QDateTime local(read.date, *read.time);
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}

QList<HistoryEntry> withIsoTimes(QList<HistoryEntry> entries, const QLocale& locale,
                                 const QDate& today)
{
    for (HistoryEntry& entry : entries)
        entry.time = isoRecordTime(entry.time, locale, today);
    return entries;
}

const QStringList& historyStatuses()
{
    static const QStringList statuses{QStringLiteral("ok"), QStringLiteral("failed"),
                                      QStringLiteral("unsure")};
    return statuses;
}

QString historyJsonObject(const HistoryEntry& entry)
{
    // Written by hand to keep the keys in the order of the other outputs.
    return QStringLiteral("{\"time\":%1,\"number\":%2,\"message\":%3,\"status\":%4}")
        .arg(jsonString(entry.time), jsonString(entry.number), jsonString(entry.message),
             jsonString(entry.status));
}

} // namespace exchange
