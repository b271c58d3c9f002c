#pragma once

#include "records/history_lines.h"

#include <QDialog>

class QGroupBox;
class QPushButton;

namespace records {

class LinesView;

// "History archive": every record of rec.dat as text, taken as it was when the dialog was
// created. Shown modally by its owner and destroyed after; it never changes the file. The
// lines are read from the file only as they scroll into view, so a history of millions
// of records opens at once and costs little memory.
class TForm6 : public QDialog {
    Q_OBJECT
public:
    explicit TForm6(QWidget* owner = nullptr);

private:
    void FormCreate();
    void Button1Click();
    QString lineAt(int index);

    QGroupBox* GroupBox1;
    LinesView* Memo1;
    QPushButton* Button1;

    int shownLineCount() const;

    HistoryLines m_lines;
    // A read failed while scrolling and the list is about to be cut.
    bool m_cutPending = false;
};

} // namespace records
