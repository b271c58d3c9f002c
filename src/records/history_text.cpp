// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/history_text.h"

#include "records/history_file.h"

#include <QCoreApplication>

#include <algorithm>

namespace records {
namespace {

constexpr qsizetype kContentLineMax = 109;
constexpr QLatin1StringView kSeparator("______________________________________________");
static_assert(kSeparator.size() == 46);

QString label(const char* text)
{
    return QCoreApplication::translate("records::HistoryText", text);
}

// The words around a record's fields, looked up once for a whole text rather than per record.
struct HistoryLabels {
    QString number = label(QT_TRANSLATE_NOOP("records::HistoryText", "No."));
    QString phone = label(QT_TRANSLATE_NOOP("records::HistoryText", "Phonenum: "));
    QString time = label(QT_TRANSLATE_NOOP("records::HistoryText", "  Sendtime: "));
    QString status = label(QT_TRANSLATE_NOOP("records::HistoryText", "  Send "));
    QString content = label(QT_TRANSLATE_NOOP("records::HistoryText", "Content: "));
    // The outcome words a record stores. Only what is shown is translated: the file keeps
    // the word as written, which the command line and scripts read.
    //: A send's outcome in the history: the portal took the message.
    QString ok = label(QT_TRANSLATE_NOOP("records::HistoryText", "ok"));
    //: A send's outcome in the history: the message did not go out.
    QString failed = label(QT_TRANSLATE_NOOP("records::HistoryText", "failed"));
    //: A send's outcome in the history: the reply was lost, so the message may have gone.
    QString unsure = label(QT_TRANSLATE_NOOP("records::HistoryText", "unsure"));

    // Any other word (a file from elsewhere) is shown as it stands.
    QString shownStatus(const QString& stored) const
    {
        if (stored == QLatin1String("ok"))
            return ok;
        if (stored == QLatin1String("failed"))
            return failed;
        if (stored == QLatin1String("unsure"))
            return unsure;
        return stored;
    }
};

void appendRecordLine(QString& text, const HistoryLabels& labels, qint64 number,
                      const HistoryRecord& record)
{
    text.append(labels.number);
    text.append(QString::number(number));
    text.append(labels.phone);
    text.append(record.PhoneNum.text());
    text.append(labels.time);
    text.append(record.SendTime.text());
    text.append(labels.status);
    text.append(labels.shownStatus(record.Status.text()));
}

void appendContentLine(QString& text, const HistoryLabels& labels, const HistoryRecord& record)
{
    text.append(labels.content);
    const qsizetype room = std::max<qsizetype>(0, kContentLineMax - labels.content.size());
    text.append(record.Content.text().left(room));
}

void appendHistoryLines(QString& text, const HistoryLabels& labels, int number,
                        const HistoryRecord& record)
{
    // Appended piece by piece into the one text of every record.
    text.append(QLatin1Char('\n'));
    appendRecordLine(text, labels, number, record);
    text.append(QLatin1Char('\n'));
    appendContentLine(text, labels, record);
    text.append(QLatin1Char('\n'));
    text.append(kSeparator);
}

} // namespace

QString historySeparator()
{
    return kSeparator;
}

QString historyRecordLine(qint64 number, const HistoryRecord& record)
{
    QString line;
    appendRecordLine(line, HistoryLabels(), number, record);
    return line;
}

QString historyContentLine(const HistoryRecord& record)
{
    QString line;
    appendContentLine(line, HistoryLabels(), record);
    return line;
}

void appendHistoryLines(QString& text, int number, const HistoryRecord& record)
{
    appendHistoryLines(text, HistoryLabels(), number, record);
}

void buildHistoryText(HistoryFile& history, QString& text)
{
    const HistoryLabels labels;
    text = kSeparator;
    history.readAll([&](int number, const HistoryRecord& record) {
        appendHistoryLines(text, labels, number, record);
    });
}

} // namespace records
