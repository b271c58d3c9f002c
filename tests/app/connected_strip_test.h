// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "login_answer.h"
#include "shell_support.h"
#include "strip_controls.h"
#include "strip_home_test.h"

#include "app/dialogs/login_dialog.h"
#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// A strip in a home of its own, logged in on the express family with its send form up, its
// message boxes recorded.
class ConnectedStripTest : public StripHomeTest {
protected:
    void writeContract(const QByteArray& text)
    {
        const QString path = platform::portalContractFilePath();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    std::unique_ptr<TestStrip> startConnected()
    {
        answerLogin(QStringLiteral("ann@example.net"), QStringLiteral("pw"));
        auto strip = std::make_unique<TestStrip>(browser);
        browser.complete(QStringLiteral("go ahead and message the world"),
                         QStringLiteral("https://www2.") + platform::portalDomain() +
                             QStringLiteral("/sms/xsms.asp"));
        return strip;
    }

    Recorder recorder;
    RecordingBrowser browser;
};
