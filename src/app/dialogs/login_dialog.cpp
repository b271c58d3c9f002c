// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/login_dialog.h"

#include "platform/charset.h"
#include "platform/credential_store.h"
#include "platform/password_store.h"
#include "platform/settings.h"
#include "platform/ui/look.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/url_opener.h"
#include "portal/contract_file.h"
#include "portal/credentials.h"
#include "portal/portal_origins.h"
#include "portal/requests.h"

#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace app {
namespace {

using platform::placed;
using platform::sansSerifFont;

// Asks for the e-mail address and password, and keeps them for the next start if wanted. The
// constructor builds the controls, then fills them from the credential store. confirm() checks the
// texts, updates the store, sets m_credentials and accepts. Until then m_credentials holds the
// pair passed in, so cancelling leaves that pair in force. OK, Cancel and the close button all end
// in done(), which warns if the pair is incomplete.
QString registryErrorText()
{
    return LoginDialog::tr("Registry operate error");
}

// A line edit cannot choose its mask character; its style can.
class DollarMaskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Only the mask character is answered here; the other hints go to the base style, so the
        // field keeps the look of the rest.
        if (hint == SH_LineEdit_PasswordCharacter)
            return '$';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

LoginDialog::LoginDialog(QWidget* owner, portal::Credentials inUse)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      m_portalHome(portal::portalUrl(platform::portalDomain(), QString(), QString(),
                                     portal::portalContract())),
      m_credentials(std::move(inUse))
{
    // The order matters: the window's fixed size is needed to place the link, and the focus order
    // and descriptions need every control to exist.
    setUpWindow();
    createSignUpLink();
    createLogInFields();
    createButtons();
    createClearTextWarning();
    setFocusOrder();
    describeControls();

    // The fixed size of 264 by 198 has its centre at (131, 98). On a 1920 by 1080 screen starting
    // at (0, 0), whose centre is (959, 539), the dialog goes to (828, 441). Without a screen it is
    // not moved.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    // Comes last because it writes into the finished controls and may open a message box.
    offerRememberedLogIn();
}

void LoginDialog::setUpWindow()
{
    setObjectName(QStringLiteral("loginDialog"));
    setWindowTitle(tr("Username and Password!"));
    setFont(sansSerifFont(11));
    setFixedSize(264, 198);
    QPalette look = palette();
    look.setColor(QPalette::Window, QToolTip::palette().color(QPalette::ToolTipBase));
    setPalette(look);
    setAutoFillBackground(true);
}

void LoginDialog::createSignUpLink()
{
    m_signUpPrompt =
        placed(new QLabel(tr("Get your free password @"), this), "signUpPrompt", 2, 3, 123, 13);

    // The address comes from the settings file.
    m_signUpLink =
        platform::plainLabel(placed(new QLabel(m_portalHome, this), "signUpLink", 130, 2, 116, 13));
    QFont linkFont = sansSerifFont(12);
    linkFont.setUnderline(true);
    m_signUpLink->setFont(linkFont);
    QPalette linkLook = m_signUpLink->palette();
    linkLook.setColor(QPalette::WindowText, Qt::blue);
    m_signUpLink->setPalette(linkLook);
    placeSignUpLink();
    // Without tracking, a label gets move events only while a button is held, and eventFilter()
    // could not set the hand cursor on a mere hover.
    m_signUpLink->setMouseTracking(true);
    m_signUpLink->installEventFilter(this);
}

void LoginDialog::placeSignUpLink()
{
    // The prompt and the link take the width of their captions (a fixed width would cut
    // the '@' or the address), the link right of the prompt as the line was laid out. The
    // address grows with the portal's domain, a setting: one too long for that place goes
    // on a line of its own below the prompt, in a smaller letter if need be, and is
    // shortened in its middle only when even 9 pixels cannot hold it (the tip then gives
    // it whole).
    constexpr int kMargin = 2;
    m_signUpPrompt->adjustSize();
    m_signUpLink->adjustSize();
    // A prompt whose right edge is at 124 or less leaves the link at 130; one ending at 151 pushes
    // it to 156. The link must end by 262 (264 less the margin), so in the second case it may be
    // 106 pixels wide.
    const int besidePrompt = std::max(130, m_signUpPrompt->geometry().right() + 5);
    if (besidePrompt + m_signUpLink->width() <= width() - kMargin) {
        m_signUpLink->move(besidePrompt, 2);
        return;
    }
    const int room = width() - 2 * kMargin;
    QFont font = m_signUpLink->font();
    // Tries one pixel less each time and stops at the first size whose text fits into 260 pixels
    // (264 less both margins). If none fits, the loop ends with the 9 pixel font. Each size is a
    // new font, so the underline has to be set again.
    for (int pixels = font.pixelSize(); pixels >= 9; --pixels) {
        font = sansSerifFont(pixels);
        font.setUnderline(true);
        if (QFontMetrics(font).horizontalAdvance(m_portalHome) <= room)
            break;
    }
    m_signUpLink->setFont(font);
    const QString shown = QFontMetrics(font).elidedText(m_portalHome, Qt::ElideMiddle, room - 1);
    // Only the label's text is shortened; m_portalHome stays whole for the tip, the accessible
    // name and the page to open.
    if (shown != m_portalHome) {
        m_signUpLink->setText(shown);
        m_signUpLink->setToolTip(platform::plainToolTip(m_portalHome));
    }
    m_signUpLink->adjustSize();
    m_signUpLink->move(kMargin, m_signUpPrompt->geometry().bottom() + 2);
}

void LoginDialog::createLogInFields()
{
    m_emailLabel = placed(new QLabel(tr("Email"), this), "emailLabel", 24, 54, 39, 20);
    m_emailLabel->setFont(sansSerifFont(16));
    m_emailLabel->resize(platform::captionWidth(*m_emailLabel, m_emailLabel->text(), 39), 20);
    m_emailEdit = placed(new QLineEdit(this), "emailEdit", 104, 54, 137, 21);

    m_passwordLabel = placed(new QLabel(tr("PassWord"), this), "passwordLabel", 24, 86, 73, 20);
    m_passwordLabel->setFont(sansSerifFont(16));
    m_passwordLabel->resize(platform::captionWidth(*m_passwordLabel, m_passwordLabel->text(), 73),
                            20);
    m_passwordEdit = placed(new QLineEdit(this), "passwordEdit", 104, 86, 137, 21);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    // Made after the edit box so that it outlives it among the dialog's children.
    auto* mask = new DollarMaskStyle;
    // setStyle() does not take ownership of a style, so the dialog is made its parent and deletes
    // it.
    mask->setParent(this);
    m_passwordEdit->setStyle(mask);

    m_rememberBox =
        placed(new QCheckBox(tr("Remember your password"), this), "rememberBox", 40, 112, 193, 17);
    m_rememberBox->setFont(sansSerifFont(13));
    // The box grows with a longer translated caption but never gets narrower than 193 pixels.
    m_rememberBox->resize(std::max(193, m_rememberBox->sizeHint().width()), 17);
}

void LoginDialog::createButtons()
{
    m_cancelButton = placed(new QPushButton(tr("Cancle"), this), "cancelButton", 32, 136, 65, 25);
    m_okButton = placed(new QPushButton(tr("OK"), this), "okButton", 168, 136, 65, 25);
    // Enter in either text field presses OK, as QDialog hands the key to its default button.
    m_okButton->setDefault(true);

    connect(m_cancelButton, &QPushButton::clicked, this, &LoginDialog::reject);
    connect(m_okButton, &QPushButton::clicked, this, &LoginDialog::confirm);
}

void LoginDialog::createClearTextWarning()
{
    m_clearTextWarning = placed(new QLabel(tr("Your password travels unencrypted: portal.ini "
                                              "says Scheme = http."),
                                           this),
                                "clearTextWarning", 4, 164, 256, 30);
    m_clearTextWarning->setFont(sansSerifFont(11));
    m_clearTextWarning->setWordWrap(true);
    QPalette look = m_clearTextWarning->palette();
    look.setColor(QPalette::WindowText, Qt::darkRed);
    m_clearTextWarning->setPalette(look);
    // The label is always made, and its place in the fixed layout stays empty when the password
    // does not travel in clear.
    m_clearTextWarning->setVisible(
        portal::passwordTravelsInClear(platform::portalDomain(), portal::portalContract()));
}

void LoginDialog::describeControls()
{
    // For assistive tools: the boxes are named by the labels beside them, and what is not
    // plain from a control's look is told in its description.
    m_emailEdit->setAccessibleName(m_emailLabel->text());
    m_emailEdit->setAccessibleDescription(tr("The e-mail address of your portal account."));
    m_passwordEdit->setAccessibleName(m_passwordLabel->text());
    m_passwordEdit->setAccessibleDescription(tr("The password of your portal account."));
    m_rememberBox->setAccessibleDescription(
        tr("Keeps the password, protected, for the next start."));
    // Taken from m_portalHome rather than from the label, whose text may be shortened in the
    // middle.
    m_signUpLink->setAccessibleName(m_portalHome);
    m_signUpLink->setAccessibleDescription(
        tr("Link: opens the portal's sign-up page in your web browser."));
    m_cancelButton->setAccessibleDescription(tr("Closes the dialog without logging in."));
    m_okButton->setAccessibleDescription(tr("Logs in with this e-mail address and password."));
}

void LoginDialog::setFocusOrder()
{
    // Tab starts at the password although the address stands above it: the address is usually
    // filled in from the store, so the password is the likelier one to type.
    setTabOrder(m_passwordEdit, m_emailEdit);
    setTabOrder(m_emailEdit, m_cancelButton);
    setTabOrder(m_cancelButton, m_okButton);
    setTabOrder(m_okButton, m_rememberBox);
    m_passwordEdit->setFocus();
}

void LoginDialog::offerRememberedLogIn()
{
    platform::CredentialStore store;
    if (!store.open()) {
        // The dialog stays usable without the store: the fields are left empty and the user can
        // still type and log in.
        platform::showMessage(registryErrorText());
        return;
    }
    m_emailEdit->setText(store.user());
    platform::RememberedPassword place(store);
    const QString remembered = place.read(store.user());
    m_passwordEdit->setText(remembered);
    // The box reflects what was found, so pressing OK without touching it keeps a remembered
    // password and does not start to keep one that was not.
    m_rememberBox->setChecked(!remembered.isEmpty());
    tellWhereThePasswordIsKept(place.inKeyring());
}

void LoginDialog::tellWhereThePasswordIsKept(bool inKeyring)
{
    m_rememberBox->setToolTip(platform::plainToolTip(
        inKeyring ? tr("The password is kept in the desktop's keyring.")
                  : tr("The password is kept encrypted in %1; no keyring is running.")
                        .arg(QDir::toNativeSeparators(platform::settingsFilePath()))));
}

void LoginDialog::confirm()
{
    // Credentials the portal cannot carry would be posted with '?' in their place: the
    // user is told, and the dialog stays open for editing. No character of the password
    // is ever shown.
    const QString inEmail = platform::charactersOutsideAnsi(m_emailEdit->text());
    if (!inEmail.isEmpty()) {
        platform::showMessage(tr("The e-mail address holds characters that cannot be sent: %1")
                                  .arg(platform::characterSample(inEmail)));
        return;
    }
    if (!platform::charactersOutsideAnsi(m_passwordEdit->text()).isEmpty()) {
        platform::showMessage(tr("The password holds characters that cannot be sent."));
        return;
    }
    platform::CredentialStore store;
    if (!store.open()) {
        // A store that cannot be opened costs only the remembering: the log-in goes on below with
        // the typed texts.
        platform::showMessage(registryErrorText());
    } else {
        // The address is kept too, so the next log-in offers it.
        bool stored = store.storeUser(m_emailEdit->text());
        platform::RememberedPassword place(store);
        if (m_rememberBox->isChecked()) {
            // The call stands before `&& stored` on purpose: the other way round, a failed
            // storeUser() would short-circuit it and the password would not be kept. One failure
            // in either step is enough for the message below.
            stored = place.remember(m_emailEdit->text(), m_passwordEdit->text()) && stored;
        } else {
            // An unticked box also removes a password kept earlier. A keyring that did not answer
            // is told apart from settings that could not be written, and has its own message.
            const platform::Forgetting forgetting = place.forget(m_emailEdit->text());
            stored = forgetting.settingsWritten && stored;
            if (forgetting.keyringLater)
                platform::showMessage(
                    tr("The password is forgotten here, but the desktop's keyring did not answer "
                       "and may still hold it: the next log-in that reaches the keyring removes "
                       "it there."));
        }
        if (!stored)
            platform::showMessage(registryErrorText());
    }
    // Set before accept(), because accept() runs done(), which judges m_credentials and not the
    // fields.
    m_credentials = {m_emailEdit->text(), m_passwordEdit->text()};
    accept();
}

void LoginDialog::done(int result)
{
    // accept() and reject() both come through here, and the title bar's close button does so by
    // way of reject(). The warning does not keep the dialog open; the base call closes it either
    // way.
    warnIfCredentialsMissing();
    QDialog::done(result);
}

void LoginDialog::warnIfCredentialsMissing()
{
    // After Cancel this tests the pair the dialog was opened with, so a user who already has
    // complete credentials is not warned.
    if (!m_credentials.complete())
        platform::showMessage(tr("You must input the username and password!"));
}

void LoginDialog::keyPressEvent(QKeyEvent* event)
{
    // No button cancels this dialog: Esc is swallowed rather than closing it.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handler would call reject() for this key; the others, Enter among them,
        // still go to it.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool LoginDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The label has no signals for these events, so they are caught here. They are not consumed:
    // the base class decides on the result. A press of any mouse button opens the page.
    if (watched == m_signUpLink) {
        if (event->type() == QEvent::MouseMove)
            showLinkCursor();
        else if (event->type() == QEvent::MouseButtonPress)
            openSignUpPage();
    }
    return QDialog::eventFilter(watched, event);
}

void LoginDialog::showLinkCursor()
{
    m_signUpLink->setCursor(Qt::PointingHandCursor);
}

void LoginDialog::openSignUpPage()
{
    // The path is appended to the whole address, so a shortened link still opens the right page.
    platform::openUrl(m_portalHome + portal::portalContract().registrationPath);
}

} // namespace app
