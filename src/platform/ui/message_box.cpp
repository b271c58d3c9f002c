#include "platform/ui/message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {
namespace {

MessageHook& hook()
{
    static MessageHook h;
    return h;
}

void show(MessageKind kind, const QString& text)
{
    if (hook()) {
        hook()(kind, text);
        return;
    }
    QMessageBox box(kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                    QStringLiteral("Quorvalis!"), text, QMessageBox::Ok);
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
