#include "platform/ui/look.h"

#include <QWidget>

#include <algorithm>

namespace platform {

void placeLabel(QWidget* label, int left, int top)
{
    label->move(left, top);
    label->adjustSize();
}

int captionWidth(const QWidget& control, const QString& caption, int designedWidth, int padding)
{
    const QString drawn = QString(caption).remove(QLatin1Char('&'));
    return std::max(designedWidth, control.fontMetrics().horizontalAdvance(drawn) + padding);
}

QFont legacyFont(const QString& family, int pixelHeight)
{
    QFont font(family);
    const bool serif =
        family.contains(QLatin1String("Serif")) && !family.contains(QLatin1String("Sans Serif"));
    font.setStyleHint(serif ? QFont::Serif : QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

QFont sansSerifFont(int pixelHeight)
{
    return legacyFont(QStringLiteral("MS Sans Serif"), pixelHeight);
}

void applyDialogLook(QWidget* dialog, int left, int top, int width, int height)
{
    dialog->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    dialog->resize(width, height);
    dialog->move(left, top);
}

} // namespace platform
