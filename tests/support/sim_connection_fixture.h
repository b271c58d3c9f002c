// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/connection.h"
#include "portal/webengine/webengine_browser.h"
#include "support/connection_watch.h"
#include "support/event_wait.h"
#include "support/file_history.h"
#include "support/portal_sim.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace portal::testing {

// Runs the real browser and connection against a simulator that the tests of a suite share, and
// gives the status lines as constants. The simulator starts and the proxy is set before the first
// fixture object exists, because building one already builds the browser. Each test then gets new
// members, a reset simulator and a scratch folder, and goes back to the old folder at its end.
// Tests drive the connection, wait on the log and ask the simulator which requests arrived.
inline const QString kConnected =
    QStringLiteral("Status: Connected! | Instruction: Push the button to send....");
inline const QString kSendOk =
    QStringLiteral("Status: Send OK! | Instruction: You may send another message now!");
inline const QString kGaveUp = QStringLiteral("Status: Connect failed! | Instruction: Check the "
                                              "email and password, then Connect again!");
inline const QString kRetried =
    QStringLiteral("Status: Connect failed! | Instruction: Try connect again please! : )");
inline const QString kUnreachable = QStringLiteral(
    "Status: Portal unreachable! | Instruction: Check the network, then Connect again!");
inline const QString kCertificateRefused =
    QStringLiteral("Status: Certificate refused! | Instruction: The portal could not prove who "
                   "it is. Nothing was sent.");
inline const QString kCheckTheOutbox =
    QStringLiteral("Status: Check the outbox! | Instruction: Look at Track ur Messages before "
                   "sending again!");

// The real browser and state machine against the simulator, each test in a scratch
// working directory where FileHistory writes the real rec.dat. Chromium takes its proxy
// once per process, so one simulator serves every test of a program.
class SimConnectionTest : public ::testing::Test {
protected:
    SimConnectionTest() = default;
    // A suite whose portal reads otherwise (its mailboxes laid out another way).
    explicit SimConnectionTest(PortalContract contract) : m_contract(std::move(contract)) {}

    static inline const QString kStandardEmail = QStringLiteral("std@mail.test");
    // Holds characters that form encoding must escape: correctly posted it reads
    // "s+e%26c%2Bret%25". A plain "&" would end the field early and a plain "+" would arrive as a
    // space.
    static inline const QString kStandardPassword = QStringLiteral("s e&c+ret%");
    static inline const QString kExpressEmail = QStringLiteral("exp@mail.test");
    static inline const QString kExpressPassword = QStringLiteral("xpw");

    static void SetUpTestSuite()
    {
        s_sim = std::make_unique<PortalSim>(QStringList{
            QStringLiteral("--account"),
            kStandardEmail + QStringLiteral(":") + kStandardPassword +
                QStringLiteral(":3:standard"),
            QStringLiteral("--account"),
            kExpressEmail + QStringLiteral(":") + kExpressPassword + QStringLiteral(":5:express")});
        ASSERT_TRUE(s_sim->isRunning());
        // Needs the port, so it comes after the start, and it has to be in place before any
        // browser is built.
        qputenv("http_proxy", s_sim->proxyUrl().toLatin1());
        prepareWebEngineEnvironment();
    }
    // This is the pointer's reset: it destroys the PortalSim, which stops the child process.
    static void TearDownTestSuite() { s_sim.reset(); }

    void SetUp() override
    {
        // This is PortalSim::reset(): it empties the log too, so requestsTo() finds only what the
        // current test caused.
        ASSERT_TRUE(sim().reset());
        ASSERT_TRUE(m_dir.isValid());
        m_oldDir = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
    }
    void TearDown() override { QDir::setCurrent(m_oldDir); }

    static PortalSim& sim() { return *s_sim; }

    bool waitForLog(const QString& entry, qsizetype times = 1, int timeoutMs = 60000)
    {
        // Counts over the whole log, so an entry already there satisfies the wait at once. To wait
        // for a second one, pass times = 2.
        return test::waitUntil([&] { return log.count(entry) >= times; }, timeoutMs);
    }
    // Logs in with these credentials, as Connect does.
    void logIn(const Credentials& credentials)
    {
        // The credentials go in first, as logIn() takes none itself.
        connection.provideCredentials(credentials);
        connection.logIn();
    }
    // The requests for a path, of one method or of any.
    static QList<SimRequest> requestsTo(const QString& path, const QString& method = {})
    {
        QList<SimRequest> found;
        for (const SimRequest& request : sim().requests()) {
            // The path must match exactly and holds no query; an empty method matches each
            // request. The log's order is kept.
            if (request.path == path && (method.isEmpty() || request.method == method))
                found << request;
        }
        return found;
    }

    // The simulator speaks plain http here, which the contract must say.
    static PortalContract plainHttp()
    {
        PortalContract contract;
        contract.scheme = QStringLiteral("http");
        return contract;
    }

private:
    PortalContract m_contract = plainHttp();

protected:
    CallLog log;
    WebEngineBrowser browser;
    FileHistory history{log};
    Connection connection{browser, history, QStringLiteral("portal.test"), m_contract};
    ConnectionWatch view{connection, log};

private:
    static inline std::unique_ptr<PortalSim> s_sim;
    // Removed with the fixture object, after TearDown() has moved the process out of it.
    QTemporaryDir m_dir;
    QString m_oldDir;
};

} // namespace portal::testing
