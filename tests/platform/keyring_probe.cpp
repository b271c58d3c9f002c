// SPDX-License-Identifier: GPL-3.0-or-later
// One step with the remembered password in a process of its own, as a later run of the
// program makes it: a test whose keyring goes away and comes back cannot make these steps
// itself, for the keyring's client keeps its first session with the daemon for the
// process's life.
//   keyring-probe read ACCOUNT            the keyring's own answer: Done PASSWORD, NotFound
//                                         or Unavailable
//   keyring-probe remember ACCOUNT PASSWORD
//   keyring-probe forget ACCOUNT          "later" when the keyring may still hold it
//   keyring-probe login ACCOUNT           the password a log-in would use
#include "platform/credential_store.h"
#include "platform/keyring.h"
#include "platform/password_store.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString step = arguments.value(1);
    const QString account = arguments.value(2);
    QString said;
    int code = 0;
    if (step == QLatin1String("read")) {
        const platform::KeyringRead read = platform::readKeyringPassword(account);
        said = read.answer == platform::KeyringAnswer::Done
                   ? QStringLiteral("Done ") + read.password
               : read.answer == platform::KeyringAnswer::NotFound ? QStringLiteral("NotFound")
                                                                  : QStringLiteral("Unavailable");
    } else {
        platform::CredentialStore store;
        if (!store.open())
            return 2;
        platform::RememberedPassword place(store, platform::PasswordPlace::Auto);
        if (step == QLatin1String("remember"))
            code = place.remember(account, arguments.value(3)) ? 0 : 1;
        else if (step == QLatin1String("forget"))
            said = place.forget(account).keyringLater ? QStringLiteral("later") : QString();
        else if (step == QLatin1String("login"))
            said = place.read(account);
        else
            return 2;
    }
    std::fputs(qUtf8Printable(said + QLatin1Char('\n')), stdout);
    return code;
}
