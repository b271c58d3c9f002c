// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/history_record.h"

#include <QString>

namespace records {

class HistoryFile;

// The line between records: 46 underscores.
QString historySeparator();
// "No.<n>Phonenum: <PhoneNum>  Sendtime: <SendTime>  Send <Status>", the stored status word
// ("ok", "failed", "unsure") in the reader's language.
QString historyRecordLine(qint64 number, const HistoryRecord& record);
// "Content: <Content>", cut to 109 characters.
QString historyContentLine(const HistoryRecord& record);

// Adds the three lines of one record, each after a line break, to a text that already holds
// the leading separator: the record line, the content line and the separator.
void appendHistoryLines(QString& text, int number, const HistoryRecord& record);

// The whole viewer text of every record of history's file: the separator, then three lines
// per record. Raises IoError like HistoryFile::readAll; text then holds what was read before.
void buildHistoryText(HistoryFile& history, QString& text);

} // namespace records
