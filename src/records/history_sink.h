// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace records {

// Where the outcome of each decided send is recorded. May raise IoError.
class HistorySink {
public:
    virtual ~HistorySink() = default;
    virtual void append(const QString& number, const QString& message, const QString& status) = 0;
};

} // namespace records
