// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QLatin1String>
#include <QSize>
#include <QString>

class QWidget;

// The windows' shared look: object names, designed places and the fonts they were laid
// out for ("MS Sans Serif", "MS Serif", "Arial Narrow", "Tahoma"; see font_substitutes.h
// for what stands in where those are missing).
namespace platform {

// The object gets its name (tests and the accessibility tree find controls by it).
template <class Object> Object* named(Object* object, const char* name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

// A named control at its designed place and size.
template <class Widget>
Widget* placed(Widget* widget, const char* name, int left, int top, int width, int height)
{
    named(widget, name)->setGeometry(left, top, width, height);
    return widget;
}

// A label at its place, sized to its text: the fonts here measure differently from the
// ones the windows were drawn for, and a fixed width would cut the caption.
void placeLabel(QWidget* label, int left, int top);

// The width a control of the fixed layout takes: its designed width, or more where its
// caption needs more in the control's own font (a translation longer than the English the
// layout was drawn for, or a wider substitute font). `padding` is what the control draws
// beside the caption; '&' marks a shortcut and takes no room.
int captionWidth(const QWidget& control, const QString& caption, int designedWidth,
                 int padding = 0);

// A font of the given family and pixel height; the serif families fall back to a serif.
// Where a stand-in takes the place of "MS Sans Serif", its letters are set closer so that
// texts take the widths the windows were laid out for (see look.cpp).
QFont legacyFont(const QString& family, int pixelHeight);
// "MS Sans Serif" at the given pixel height.
QFont sansSerifFont(int pixelHeight);

// What the border and the title bar of a resizable window took around its client area
// where the layout was drawn: 4-pixel borders, a 19-pixel title bar.
inline constexpr QSize kDesignedFrame{8, 27};

// The dialogs' common look: MS Sans Serif 8 point (11 pixels), the outer size (client
// area and kDesignedFrame) and the screen position given.
void applyDialogLook(QWidget* dialog, int left, int top, int width, int height);

} // namespace platform
