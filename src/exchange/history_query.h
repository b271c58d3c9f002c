#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace exchange {

// One record of the send history as text.
struct HistoryEntry {
    QString time;
    QString number;
    QString message;
    QString status;
};

struct HistoryFilter {
    // A case-insensitive part of the number or the message; empty matches every record.
    QString search;
    std::optional<QDateTime> since;
    std::optional<QDateTime> until;
    // The statuses a record may have ("ok", "failed", "unsure"); empty matches every record.
    QStringList statuses;
};

// The entries that pass the filter, in their order. Times are read in the given locale;
// a record whose time cannot be read passes any date bound.
QList<HistoryEntry> filterHistory(const QList<HistoryEntry>& entries, const HistoryFilter& filter,
                                  const QLocale& locale, const QDate& today);

// The entries as RFC 4180 CSV with the header "time,number,message,status".
QString historyCsv(const QList<HistoryEntry>& entries);

} // namespace exchange
