#include "app/dialogs/login_dialog.h"

#include "platform/charset.h"
#include "platform/credential_store.h"
#include "platform/settings.h"
#include "platform/ui/look.h"
#include "platform/ui/message_box.h"
#include "platform/ui/url_opener.h"
#include "portal/contract_file.h"
#include "portal/credentials.h"
#include "portal/requests.h"

#include <QCheckBox>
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

const QString kRegistryError = QStringLiteral("Registry operate error");
const QString kCredentialsMissing = QStringLiteral("You must input the username and password!");

// A line edit cannot choose its mask character; its style can.
class DollarMaskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '$';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

TForm7::TForm7(QWidget* owner, portal::Credentials inUse)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      m_portalHome(portal::portalUrl(platform::portalDomain(), QString(), QString(),
                                     portal::portalContract())),
      m_credentials(std::move(inUse))
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Username and Password!"));
    setFont(sansSerifFont(11));
    setFixedSize(264, 198);
    QPalette look = palette();
    look.setColor(QPalette::Window, QToolTip::palette().color(QPalette::ToolTipBase));
    setPalette(look);
    setAutoFillBackground(true);

    Label3 = placed(new QLabel(QStringLiteral("Get your free password @"), this), "Label3", 2, 3,
                    123, 13);

    Label4 = placed(new QLabel(m_portalHome, this), "Label4", 130, 2, 116, 13);
    QFont linkFont = sansSerifFont(12);
    linkFont.setUnderline(true);
    Label4->setFont(linkFont);
    QPalette linkLook = Label4->palette();
    linkLook.setColor(QPalette::WindowText, Qt::blue);
    Label4->setPalette(linkLook);
    // Labels take the width of their caption: the fonts here measure differently from the
    // ones the dialog was laid out for, and a fixed width would cut the link or the '@'.
    Label3->adjustSize();
    Label4->adjustSize();
    Label4->move(std::max(130, Label3->geometry().right() + 5), 2);
    Label4->setMouseTracking(true);
    Label4->installEventFilter(this);

    Label1 = placed(new QLabel(QStringLiteral("Email"), this), "Label1", 24, 54, 39, 20);
    Label1->setFont(sansSerifFont(16));
    Edit1 = placed(new QLineEdit(this), "Edit1", 104, 54, 137, 21);

    Label2 = placed(new QLabel(QStringLiteral("PassWord"), this), "Label2", 24, 86, 73, 20);
    Label2->setFont(sansSerifFont(16));
    Edit2 = placed(new QLineEdit(this), "Edit2", 104, 86, 137, 21);
    Edit2->setEchoMode(QLineEdit::Password);

    CheckBox1 = placed(new QCheckBox(QStringLiteral("Remember your password"), this), "CheckBox1",
                       40, 112, 193, 17);
    CheckBox1->setFont(sansSerifFont(13));

    Button1 = placed(new QPushButton(QStringLiteral("Cancle"), this), "Button1", 32, 136, 65, 25);
    Button2 = placed(new QPushButton(QStringLiteral("OK"), this), "Button2", 168, 136, 65, 25);
    Button2->setDefault(true);

    // Made after the edit box so that it outlives it among the dialog's children.
    auto* mask = new DollarMaskStyle;
    mask->setParent(this);
    Edit2->setStyle(mask);

    setTabOrder(Edit2, Edit1);
    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, CheckBox1);
    Edit2->setFocus();

    connect(Button1, &QPushButton::clicked, this, &TForm7::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm7::Button2Click);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    FormCreate();
}

void TForm7::FormCreate()
{
    platform::CredentialStore store;
    if (!store.open()) {
        platform::showMessage(kRegistryError);
        return;
    }
    Edit1->setText(store.user());
    const QString remembered = store.password();
    Edit2->setText(remembered);
    CheckBox1->setChecked(!remembered.isEmpty());
}

void TForm7::Button2Click()
{
    // Credentials the portal cannot carry would be posted with '?' in their place: the
    // user is told, and the dialog stays open for editing. No character of the password
    // is ever shown.
    const QString inEmail = platform::charactersOutsideAnsi(Edit1->text());
    if (!inEmail.isEmpty()) {
        platform::showMessage(
            QStringLiteral("The e-mail address holds characters that cannot be sent: %1")
                .arg(platform::characterSample(inEmail)));
        return;
    }
    if (!platform::charactersOutsideAnsi(Edit2->text()).isEmpty()) {
        platform::showMessage(QStringLiteral("The password holds characters that cannot be sent."));
        return;
    }
    platform::CredentialStore store;
    if (!store.open()) {
        platform::showMessage(kRegistryError);
    } else {
        // The address is kept too, so the next log-in offers it.
        bool stored = store.storeUser(Edit1->text());
        stored = (CheckBox1->isChecked() ? store.storePassword(Edit2->text())
                                         : store.forgetPassword()) &&
                 stored;
        if (!stored)
            platform::showMessage(kRegistryError);
    }
    m_credentials = {Edit1->text(), Edit2->text()};
    accept();
}

void TForm7::Button1Click()
{
    reject();
}

void TForm7::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TForm7::FormClose()
{
    if (!m_credentials.complete())
        platform::showMessage(kCredentialsMissing);
}

void TForm7::keyPressEvent(QKeyEvent* event)
{
    // No button cancels this dialog: Esc is swallowed rather than closing it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TForm7::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label4) {
        if (event->type() == QEvent::MouseMove)
            Label4MouseMove();
        else if (event->type() == QEvent::MouseButtonPress)
            Label4MouseDown();
    }
    return QDialog::eventFilter(watched, event);
}

void TForm7::Label4MouseMove()
{
    Label4->setCursor(Qt::PointingHandCursor);
}

void TForm7::Label4MouseDown()
{
    platform::openUrl(m_portalHome + portal::portalContract().registrationPath);
}

} // namespace app
