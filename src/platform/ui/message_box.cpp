// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/message_box.h"

#include "platform/ui/plain_text.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {
namespace {

MessageHook& hook()
{
    static MessageHook h;
    return h;
}

// Messages break their lines with a lone carriage return, which the native box honours
// and Qt's does not: shown as line feeds, so the lines stay apart on screen.
QString displayText(const QString& text)
{
    QString shown = text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pairedWithLineFeed = (i > 0 && text[i - 1] == QLatin1Char('\n')) ||
                                        (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'));
        if (text[i] == QLatin1Char('\r') && !pairedWithLineFeed)
            shown[i] = QLatin1Char('\n');
    }
    return shown;
}

void show(MessageKind kind, const QString& text)
{
    if (hook()) {
        hook()(kind, text);
        return;
    }
    QMessageBox box(kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                    QCoreApplication::translate("platform::MessageBox", "Quorvalis!"),
                    displayText(text), QMessageBox::Ok);
    // Links, files and the portal put their words into these boxes.
    makePlain(box);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

} // namespace

void setMessageHook(MessageHook h)
{
    hook() = std::move(h);
}

QString errorReportText(const QString& text)
{
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        return text + QLatin1Char('.');
    return text;
}

void showMessage(const QString& text)
{
    show(MessageKind::Plain, text);
}

void showErrorReport(const QString& text)
{
    show(MessageKind::Error, errorReportText(text));
}

} // namespace platform
