// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/about_box.h"

#include "app/artwork.h"
#include "app/dialogs/link_label.h"
#include "platform/settings.h"
#include "platform/ui/look.h"
#include "platform/ui/url_opener.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace app {

namespace {

// Labels size themselves to their text from their top-left corner.
template <class Label>
Label* placedLabel(QWidget* parent, const QString& text, const char* name, int x, int y)
{
    auto* label = platform::named(new Label(text, parent), name);
    // With plain text forced, Qt does not look for markup in the text, so a home page address
    // holding '<' or '&' shows as it is.
    label->setTextFormat(Qt::PlainText);
    platform::placeLabel(label, x, y);
    return label;
}

} // namespace

// The home page address is read once, before the body runs, so the link's text and the page it
// opens are the same string. Siblings created later lie on top of earlier ones: the bevel comes
// first because its rectangle covers the area where the texts, picture, link and button are then
// put.
AboutBox::AboutBox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_homePage(platform::homePageUrl())
{
    setUpWindow();

    m_bevel = platform::named(new QFrame(this), "bevel");
    m_bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_bevel->setGeometry(8, 8, 281, 153);

    createTexts();

    m_aerial = platform::named(new QLabel(this), "aerial");
    m_aerial->setPixmap(aerialPicture());
    m_aerial->setGeometry(224, 32, 32, 32);

    createHomePageLink();

    m_okButton = platform::named(new QPushButton(tr("OK"), this), "okButton");
    m_okButton->setGeometry(208, 129, 75, 25);
    m_okButton->setDefault(true);
    m_okButton->setFocus();
    connect(m_okButton, &QPushButton::clicked, this, &AboutBox::accept);
    m_okButton->setAccessibleDescription(tr("Closes the about box."));
    m_aerial->setAccessibleName(tr("Picture: a dish aerial"));

    // Needs the fixed size from setUpWindow(). On an available area of 1920 x 1040 at the origin
    // the centre is (959, 519), the box's own centre is (147, 84), and the box goes to (812, 435).
    // Without a screen the position is left to the window system.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void AboutBox::setUpWindow()
{
    setObjectName(QStringLiteral("aboutBox"));
    setWindowTitle(tr("About Quorvalis!"));
    setFixedSize(296, 170);
    // Child widgets inherit this font unless they set their own, as the name, version and link
    // labels do.
    setFont(platform::sansSerifFont(11));
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);
}

void AboutBox::createTexts()
{
    m_productName = placedLabel<QLabel>(this, tr("Quorvalis!"), "productName", 40, 24);
    m_productName->setFont(platform::sansSerifFont(19));
    // The font changed after placedLabel() had placed the label, so it is measured again;
    // otherwise the larger letters could be cut off.
    m_productName->adjustSize();
    m_versionLabel = placedLabel<QLabel>(this, tr("Version: 1.0001"), "versionLabel", 41, 56);
    m_versionLabel->setFont(platform::sansSerifFont(13));
    m_versionLabel->adjustSize();
    m_copyright = placedLabel<QLabel>(this, tr("Copyright (c) the Quorvalis developers."),
                                      "copyright", 40, 80);
    m_commentCaption = placedLabel<QLabel>(this, tr("Comment:"), "commentCaption", 40, 104);
    m_comment = placedLabel<QLabel>(this, tr("Free for personal use."), "comment", 40, 120);
}

void AboutBox::createHomePageLink()
{
    m_homePageLink = placedLabel<LinkLabel>(this, m_homePage, "homePageLink", 40, 139);
    QFont link = platform::legacyFont(QStringLiteral("Arial Narrow"), 11);
    link.setUnderline(true);
    m_homePageLink->setFont(link);
    // A changed copy of the label's palette: QLabel draws plain text in the WindowText colour, and
    // the other colours stay as they were.
    QPalette blue = m_homePageLink->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    m_homePageLink->setPalette(blue);
    m_homePageLink->setCursor(Qt::PointingHandCursor);
    m_homePageLink->setToolTip(tr("Open the Web!"));
    m_homePageLink->adjustSize();
    // Acts on the press itself, without waiting for the button's release.
    connect(m_homePageLink, &LinkLabel::pressed, this, &AboutBox::openHomePage);
    m_homePageLink->setAccessibleDescription(
        tr("Link: opens the program's home page in your web browser."));
}

void AboutBox::keyPressEvent(QKeyEvent* event)
{
    // There is no cancel button, so Esc does nothing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    // Other keys keep QDialog's handling, which is how Enter reaches the default button.
    QDialog::keyPressEvent(event);
}

void AboutBox::openHomePage()
{
    platform::openUrl(m_homePage);
}

void showAboutBox(QWidget* owner)
{
    // Guarded: should the owner go while the box is open, it takes the box with it.
    QPointer<AboutBox> box = new AboutBox(owner);
    // exec() runs its own event loop, in which the owner may be destroyed. The QPointer is then
    // null, and deleting null does nothing.
    box->exec();
    delete box;
}

} // namespace app
