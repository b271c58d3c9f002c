// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/credentials.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace app {

// The login dialog: asks for the portal account's e-mail address and password, offers
// the remembered ones, and gives back the credentials in use: those the user confirmed
// with OK, or the ones it was opened with. Modal, one instance per use.
// Esc does nothing; OK, "Cancle" and the title bar's close button all close it, and every
// close with an empty credential warns.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(QWidget* owner = nullptr, portal::Credentials inUse = {});

    // The controls, for tests that work them as a person would.
    QLabel* signUpLink() const { return m_signUpLink; }
    QLineEdit* emailEdit() const { return m_emailEdit; }
    QLineEdit* passwordEdit() const { return m_passwordEdit; }
    QCheckBox* rememberBox() const { return m_rememberBox; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* okButton() const { return m_okButton; }
    // Shown only when the password would cross a network in clear.
    QLabel* clearTextWarning() const { return m_clearTextWarning; }

    portal::Credentials credentials() const { return m_credentials; }

    // Every way of closing passes here.
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpWindow();
    void createSignUpLink();
    void placeSignUpLink();
    void createLogInFields();
    void createButtons();
    void createClearTextWarning();
    void setFocusOrder();
    void describeControls();
    void offerRememberedLogIn();
    void tellWhereThePasswordIsKept(bool inKeyring);
    void confirm();
    void warnIfCredentialsMissing();
    void showLinkCursor();
    void openSignUpPage();

    QString m_portalHome;
    QLabel* m_signUpPrompt = nullptr;
    QLabel* m_signUpLink = nullptr;
    QLabel* m_emailLabel = nullptr;
    QLineEdit* m_emailEdit = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QCheckBox* m_rememberBox = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QLabel* m_clearTextWarning = nullptr;
    portal::Credentials m_credentials;
};

} // namespace app
