// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/look.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QWidget>

#include <algorithm>

namespace platform {
namespace {

const QString kSansSerif = QStringLiteral("MS Sans Serif");

// What a text took in "MS Sans Serif" at 11 pixels, the height the windows were laid out
// in: the login dialog's first line, 123 pixels wide.
const QString kReferenceLine = QStringLiteral("Get your free password @");
constexpr qreal kReferenceWidth = 123.0;
constexpr qreal kReferenceHeight = 11.0;

// A stand-in for "MS Sans Serif" (Liberation Sans, Arial) is some 4 to 8 percent wider
// at the small heights the windows use, which cuts captions laid out to the pixel. It
// is set closer, by as much as makes the reference line take its designed width at this
// height; never wider. The real font is left as it is.
void fitToDesignedWidths(QFont& font)
{
    if (QFontInfo(font).family() == kSansSerif)
        return;
    const qreal target = kReferenceWidth * font.pixelSize() / kReferenceHeight;
    const qreal width = QFontMetricsF(font).horizontalAdvance(kReferenceLine);
    if (width > target)
        font.setLetterSpacing(QFont::AbsoluteSpacing,
                              (target - width) / static_cast<qreal>(kReferenceLine.size()));
}

} // namespace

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
    if (family == kSansSerif)
        fitToDesignedWidths(font);
    return font;
}

QFont sansSerifFont(int pixelHeight)
{
    return legacyFont(kSansSerif, pixelHeight);
}

void applyDialogLook(QWidget* dialog, int left, int top, int width, int height)
{
    // 8 points at 96 dpi: in pixels, as the rest of the layout, so that a desktop's own
    // font resolution does not grow the texts out of their boxes.
    dialog->setFont(sansSerifFont(11));
    // The size given is the outer one, border and title bar included, as the layout was
    // drawn: the client area is what remains inside them. Resized as a whole, the dialog
    // would show an empty band along its bottom edge.
    dialog->resize(width - kDesignedFrame.width(), height - kDesignedFrame.height());
    dialog->move(left, top);
}

} // namespace platform
