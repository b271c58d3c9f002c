#pragma once

#include "portal/connection_fakes.h"
#include "records/history_file.h"

namespace portal::testing {

// The recording view, writing the send history into the real rec.dat of the working
// directory as the main window does.
class HistoryView : public RecordingView {
public:
    using RecordingView::RecordingView;
    void appendHistory(const QString& num, const QString& msg, const QString& status) override
    {
        RecordingView::appendHistory(num, msg, status);
        records::AppendHistoryRecord(num, msg, status);
    }
};

} // namespace portal::testing
