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
class TForm7 : public QDialog {
    Q_OBJECT
public:
    explicit TForm7(QWidget* owner = nullptr, portal::Credentials inUse = {});

    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QCheckBox* CheckBox1;
    QPushButton* Button1;
    QPushButton* Button2;

    portal::Credentials credentials() const { return m_credentials; }

    // Every way of closing passes here.
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void Button1Click();
    void Button2Click();
    void FormClose();
    void Label4MouseMove();
    void Label4MouseDown();

    QString m_portalHome;
    portal::Credentials m_credentials;
};

} // namespace app
