// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/history_lines.h"

#include <QDialog>

#include <cstdint>

class QGroupBox;
class QPushButton;

namespace records {

class LinesView;

// "History archive": every record of rec.dat as text, taken as it was when the dialog was
// created. Shown modally by its owner and destroyed after; it never changes the file, and
// leaves history's buffer as reading every record would. The lines are read from the file
// only as they scroll into view, so a history of millions of records opens at once and
// costs little memory.
class HistoryViewer : public QDialog {
    Q_OBJECT
public:
    explicit HistoryViewer(HistoryFile& history, QWidget* owner = nullptr);

private:
    void loadLines(HistoryFile& history);
    QString lineAt(int index);
    int shownLineCount() const;
    // The last line when records are left out: how many, in the plural form of the count.
    static QString leftOutText(std::int64_t count);

    QGroupBox* m_archiveBox;
    LinesView* m_historyText;
    QPushButton* m_closeButton;

    HistoryLines m_lines;
    // A read failed while scrolling and the list is about to be cut.
    bool m_cutPending = false;
};

} // namespace records
