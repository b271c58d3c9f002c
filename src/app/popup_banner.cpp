// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/popup_banner.h"

#include "platform/ui/look.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace app {
namespace {

int component(int top, int bottom, int y, int menuHeight)
{
    return (top + ((bottom - top) * y) / menuHeight) & 0xFF;
}

QFont bannerFont(int dpi)
{
    QFont font = platform::legacyFont(QStringLiteral("Tahoma"), qRound(14.0 * dpi / 72.0));
    font.setBold(true);
    font.setItalic(true);
    return font;
}

} // namespace

QRgb barRowColour(int y, int menuHeight)
{
    // Top colour blue (0, 0, 255), bottom colour green (0, 128, 0).
    return qRgb(component(0, 0, y, menuHeight), component(0, 128, y, menuHeight),
                component(255, 0, y, menuHeight));
}

QImage paintBar(int menuHeight, const QPixmap& picture, int dpi)
{
    if (menuHeight <= 0)
        return {};
    // Rows 0 to T inclusive: every item paints its rows top to bottom both included, so
    // the last one paints the row just below itself too.
    QImage bar(kBarWidth, menuHeight + 1, QImage::Format_RGB32);
    for (int y = 0; y <= menuHeight; ++y) {
        const QRgb colour = barRowColour(y, menuHeight);
        QRgb* row = reinterpret_cast<QRgb*>(bar.scanLine(y));
        std::fill(row, row + kBarWidth, colour);
    }

    QPainter painter(&bar);
    const int pictureHeight = picture.isNull() ? 0 : picture.height();

    // The text runs upward from its start point with the tops of the letters to the left;
    // the start point is the top-left of the first character cell.
    painter.save();
    const QFont font = bannerFont(dpi);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 0));
    painter.translate(1, menuHeight - pictureHeight - 7);
    painter.rotate(-90);
    //: Written up the popup menu's side bar; the spaces keep it off the picture below it.
    painter.drawText(0, QFontMetrics(font).ascent(),
                     QCoreApplication::translate("app::PopupBanner", "   Quorvalis!"));
    painter.restore();

    if (!picture.isNull())
        painter.drawPixmap(0, menuHeight - pictureHeight - 6, picture);
    return bar;
}

} // namespace app
