// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace records {

// Where the outcome of each decided send is recorded. May raise IoError.
class HistorySink {
public:
    virtual ~HistorySink() = default;
    virtual void append(const QString& number, const QString& message, const QString& status) = 0;
    // How many earlier sends of this message to this number the history holds as gone or
    // perhaps gone ("ok" or "unsure"): the most that a look at the portal's sent folder can
    // find of them there. Nothing when no history is kept. May raise IoError.
    virtual std::optional<int> sentTwins(const QString& number, const QString& message) = 0;
};

} // namespace records
