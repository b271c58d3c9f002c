// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/dialogs/history_viewer.h"

#include "platform/ui/look.h"
#include "platform/ui/message_box.h"
#include "records/dialogs/lines_view.h"
#include "records/dialogs/report_io_errors.h"
#include "records/io_error.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace records {

HistoryViewer::HistoryViewer(HistoryFile& history, QWidget* owner)
    : QDialog(owner),
      m_archiveBox(platform::named(new QGroupBox(tr("History Archive"), this), "archiveBox")),
      m_historyText(platform::named(new LinesView(m_archiveBox), "historyText")),
      m_closeButton(platform::named(new QPushButton(tr("&Close"), this), "closeButton"))
{
    setWindowTitle(tr("History archive"));
    platform::applyDialogLook(this, 244, 186, 347, 392);

    m_archiveBox->setGeometry(8, 6, 321, 315);
    m_historyText->setGeometry(8, 16, 305, 289);
    m_historyText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_closeButton->setGeometry(128, 328, 75, 25);
    // For assistive tools: the text is named by its frame's title, and told what it holds.
    m_historyText->setAccessibleName(m_archiveBox->title());
    m_historyText->setAccessibleDescription(
        tr("Every message sent from here, oldest first: number, time, outcome and text."));
    m_closeButton->setAccessibleDescription(tr("Closes the history."));

    loadLines(history);

    connect(m_closeButton, &QPushButton::clicked, this, &HistoryViewer::close);
}

void HistoryViewer::loadLines(HistoryFile& history)
{
    // A read error is reported, and the dialog then shows the lines counted before it.
    reportingIoErrors([this, &history] { m_lines.open(history); });
    m_historyText->setLines(shownLineCount(), [this](int index) { return lineAt(index); });
}

QString HistoryViewer::leftOutText(std::int64_t count)
{
    // A count takes an int; one beyond (a file of some 400 GB) is written in full over it,
    // as every count that large takes the same plural form.
    const int n = static_cast<int>(std::min<std::int64_t>(count, INT_MAX));
    QString text = tr("%n more records are not shown.", nullptr, n);
    if (count > n)
        text.replace(QString::number(n), QString::number(count));
    return text;
}

int HistoryViewer::shownLineCount() const
{
    const auto lines = static_cast<int>(m_lines.lineCount());
    // Only a file of hundreds of gigabytes has records beyond what a list can number.
    return m_lines.leftOut() > 0 ? lines + 1 : lines;
}

QString HistoryViewer::lineAt(int index)
{
    if (index >= m_lines.lineCount())
        return m_cutPending ? QString() : leftOutText(m_lines.leftOut());
    try {
        return m_lines.line(index);
    } catch (const IoError& error) {
        // The file changed under the dialog (another program cut it) or its device failed:
        // the records that cannot be read leave the list, and the error is reported once,
        // after the paint that asked for the line.
        m_lines.dropUnreadable(index);
        if (!m_cutPending) {
            m_cutPending = true;
            QTimer::singleShot(0, this, [this, text = error.text()] {
                m_historyText->setLineCount(shownLineCount());
                m_cutPending = false;
                platform::showErrorReport(text);
            });
        }
        return {};
    }
}

} // namespace records
