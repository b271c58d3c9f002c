#pragma once

#include "portal/connection_fakes.h"
#include "records/history_file.h"

namespace portal::testing {

// The recording history, also writing the real rec.dat of the working directory as the
// program does.
class FileHistory : public RecordingHistory {
public:
    using RecordingHistory::RecordingHistory;
    void append(const QString& num, const QString& msg, const QString& status) override
    {
        RecordingHistory::append(num, msg, status);
        records::AppendHistoryRecord(num, msg, status);
    }
};

} // namespace portal::testing
