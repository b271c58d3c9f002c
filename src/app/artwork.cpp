// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/artwork.h"

#include <QAction>
#include <QBitmap>
#include <QIcon>
#include <QImage>
#include <QMenu>

// The artwork lives in a static library, whose resource object the linker drops unless
// something names it; Q_INIT_RESOURCE must be called outside any namespace.
static void initArtworkResources()
{
    Q_INIT_RESOURCE(menu);
}

namespace app {
namespace {

// Builds a resource path from its two parts: "menu-items" and "exitAction" give
// ":/menu-items/exitAction.png". A path with no readable picture gives a null pixmap, not an
// error, and the callers here pass that null on.
QPixmap load(const QString& folder, const QString& name)
{
    // A static local is initialised once, on the first call, so the resources are registered
    // before the first lookup and not again.
    static const bool initialised = [] {
        initArtworkResources();
        return true;
    }();
    Q_UNUSED(initialised);
    return QPixmap(QStringLiteral(":/") + folder + QLatin1Char('/') + name +
                   QStringLiteral(".png"));
}

} // namespace

QPixmap withBottomLeftTransparent(const QPixmap& picture)
{
    // A null picture has no bottom-left pixel to read the key colour from.
    if (picture.isNull())
        return picture;
    const QImage image = picture.toImage();
    const QColor key = image.pixelColor(0, image.height() - 1);
    QPixmap result = picture;
    // The match is exact: a pixel even one shade off the key colour stays opaque.
    result.setMask(picture.createMaskFromColor(key, Qt::MaskInColor));
    return result;
}

QPixmap itemBitmap(const QString& itemName)
{
    if (itemName.isEmpty())
        return {};
    return withBottomLeftTransparent(load(QStringLiteral("menu-items"), itemName));
}

void attachItemBitmaps(QMenu& menu)
{
    for (QAction* action : menu.actions()) {
        const QPixmap bitmap = itemBitmap(action->objectName());
        // An action without a bitmap keeps whatever icon it had.
        if (!bitmap.isNull())
            action->setIcon(QIcon(bitmap));
    }
}

QPixmap loadBannerPicture()
{
    return withBottomLeftTransparent(
        load(QStringLiteral("artwork"), QStringLiteral("mobile-phone")));
}

QPixmap aerialPicture()
{
    return load(QStringLiteral("artwork"), QStringLiteral("aerial"));
}

} // namespace app
