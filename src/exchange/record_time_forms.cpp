// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/record_time_forms.h"

#include "platform/locale_time.h"

#include <QDir>
#include <QSet>

namespace exchange {
namespace {

// What a locale writes for a few moments of every shape: two locales that write the same
// texts are one form.
QString sampleTexts(const QLocale& locale)
{
    // The moments bring out what sets locales apart: day 15 shows the order of day and month,
    // 15:04 a 12- or 24-hour clock, 2 January the padding. Seven seconds past midnight keeps the
    // time in the text, which exact midnight would drop.
    QString texts;
    for (const QDateTime& moment : {QDateTime(QDate(2026, 12, 15), QTime(15, 4, 5)),
                                    QDateTime(QDate(2026, 1, 2), QTime(0, 0, 7))})
        texts += platform::dateTimeText(moment, locale) + QLatin1Char('\n');
    return texts;
}

} // namespace

QList<QLocale> recordTimeLocales(const QLocale& current, const QStringList& languages)
{
    // Order matters: the first locale of those writing alike is kept, and the current one also
    // gives RecordTimeForms its fallback day and month order.
    QList<QLocale> locales{current, QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)};
    for (const QString& language : languages)
        locales << QLocale(language);
    QList<QLocale> distinct;
    QSet<QString> seen;
    for (const QLocale& locale : std::as_const(locales)) {
        const QString texts = sampleTexts(locale);
        if (!seen.contains(texts)) {
            seen.insert(texts);
            distinct << locale;
        }
    }
    return distinct;
}

QStringList translatedLanguages()
{
    QStringList languages;
    const QString prefix = QStringLiteral("quorvalis_");
    const QStringList files = QDir(QStringLiteral(":/translations"))
                                  .entryList({prefix + QStringLiteral("*.qm")}, QDir::Files);
    for (const QString& file : files)
        languages << file.mid(prefix.size()).chopped(3);
    return languages;
}

// The ISO forms are added whatever the locales, so there is at least one form and m_last, starting
// at 0, is a valid index even for an empty list.
RecordTimeForms::RecordTimeForms(const QList<QLocale>& locales, const QDate& today)
    : m_numeric(locales.isEmpty() ? QLocale::c() : locales.constFirst(), today)
{
    for (const QLocale& locale : locales)
        m_forms.push_back({locale.name(), RecordTimeReader(locale, today)});
    const QString isoDate = QStringLiteral("yyyy-MM-dd");
    const QString isoTime = QStringLiteral("HH:mm:ss");
    const QString iso = QStringLiteral("ISO 8601");
    // Two readers share one name because they differ only in the separator; formNames lists it
    // once.
    m_forms.push_back({iso, RecordTimeReader(QLocale::c(), isoDate, isoTime, " ", today)});
    m_forms.push_back({iso, RecordTimeReader(QLocale::c(), isoDate, isoTime, "T", today)});
}

std::optional<RecordTime> RecordTimeForms::read(QByteArrayView stored)
{
    // A text that several forms could read goes to the form used last, so the result can depend on
    // the records before it.
    if (const auto time = m_forms[m_last].reader.readDirectly(stored))
        return time;
    for (std::size_t i = 0; i < m_forms.size(); ++i) {
        if (i == m_last)
            continue;
        if (const auto time = m_forms[i].reader.readDirectly(stored)) {
            // The next record starts with this form. The numeric reading below leaves m_last
            // alone, as it belongs to no form.
            m_last = i;
            return time;
        }
    }
    // Another program's short date (Windows writes its users' own): read directly too.
    if (const auto time = m_numeric.read(stored))
        return time;
    // Cut texts and locales read only through QLocale: the slow way, each locale in turn.
    for (std::size_t i = 0; i < m_forms.size(); ++i) {
        const RecordTime time = m_forms[i].reader.readByLocale(stored);
        // readByLocale returns a RecordTime even when it fails, so the date's validity decides; a
        // valid date may still come without a time.
        if (time.date.isValid()) {
            m_last = i;
            return time;
        }
    }
    return std::nullopt;
}

QStringList RecordTimeForms::formNames() const
{
    QStringList names;
    for (const Form& form : m_forms) {
        if (!names.contains(form.name))
            names << form.name;
    }
    return names;
}

} // namespace exchange
