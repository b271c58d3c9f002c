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
template <class Label> Label* placedLabel(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new Label(text, parent);
    label->setTextFormat(Qt::PlainText);
    platform::placeLabel(label, x, y);
    return label;
}

} // namespace

TOKRightDlg::TOKRightDlg(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_homePage(platform::homePageUrl())
{
    setObjectName(QStringLiteral("OKRightDlg"));
    setWindowTitle(QStringLiteral("About Quorvalis!"));
    setFixedSize(296, 170);
    setFont(platform::sansSerifFont(11));
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);

    Bevel1 = new QFrame(this);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 281, 153);

    Label1 = placedLabel<QLabel>(this, QStringLiteral("Quorvalis!"), 40, 24);
    Label1->setFont(platform::sansSerifFont(19));
    Label1->adjustSize();
    Label2 = placedLabel<QLabel>(this, QStringLiteral("Version: 1.0001"), 41, 56);
    Label2->setFont(platform::sansSerifFont(13));
    Label2->adjustSize();
    Label3 = placedLabel<QLabel>(this, QStringLiteral("Copyright (c) the Quorvalis developers."),
                                 40, 80);
    Label4 = placedLabel<QLabel>(this, QStringLiteral("Comment:"), 40, 104);
    Label5 = placedLabel<QLabel>(this, QStringLiteral("Free for personal use."), 40, 120);

    Image2 = new QLabel(this);
    Image2->setPixmap(aerialPicture());
    Image2->setGeometry(224, 32, 32, 32);

    Label6 = placedLabel<LinkLabel>(this, m_homePage, 40, 139);
    QFont link = platform::legacyFont(QStringLiteral("Arial Narrow"), 11);
    link.setUnderline(true);
    Label6->setFont(link);
    QPalette blue = Label6->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    Label6->setPalette(blue);
    Label6->setCursor(Qt::PointingHandCursor);
    Label6->setToolTip(QStringLiteral("Open the Web!"));
    Label6->adjustSize();
    connect(Label6, &LinkLabel::pressed, this, &TOKRightDlg::Label6MouseDown);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setGeometry(208, 129, 75, 25);
    OKBtn->setDefault(true);
    OKBtn->setFocus();
    connect(OKBtn, &QPushButton::clicked, this, &TOKRightDlg::OKBtnClick);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TOKRightDlg::keyPressEvent(QKeyEvent* event)
{
    // There is no cancel button, so Esc does nothing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TOKRightDlg::OKBtnClick()
{
    accept();
}

void TOKRightDlg::Label6MouseDown()
{
    platform::openUrl(m_homePage);
}

void showAboutBox(QWidget* owner)
{
    // Guarded: should the owner go while the box is open, it takes the box with it.
    QPointer<TOKRightDlg> box = new TOKRightDlg(owner);
    box->exec();
    delete box;
}

} // namespace app
