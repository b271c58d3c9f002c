#pragma once

#include "records/history_file.h"

#include <QString>

namespace records {

// Where the outcome of each decided send is recorded. May raise IoError.
class HistorySink {
public:
    virtual ~HistorySink() = default;
    virtual void append(const QString& number, const QString& message, const QString& status) = 0;
};

// The send history file, rec.dat in the working directory.
class HistoryFileSink final : public HistorySink {
public:
    void append(const QString& number, const QString& message, const QString& status) override
    {
        AppendHistoryRecord(number, message, status);
    }
};

} // namespace records
