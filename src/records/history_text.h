#pragma once

#include "records/history_record.h"

#include <QString>

namespace records {

// Adds the three lines of one record, each after a line break, to a text that already holds
// the leading separator: "No.<n>Phonenum: <PhoneNum>  Sendtime: <SendTime>  Send <Status>",
// "Content: <Content>" cut to 109 characters, and the separator of 46 underscores.
void appendHistoryLines(QString& text, int number, const HistoryRecord& record);

// The whole viewer text of every record of "rec.dat": the separator, then three lines per
// record. Raises IoError like ReadHistoryRecords; text then holds what was read before.
void buildHistoryText(QString& text);

} // namespace records
