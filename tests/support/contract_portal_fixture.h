// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/settings.h"
#include "portal/connection.h"
#include "portal/contract_file.h"
#include "portal/portal_origins.h"
#include "portal/webengine/webengine_browser.h"
#include "support/connection_watch.h"
#include "support/event_wait.h"
#include "support/file_history.h"
#include "support/portal_sim.h"
#include "support/test_tls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace portal::testing {

// The real browser and state machine against a simulator that may speak https and may
// have moved its pages, with the connection made from whatever portal.ini the test wrote
// (the test main gives every program its own settings folder). Chromium takes its proxy
// and its certificate store once per process, so one simulator serves a whole program.
class ContractPortalTest : public ::testing::Test {
protected:
    enum class Tls { None, Trusted, Untrusted };

    // Call from SetUpTestSuite. With Tls::Trusted the browser trusts the run's own
    // authority through a temporary HOME; with Tls::Untrusted that HOME trusts nothing.
    static void startPortal(const QStringList& simArguments, Tls tls = Tls::None)
    {
        QStringList arguments = simArguments;
        if (tls != Tls::None) {
            s_tls = std::make_unique<TestTls>(portalHosts(QStringLiteral("portal.test")));
            ASSERT_TRUE(s_tls->isValid());
            s_home = std::make_unique<QTemporaryDir>();
            ASSERT_TRUE(s_tls->makeBrowserHome(s_home->path(), tls == Tls::Trusted));
            qputenv("HOME", QFile::encodeName(s_home->path()));
            arguments += s_tls->simArguments();
        }
        s_sim = std::make_unique<PortalSim>(arguments);
        ASSERT_TRUE(s_sim->isRunning());
        qputenv("http_proxy", s_sim->proxyUrl().toLatin1());
        qputenv("https_proxy", s_sim->proxyUrl().toLatin1());
        prepareWebEngineEnvironment();
    }
    static void TearDownTestSuite()
    {
        s_sim.reset();
        s_tls.reset();
        s_home.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE(sim().reset());
        ASSERT_TRUE(m_dir.isValid());
        m_oldDir = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        QFile history(QStringLiteral("rec.dat"));
        ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    }
    void TearDown() override
    {
        view.reset();
        connection.reset();
        QFile::remove(platform::portalContractFilePath());
        QDir::setCurrent(m_oldDir);
    }

    static PortalSim& sim() { return *s_sim; }

    // Writes portal.ini beside the settings, as a user would.
    static void writeContract(const QByteArray& text)
    {
        const QString path = platform::portalContractFilePath();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // A connection made as the program makes it: the contract from portal.ini, if any, and
    // the browser held to the portal's origins. A portal.ini with problems is a mistake
    // unless the test says it wrote one.
    void makeConnection(bool problemsExpected = false)
    {
        if (!problemsExpected) {
            ASSERT_TRUE(portalContractProblems().isEmpty())
                << portalContractProblems().toStdString();
        }
        log.clear();
        const PortalContract contract = portalContract();
        browser.setAllowedOrigins(portalOrigins(QStringLiteral("portal.test"), contract));
        browser.setPageScripts(contract.pageScripts);
        // A test may make several connections in turn: each page goes to the newest only.
        view.reset();
        connection.reset();
        connection =
            std::make_unique<Connection>(browser, history, QStringLiteral("portal.test"), contract);
        view = std::make_unique<ConnectionWatch>(*connection, log);
    }

    void logIn(const QString& email, const QString& password)
    {
        connection->provideCredentials(Credentials{email, password});
        connection->logIn();
    }
    void send(const QString& number, const QString& message) { connection->send(number, message); }

    bool waitForLog(const QString& entry, qsizetype times = 1, int timeoutMs = 60000)
    {
        return test::waitUntil([&] { return log.count(entry) >= times; }, timeoutMs);
    }

    CallLog log;
    WebEngineBrowser browser;
    FileHistory history{log};
    std::unique_ptr<Connection> connection;
    std::unique_ptr<ConnectionWatch> view;

private:
    static inline std::unique_ptr<TestTls> s_tls;
    static inline std::unique_ptr<QTemporaryDir> s_home;
    static inline std::unique_ptr<PortalSim> s_sim;
    QTemporaryDir m_dir;
    QString m_oldDir;
};

inline const QString kContractConnected =
    QStringLiteral("Status: Connected! | Instruction: Push the button to send....");
inline const QString kContractSendOk =
    QStringLiteral("Status: Send OK! | Instruction: You may send another message now!");
inline const QString kContractGaveUp = QStringLiteral(
    "Status: Connect failed! | Instruction: Check the email and password, then Connect again!");
inline const QString kContractPortalChanged = QStringLiteral(
    "Status: Portal changed! | Instruction: Its pages are not as portal.ini describes them.");
inline const QString kContractCertificateRefused =
    QStringLiteral("Status: Certificate refused! | Instruction: The portal could not prove who "
                   "it is. Nothing was sent.");

} // namespace portal::testing
