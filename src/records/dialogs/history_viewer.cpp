#include "records/dialogs/history_viewer.h"

#include "platform/ui/look.h"
#include "platform/ui/message_box.h"
#include "records/dialogs/lines_view.h"
#include "records/dialogs/report_io_errors.h"
#include "records/io_error.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTimer>

namespace records {

TForm6::TForm6(QWidget* owner)
    : QDialog(owner), GroupBox1(platform::named(
                          new QGroupBox(QStringLiteral("History Archive"), this), "GroupBox1")),
      Memo1(platform::named(new LinesView(GroupBox1), "Memo1")),
      Button1(platform::named(new QPushButton(QStringLiteral("&Close"), this), "Button1"))
{
    setWindowTitle(QStringLiteral("History archive"));
    platform::applyDialogLook(this, 244, 186, 347, 392);

    GroupBox1->setGeometry(8, 6, 321, 315);
    Memo1->setGeometry(8, 16, 305, 289);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Button1->setGeometry(128, 328, 75, 25);

    FormCreate();

    connect(Button1, &QPushButton::clicked, this, &TForm6::Button1Click);
}

void TForm6::FormCreate()
{
    // A read error is reported, and the dialog then shows the lines counted before it.
    reportingIoErrors([this] { m_lines.open(); });
    Memo1->setLines(shownLineCount(), [this](int index) { return lineAt(index); });
}

int TForm6::shownLineCount() const
{
    const auto lines = static_cast<int>(m_lines.lineCount());
    // Only a file of hundreds of gigabytes has records beyond what a list can number.
    return m_lines.leftOut() > 0 ? lines + 1 : lines;
}

QString TForm6::lineAt(int index)
{
    if (index >= m_lines.lineCount())
        return m_cutPending
                   ? QString()
                   : QStringLiteral("%1 more records are not shown.").arg(m_lines.leftOut());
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
                Memo1->setLineCount(shownLineCount());
                m_cutPending = false;
                platform::showErrorReport(text);
            });
        }
        return {};
    }
}

void TForm6::Button1Click()
{
    close();
}

} // namespace records
