// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/record_time.h"
#include "exchange/record_time_numeric.h"
#include "exchange/record_time_reader.h"

#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace exchange {

// The locales whose forms a history may hold: the user's (first), C's (what cron, ssh
// sessions and containers run under), US English (the program's own language) and those of
// the given translations' languages ("de"), each once.
QList<QLocale> recordTimeLocales(const QLocale& current, const QStringList& languages);

// The languages of the program's translations built into it (":/translations"); none in a
// program built without them.
QStringList translatedLanguages();

// Reads the times of a history whose records may have been written under different
// locales: a user's desktop in German, the same user's cron job under C. Each record is
// tried first in the form of the record before it, so a file (or a run of records) written
// in one form is read by that form's direct reading alone; the forms are asked in turn
// only where the form changes. The forms: each locale's own (its short date, a blank, its
// long time) and ISO 8601 ("2026-12-15 15:04:05", or with a T). A text that no form reads
// directly (a time the 20-character cut shortened, a locale whose texts cannot be read
// directly) is read as three numbers (see NumericDates, with the first locale's order where
// the file does not settle it), else by the locales in turn.
class RecordTimeForms {
public:
    RecordTimeForms(const QList<QLocale>& locales, const QDate& today);

    // The record's time; none when no form reads a date in it.
    std::optional<RecordTime> read(QByteArrayView stored);

    // The forms tried, in order (a locale's name, or "ISO 8601").
    QStringList formNames() const;

    // Where the records' own day and month order is looked for (see NumericDates).
    void setLookAhead(NumericDates::LookAhead lookAhead)
    {
        m_numeric.setLookAhead(std::move(lookAhead));
    }
    const NumericDates& numericDates() const { return m_numeric; }

private:
    struct Form {
        QString name;
        RecordTimeReader reader;
    };
    std::vector<Form> m_forms;
    NumericDates m_numeric;
    std::size_t m_last = 0; // the form that read the last record
};

} // namespace exchange
