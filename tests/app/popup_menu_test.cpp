// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/artwork.h"
#include "app/popup_banner.h"
#include "app/popup_menu.h"

#include "popup_fixture.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Red with a black bottom-left pixel: black is the see-through colour.
QPixmap testPicture()
{
    // Opaque RGB32 leaves the transparency to the code under test: the picture itself carries only
    // colours.
    QImage image(27, 27, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    image.setPixel(0, 26, qRgb(0, 0, 0));
    return QPixmap::fromImage(image);
}

QIcon solidIcon(QColor colour)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(colour);
    // The corner colour differs from the fill, so keying out the bottom-left colour leaves the
    // rest of the square solid.
    image.setPixel(0, 15, qRgb(255, 0, 255));
    return QIcon(app::withBottomLeftTransparent(QPixmap::fromImage(image)));
}

QRgb rgb(int r, int g, int b)
{
    // qRgb sets alpha to 255, which is also what QImage::pixel returns for an RGB32 image, so
    // whole values can be compared.
    return qRgb(r, g, b);
}

// Thresholds instead of one exact value, so softened letter edges count too. The bar has no red
// and the test picture no green, so neither can pass for text.
bool isYellow(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) < 100;
}

class PopupMenuTest : public ::testing::Test {
protected:
    // The items are added to the menu before the body runs, so the body can pick actions by their
    // index in kPopupItems.
    PopupMenuTest() : items(menu)
    {
        menu.setBannerPicture(testPicture());
        // "Connect" and "Message received" (disabled) share one picture, so their faces
        // can be told apart by state alone.
        menu.actions()[1]->setIcon(solidIcon(QColor(20, 160, 40)));
        menu.actions()[4]->setIcon(solidIcon(QColor(20, 160, 40)));
    }

    ~PopupMenuTest() override { menu.hide(); }

    // The menu as it is on screen, in item coordinates (origin at the first item).
    QImage showAndGrab()
    {
        menu.popup(QPoint(40, 30));
        // A fatal assertion cannot be used in a function that returns a value, so a menu that
        // never shows is reported and the grab still goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&menu));
        return grabItems();
    }

    QImage grabItems()
    {
        const QImage whole = menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint origin = menu.itemOrigin();
        // Cuts off only what lies above and left of the first item. The frame below the last item
        // stays, which is why row 190 can be read.
        return whole.copy(origin.x(), origin.y(), whole.width() - origin.x(),
                          whole.height() - origin.y());
    }

    QRgb background() const { return menu.palette().color(QPalette::Window).rgb(); }

    int itemTop(int index) const
    {
        return menu.actionGeometry(menu.actions()[index]).top() - menu.itemOrigin().y();
    }

    // Must stay declared before items: members are built in this order, and items fills the menu
    // in its constructor.
    app::DrawnPopupMenu menu;
    PopupItems items;
};

TEST_F(PopupMenuTest, BarRowsFollowTheGradientOfTheMenuHeight)
{
    const QImage shot = showAndGrab();
    ASSERT_EQ(menu.menuHeight(), 190); // ten items of 19 pixels

    struct Row {
        int y;
        QRgb colour;
    };
    // With height 190, green is 128 * y / 190 and blue is 255 - 255 * y / 190, in whole-number
    // division. Row 95 gives 64 and 255 - 127 = 128; row 189 gives 127 and 255 - 253 = 2.
    const Row rows[] = {
        {0, rgb(0, 0, 255)},   {1, rgb(0, 0, 254)},   {95, rgb(0, 64, 128)},
        {189, rgb(0, 127, 2)}, {190, rgb(0, 128, 0)}, // the row just below the last item
    };
    for (const Row& row : rows) {
        EXPECT_EQ(shot.pixel(0, row.y), row.colour) << "row " << row.y;
        EXPECT_EQ(shot.pixel(28, row.y), row.colour) << "row " << row.y;
    }
    // Columns 29 and 30 keep the menu's background beside every item.
    for (int y = 0; y < 190; ++y) {
        // Fatal, so a wrong gap stops at its first row instead of reporting up to 190 of them.
        ASSERT_EQ(shot.pixel(29, y), background()) << "row " << y;
        ASSERT_EQ(shot.pixel(30, y), background()) << "row " << y;
    }
}

TEST_F(PopupMenuTest, PictureSitsAtTheFootOfTheBarWithItsKeyColourSeeThrough)
{
    // The picture stands six rows above the foot of the bar: 190 - 6 - 27 = 157. The rows just
    // above and below it and the column to its right must show the gradient; row 156, for example,
    // is (0, 105, 46).
    const QImage shot = showAndGrab();
    // T = 190, H = 27: rows 157 to 183.
    EXPECT_EQ(shot.pixel(5, 157), rgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(26, 183), rgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(5, 156), rgb(0, (128 * 156) / 190, 255 - (255 * 156) / 190));
    EXPECT_EQ(shot.pixel(5, 184), rgb(0, (128 * 184) / 190, 255 - (255 * 184) / 190));
    EXPECT_EQ(shot.pixel(27, 170), rgb(0, (128 * 170) / 190, 255 - (255 * 170) / 190));
    // The picture's bottom-left (black) pixel lets the bar show through.
    EXPECT_EQ(shot.pixel(0, 183), rgb(0, (128 * 183) / 190, 255 - (255 * 183) / 190));
}

TEST_F(PopupMenuTest, ProductNameRunsUpwardInYellowAboveThePicture)
{
    const QImage shot = showAndGrab();
    // Rows count downward, so the lowest letter pixel has the greatest y. The start values lie
    // outside the scan, so lowest stays -1 when no yellow is found.
    int lowest = -1;
    int highest = shot.height();
    int rightmost = -1;
    for (int y = 0; y <= 190; ++y) {
        for (int x = 0; x < 29; ++x) {
            if (isYellow(shot.pixel(x, y))) {
                lowest = std::max(lowest, y);
                highest = std::min(highest, y);
                rightmost = std::max(rightmost, x);
            }
        }
    }
    ASSERT_GE(lowest, 0) << "no banner text";
    // It starts at y = 156 and the three blanks push the letters further up; written
    // upward, it is much taller than wide.
    EXPECT_LT(lowest, 156);
    EXPECT_GT(lowest - highest, 60);
    EXPECT_LT(rightmost, 29);
    for (int x = 0; x < shot.width(); ++x)
        EXPECT_FALSE(isYellow(shot.pixel(x, 157))) << x;
}

TEST_F(PopupMenuTest, EveryShowingMeasuresAndPaintsTheSame)
{
    // The bar's 29 columns, the two gap columns and the row below the last item; the item faces
    // are left out.
    const QImage first = showAndGrab().copy(0, 0, 31, 191);
    menu.hide();
    const QImage second = showAndGrab().copy(0, 0, 31, 191);
    EXPECT_EQ(menu.menuHeight(), 190);
    EXPECT_EQ(first, second);
}

TEST_F(PopupMenuTest, SelectionChangesOnlyTheFaceOfTheSelectedItem)
{
    const QImage before = showAndGrab();
    menu.setActiveAction(menu.actions()[2]);
    const QImage after = grabItems();

    EXPECT_EQ(before.copy(0, 0, 31, 191), after.copy(0, 0, 31, 191));
    const QRgb highlight = menu.palette().color(QPalette::Highlight).rgb();
    const int top = itemTop(2);
    // Four pixels in from the right edge and halfway down the 19-pixel item, to read the face's
    // fill and not its caption.
    EXPECT_EQ(after.pixel(after.width() - 4, top + 9), highlight);
    EXPECT_NE(before.pixel(before.width() - 4, top + 9), highlight);
    // Nothing left of the face changes colour, and the other items stay as they were.
    EXPECT_EQ(after.pixel(30, top + 9), background());
    // Items 3 to 9: seven items from row 57 down to row 189.
    EXPECT_EQ(before.copy(0, itemTop(3), before.width(), 19 * 7),
              after.copy(0, itemTop(3), after.width(), 19 * 7));
}

TEST_F(PopupMenuTest, DisabledItemHasAnEngravedCaptionAndAFullColourPicture)
{
    const QImage shot = showAndGrab();
    const int enabledTop = itemTop(1);
    const int disabledTop = itemTop(4);

    // The faces start at x = 31: the bitmap box sits just right of it, in full colour
    // for both items.
    const QImage enabledBox = shot.copy(32, enabledTop + 1, 16, 16);
    const QImage disabledBox = shot.copy(32, disabledTop + 1, 16, 16);
    EXPECT_EQ(enabledBox.pixel(8, 8), rgb(20, 160, 40));
    EXPECT_EQ(enabledBox, disabledBox);

    // Gathers each colour found right of the bitmap box in one item's 19 rows. Looking for palette
    // colours in the set avoids relying on the font's letter shapes.
    auto coloursOfCaption = [&](int top) {
        std::set<QRgb> colours;
        for (int y = top; y < top + 19; ++y)
            for (int x = 31 + 24; x < shot.width(); ++x)
                colours.insert(shot.pixel(x, y));
        return colours;
    };
    const QPalette& palette = menu.palette();
    const auto enabled = coloursOfCaption(enabledTop);
    const auto disabled = coloursOfCaption(disabledTop);
    EXPECT_TRUE(enabled.count(palette.color(QPalette::WindowText).rgb()));
    // The engraved look is made of the light and dark shades alone; a single pixel in the normal
    // text colour would mean the caption was also drawn the enabled way.
    EXPECT_FALSE(disabled.count(palette.color(QPalette::WindowText).rgb()));
    EXPECT_TRUE(disabled.count(palette.color(QPalette::Light).rgb()));
    EXPECT_TRUE(disabled.count(palette.color(QPalette::Dark).rgb()));
}

// A switch's tick is the setting's at every opening: clicked on, off and on again in the open
// menu, each next opening shows it so, over the item's own picture.
TEST_F(PopupMenuTest, ASwitchIsTickedExactlyWhileItIsOn)
{
    QAction* watch = menu.actions()[1];
    watch->setCheckable(true);
    const auto tickPixels = [&](const QImage& shot) {
        const QRect item = menu.actionGeometry(watch).translated(-menu.itemOrigin());
        int count = 0;
        for (int y = item.top(); y <= item.bottom(); ++y) {
            for (int x = 31; x < 60; ++x) {
                const QRgb pixel = shot.pixel(x, y);
                count += qGreen(pixel) > 100 && qRed(pixel) < 60 && qBlue(pixel) < 60 &&
                         qGreen(pixel) < 150;
            }
        }
        return count;
    };
    EXPECT_EQ(tickPixels(showAndGrab()), 0);
    for (const bool on : {true, false, true}) {
        SCOPED_TRACE(on);
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(watch).center());
        QTRY_VERIFY(menu.isHidden());
        ASSERT_EQ(watch->isChecked(), on);
        const QImage shot = showAndGrab();
        if (on)
            EXPECT_GT(tickPixels(shot), 8);
        else
            EXPECT_EQ(tickPixels(shot), 0);
        // The picture stays beside the tick.
        const QRect box = menu.actionGeometry(watch).translated(-menu.itemOrigin());
        EXPECT_EQ(shot.pixel(box.left() + app::kItemExtraWidth + 3, box.top() + 4),
                  rgb(20, 160, 40));
    }
}

TEST(PopupArtwork, EveryItemHasItsBitmapAndTheBannerPictureIsTheRightSize)
{
    app::DrawnPopupMenu menu;
    PopupItems items(menu);
    app::attachItemBitmaps(menu);
    for (QAction* action : menu.actions())
        EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
    EXPECT_EQ(app::itemBitmap(QStringLiteral("inboxAction")).size(), QSize(27, 27));
    EXPECT_EQ(app::itemBitmap(QStringLiteral("connectAction")).size(), QSize(16, 16));
    // The items added since have pictures of the same size, see-through in the same way.
    for (const char* name :
         {"sendLaterAction", "waitingListAction", "conversationsAction", "watchInboxAction"}) {
        const QPixmap picture = app::itemBitmap(QString::fromLatin1(name));
        EXPECT_EQ(picture.size(), QSize(16, 16)) << name;
        EXPECT_FALSE(picture.mask().isNull()) << name;
    }
    EXPECT_EQ(app::loadBannerPicture().size(), QSize(27, 27));
    EXPECT_FALSE(app::loadBannerPicture().mask().isNull());
    EXPECT_EQ(app::aerialPicture().size(), QSize(32, 32));
}

TEST_F(PopupMenuTest, OpensUnrollingFromLeftToRight)
{
    menu.popup(QPoint(40, 30));
    // Read straight after popup, before the event loop can run the unrolling further: the visible
    // strip starts at the left edge at full height and is still under half the width.
    const QRect opening = menu.mask().boundingRect();
    EXPECT_EQ(opening.left(), 0);
    EXPECT_LT(opening.width(), menu.width() / 2);
    EXPECT_EQ(opening.height(), menu.height());
    // An empty region means no mask is set, so the whole menu shows. The macro keeps events
    // running while it waits, which lets the unrolling finish.
    QTRY_VERIFY(menu.mask().isEmpty());

    // Each showing unrolls again.
    menu.hide();
    menu.popup(QPoint(40, 30));
    EXPECT_LT(menu.mask().boundingRect().width(), menu.width() / 2);
}

} // namespace
