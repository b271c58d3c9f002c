#include "records/dialogs/history_viewer.h"

#include "platform/ui/look.h"
#include "records/dialogs/report_io_errors.h"
#include "records/history_text.h"

#include <QGroupBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>

namespace records {

TForm6::TForm6(QWidget* owner)
    : QDialog(owner), GroupBox1(platform::named(
                          new QGroupBox(QStringLiteral("History Archive"), this), "GroupBox1")),
      Memo1(platform::named(new QPlainTextEdit(GroupBox1), "Memo1")),
      Button1(platform::named(new QPushButton(QStringLiteral("&Close"), this), "Button1"))
{
    setWindowTitle(QStringLiteral("History archive"));
    platform::applyDialogLook(this, 244, 186, 347, 392);

    GroupBox1->setGeometry(8, 6, 321, 315);
    Memo1->setGeometry(8, 16, 305, 289);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The selection stays visible when the memo loses focus.
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    Memo1->setPalette(palette);
    Button1->setGeometry(128, 328, 75, 25);

    FormCreate();

    connect(Button1, &QPushButton::clicked, this, &TForm6::Button1Click);
}

void TForm6::FormCreate()
{
    // A read error is reported, and the dialog then shows the lines read before it.
    QString text;
    reportingIoErrors([&text] { buildHistoryText(text); });
    Memo1->setPlainText(text);
}

void TForm6::Button1Click()
{
    close();
}

} // namespace records
