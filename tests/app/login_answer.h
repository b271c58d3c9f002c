// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell_support.h"

#include "app/dialogs/login_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>

// The next login dialog is answered with `email` and `password` and its OK, as a person
// would.
inline void answerLogin(const QString& email, const QString& password)
{
    whenModalOpens<app::LoginDialog>([email, password](app::LoginDialog& login) {
        login.emailEdit()->setText(email);
        login.passwordEdit()->setText(password);
        QTest::mouseClick(login.okButton(), Qt::LeftButton);
    });
}
