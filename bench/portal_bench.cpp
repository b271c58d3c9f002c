// SPDX-License-Identifier: GPL-3.0-or-later
// The connection against the portal simulator: log-in to "Status: Connected!" and Send
// to the record in rec.dat through the real WebEngine page and state machine, each beside
// a plain HTTP client (QNetworkAccessManager) making the same requests to the same
// simulator in the same run; and the memory of the process tree when connected and idle.
// Measured at the Connection + WebEngineBrowser level, without the main window.

#include "platform/charset.h"
#include "portal/connection.h"
#include "portal/requests.h"
#include "portal/webengine/webengine_browser.h"
#include "records/history_file.h"
#include "support/connection_watch.h"
#include "support/file_history.h"
#include "support/portal_sim.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <QSignalSpy>
#include <cstdio>
#include <cstdlib>

#include <functional>
#include <memory>

#include <unistd.h>

namespace {

using portal::testing::CallLog;
using portal::testing::ConnectionWatch;
using portal::testing::FileHistory;

PortalSim* g_sim = nullptr;

const QString kDomain = QStringLiteral("portal.test");
const QString kConnected =
    QStringLiteral("Status: Connected! | Instruction: Push the button to send....");
const QString kSendOk =
    QStringLiteral("Status: Send OK! | Instruction: You may send another message now!");
const QString kNumber = QStringLiteral("5551234");
const QString kMessage = QStringLiteral("Dinner at eight?");

// Turns the event loop until done() or a minute has passed; a benchmark that cannot reach
// its goal stops the run rather than report a time for something that did not happen.
void spinUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(60000);
    while (!done()) {
        if (deadline.hasExpired()) {
            std::fputs("benchmark goal not reached within a minute\n", stderr);
            std::exit(1);
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
}

qint64 historySize()
{
    return QFileInfo(QStringLiteral("rec.dat")).size();
}

// The program's side: a browser page, the state machine and the recording window.
struct ProgramSide {
    CallLog log;
    portal::WebEngineBrowser browser;
    FileHistory history{log};
    portal::Connection connection{browser, history, kDomain, plainHttp()};
    ConnectionWatch view{connection, log};

    // The simulator speaks plain http, which the contract must say.
    static portal::PortalContract plainHttp()
    {
        portal::PortalContract contract;
        contract.scheme = QStringLiteral("http");
        return contract;
    }

    void connectAndWait()
    {
        connection.provideCredentials(
            portal::Credentials{QStringLiteral("std@mail.test"), QStringLiteral("spw")});
        const qsizetype before = log.count(kConnected);
        connection.logIn();
        spinUntil([&] { return log.count(kConnected) > before; });
    }
};

// The plain client: the same requests, redirects followed and cookies kept.
class HttpClient {
public:
    HttpClient()
    {
        m_nam.setProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), g_sim->port()));
    }
    QByteArray post(const QString& url, const QByteArray& body)
    {
        QNetworkRequest request{QUrl(url)};
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded"));
        QNetworkReply* reply = m_nam.post(request, body);
        spinUntil([reply] { return reply->isFinished(); });
        const QByteArray page = reply->readAll();
        reply->deleteLater();
        return page;
    }
    void connectAndWait()
    {
        const QByteArray landing =
            post(portal::portalUrl(kDomain, QString(), portal::kLoginPath),
                 portal::loginBody(QStringLiteral("std@mail.test"), QStringLiteral("spw")));
        const QByteArray form =
            post(portal::portalUrl(kDomain, QStringLiteral("3"), portal::kStandardSendPath),
                 portal::primingBody());
        if (!landing.contains("go ahead") || !form.contains("type your message.")) {
            std::fputs("the plain client did not get the send form\n", stderr);
            std::exit(1);
        }
    }

private:
    QNetworkAccessManager m_nam;
};

// A scratch working directory with an empty rec.dat, so sends are recorded.
class HistoryDir {
public:
    HistoryDir()
    {
        if (!m_dir.isValid() || !QDir::setCurrent(m_dir.path()))
            std::abort();
        QFile file(QStringLiteral("rec.dat"));
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
    }
    ~HistoryDir() { QDir::setCurrent(QDir::rootPath()); }

private:
    QTemporaryDir m_dir;
};

void BM_StartupToConnected_WebEngine(benchmark::State& state)
{
    for (auto _ : state) {
        // A new page each time: the program makes its page at start-up.
        ProgramSide program;
        program.connectAndWait();
    }
}
BENCHMARK(BM_StartupToConnected_WebEngine)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

void BM_StartupToConnected_HttpClient(benchmark::State& state)
{
    for (auto _ : state) {
        HttpClient client;
        client.connectAndWait();
    }
}
BENCHMARK(BM_StartupToConnected_HttpClient)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

void BM_SendToRecord_WebEngine(benchmark::State& state)
{
    const HistoryDir dir;
    ProgramSide program;
    program.connectAndWait();
    for (auto _ : state) {
        const qint64 before = historySize();
        const qsizetype okBefore = program.log.count(kSendOk);
        program.connection.send(kNumber, kMessage);
        spinUntil([&] { return historySize() > before; });
        state.PauseTiming();
        // The standard family brings the send form up again before the next send.
        spinUntil([&] { return program.log.count(kSendOk) > okBefore; });
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SendToRecord_WebEngine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The browser alone, a send's form posted to its reply page: on the session's own page
// (the connection a plain post may reuse) and once on a profile of its own (postOnce, what
// a send does), its page made ahead as the strip has it made while the user types. The
// difference is what one post per send costs.
void postToReply(benchmark::State& state, bool once)
{
    const HistoryDir dir;
    portal::WebEngineBrowser browser;
    QSignalSpy complete(&browser, &portal::Browser::documentComplete);
    browser.post(portal::portalUrl(kDomain, {}, portal::kLoginPath),
                 portal::loginBody(QStringLiteral("std@mail.test"), QStringLiteral("spw")));
    spinUntil([&] { return !complete.isEmpty(); });
    const QString url = portal::portalUrl(kDomain, QStringLiteral("3"), portal::kStandardSendPath);
    const QByteArray body = portal::sendBody(kNumber, kMessage);
    for (auto _ : state) {
        // As a user's Send comes: a while after the last, the page made ready meanwhile (the
        // strip does so once a number or message is typed).
        state.PauseTiming();
        browser.prepare();
        const QDeadlineTimer pause(300);
        while (!pause.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        state.ResumeTiming();
        complete.clear();
        if (once)
            browser.postOnce(url, body);
        else
            browser.post(url, body);
        spinUntil([&] { return !complete.isEmpty(); });
        if (!browser.pageText().contains(QStringLiteral("+") + kNumber)) {
            state.SkipWithError("the send was not taken");
            break;
        }
    }
}
void BM_PostToReply_SessionPage(benchmark::State& state)
{
    postToReply(state, false);
}
void BM_PostOnceToReply_OwnProfile(benchmark::State& state)
{
    postToReply(state, true);
}
BENCHMARK(BM_PostToReply_SessionPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_PostOnceToReply_OwnProfile)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

void BM_SendToRecord_HttpClient(benchmark::State& state)
{
    const HistoryDir dir;
    HttpClient client;
    client.connectAndWait();
    const QString url = portal::portalUrl(kDomain, QStringLiteral("3"), portal::kStandardSendPath);
    records::HistoryFile history;
    for (auto _ : state) {
        const QByteArray reply = client.post(url, portal::sendBody(kNumber, kMessage));
        const bool ok = reply.contains(("+" + kNumber).toLatin1());
        history.append(kNumber, kMessage, ok ? QStringLiteral("ok") : QStringLiteral("failed"));
    }
}
BENCHMARK(BM_SendToRecord_HttpClient)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// Resident memory of a process and all its descendants (the browser's helper processes),
// the simulator left out.
struct Footprint {
    double rssMb = 0;
    double pssMb = 0;
    int processes = 0;
};

void addProcessTree(pid_t pid, Footprint& sum)
{
    // The simulator is a child of this process too, but no part of the program.
    if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid))
            .symLinkTarget()
            .endsWith(QStringLiteral("/portal-sim")))
        return;
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (rollup.open(QIODevice::ReadOnly)) {
        ++sum.processes;
        for (const QByteArray& line : rollup.readAll().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() < 2)
                continue;
            if (parts[0] == "Rss:")
                sum.rssMb += parts[1].toDouble() / 1024.0;
            else if (parts[0] == "Pss:")
                sum.pssMb += parts[1].toDouble() / 1024.0;
        }
    }
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task) + QStringLiteral("/children"));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& child : children.readAll().simplified().split(' ')) {
            if (!child.isEmpty())
                addProcessTree(static_cast<pid_t>(child.toInt()), sum);
        }
    }
}

// Run it alone (--benchmark_filter=Footprint) so no earlier page is counted.
void footprint(benchmark::State& state, bool afterASend)
{
    const HistoryDir dir;
    ProgramSide program;
    program.connectAndWait();
    if (afterASend) {
        // The next send's page is made ahead once a message went.
        const qsizetype okBefore = program.log.count(kSendOk);
        program.connection.send(kNumber, kMessage);
        spinUntil([&] { return program.log.count(kSendOk) > okBefore; });
    }
    // Idle: let the helper processes settle after the last page.
    const QDeadlineTimer idle(3000);
    spinUntil([&] { return idle.hasExpired(); });
    Footprint sum;
    for (auto _ : state) {
        sum = {};
        addProcessTree(::getpid(), sum);
    }
    state.counters["rss_mb"] = sum.rssMb;
    state.counters["pss_mb"] = sum.pssMb;
    state.counters["processes"] = sum.processes;
}
void BM_Footprint_ConnectedIdle(benchmark::State& state)
{
    footprint(state, false);
}
void BM_Footprint_AfterASend(benchmark::State& state)
{
    footprint(state, true);
}
BENCHMARK(BM_Footprint_AfterASend)->Iterations(1);
BENCHMARK(BM_Footprint_ConnectedIdle)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    PortalSim sim({QStringLiteral("--account"), QStringLiteral("std@mail.test:spw:3:standard")});
    if (!sim.isRunning()) {
        std::fputs("the portal simulator did not start\n", stderr);
        return 1;
    }
    g_sim = &sim;
    qputenv("http_proxy", sim.proxyUrl().toLatin1());
    portal::prepareWebEngineEnvironment();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_sim = nullptr;
    return 0;
}
