// SPDX-License-Identifier: GPL-3.0-or-later
// The window's face on the session bus, called as any program of the user's would call it:
// the program installed into a prefix of the test's own, started by a private session bus
// from the activation file installed there, logging in to the simulator with the
// remembered account, and answering each method with what the strip's road decides.

#include "platform/credential_store.h"
#include "platform/settings.h"
#include "support/event_wait.h"
#include "support/portal_sim.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace {

// Runs the installed program as a bus-activated service and compares its replies, signals and
// errors with the requests the simulated portal received. The simulator and the install prefix
// last for the whole suite, while each test has its own home folder and private bus. A test puts
// the account and settings in place first, then starts the bus, then subscribes its listener,
// because the first method call is what launches the window. Replies come back from blocking
// calls, but signals reach the listener through the event loop, so outcomes are waited for. The
// bus object ends the window it launched when the test leaves scope.
const QString kEmail = QStringLiteral("desk@mail.test");
// The ampersand and the space are both characters that a URL-encoded form has to escape. A colon
// in it would blur the fields that SetUpTestSuite joins with colons for the simulator.
const QString kPassword = QStringLiteral("d&sk pw");
const QString kName = QStringLiteral("net.dunmere.Quorvalis");
const QString kPath = QStringLiteral("/net/dunmere/Quorvalis");
const QString kInterface = QStringLiteral("net.dunmere.Quorvalis");
// Chromium's start and the log-in come before the first answer.
constexpr int kCallWait = 120000;

// A StateChanged signal as a caller hears it.
struct Change {
    // The id that Send or SendAt returned, by which a test picks its own message out of all that
    // was heard.
    QString id;
    QString state;
    QString number;
    QString reason;
};

} // namespace

// Hears the service's signals, as a script's signal handler would.
class BusListener : public QObject {
    Q_OBJECT
public:
    // Grows in the order of arrival and is not cleared between sends. QtDBus hands signals over
    // through this thread's event loop, so a blocking call alone adds nothing here.
    std::vector<Change> changes;
    // MessageArrived, as (sender, text).
    std::vector<std::pair<QString, QString>> arrivals;

    bool heard(const QString& id, const QString& state) const
    {
        // Searches everything heard so far, so a state already passed still counts: with "sending"
        // and then "ok" recorded for an id, both lookups are true. It says nothing about their
        // order.
        for (const Change& change : changes) {
            if (change.id == id && change.state == state)
                return true;
        }
        return false;
    }

public slots:
    // The parameter list has to match the text given to SLOT() in the tests, which is resolved at
    // run time, and the signal's signature of four strings. A change here that misses the SLOT()
    // text still compiles, but connect() returns false.
    void onStateChanged(const QString& id, const QString& state, const QString& number,
                        const QString& reason)
    {
        changes.push_back({id, state, number, reason});
    }
    void onMessageArrived(const QString& sender, qlonglong time, const QString& text)
    {
        // A time of zero or less is marked in the text itself, so that an exact comparison fails
        // readably: "back at six" without a time is stored as "<no time> back at six".
        if (time > 0)
            arrivals.emplace_back(sender, text);
        else
            arrivals.emplace_back(sender, QStringLiteral("<no time> ") + text);
    }
};

namespace {

// A dbus-daemon of the test's own whose service folder is `services`: a call to a name
// that is not on it starts what the activation file there names, with the daemon's
// environment (this test's, and `extra`).
class ActivatingBus {
public:
    // `anyUser`: every user of the machine may connect, where a session bus lets in only
    // the one who started it.
    ActivatingBus(const QString& folder, const QString& services,
                  const QList<QPair<QString, QString>>& extra, bool anyUser = false)
    {
        const QString config = folder + QStringLiteral("/bus.conf");
        QFile file(config);
        // A constructor cannot use gtest's ASSERT_ macros, so a failure here just returns with
        // m_bus unset. connected() is then false, which the tests assert before they go on.
        if (!file.open(QIODevice::WriteOnly))
            return;
        // This configuration includes no other, so sending, owning and receiving have to be
        // allowed explicitly. %1 becomes the service folder and %2 the rule for all users, or
        // nothing. The two-argument arg() fills both in one pass, so a percent sign in the path is
        // not taken for a marker.
        file.write(QStringLiteral(
                       "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration "
                       "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/"
                       "busconfig.dtd\">\n<busconfig><type>session</type>"
                       "<listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
                       "<servicedir>%1</servicedir>"
                       "<policy context=\"default\">%2<allow send_destination=\"*\"/>"
                       "<allow own=\"*\"/><allow receive_sender=\"*\"/></policy></busconfig>\n")
                       .arg(services, anyUser ? QStringLiteral("<allow user=\"*\"/>") : QString())
                       .toUtf8());
        // Writes the buffered text out before the daemon, a separate process, reads the file.
        file.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Inserting replaces a variable the test inherited, and where a name comes twice in the
        // list the later pair wins.
        for (const auto& [name, value] : extra)
            environment.insert(name, value);
        m_daemon.setProcessEnvironment(environment);
        // With --nofork the daemon stays this QProcess's own child, so terminate() reaches it. The
        // socket's name under /tmp is chosen by the daemon, and --print-address=1 writes the
        // resulting address to standard output, where it is read below.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(10000) || !m_daemon.waitForReadyRead(10000))
            return;
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_address, m_name));
    }
    // The order matters: the window's process id can only be asked for while the connection is up,
    // so the window ends first, then the connection closes, and the daemon goes last.
    ~ActivatingBus()
    {
        // The window this bus started ends with it, as the user's session would end it.
        if (connected()) {
            // If nobody owns the name, because no call was made or the window has gone, the reply
            // is an error and nothing is signalled.
            const QDBusReply<uint> pid = m_bus->interface()->servicePid(kName);
            // The test for a value above zero matters because kill() with process id 0 would
            // signal the test's own process group. Signal 0 in the wait sends nothing and only
            // asks whether the process exists, so the wait ends once it is gone, or after 30
            // seconds.
            if (pid.isValid() && pid.value() > 0 &&
                ::kill(static_cast<pid_t>(pid.value()), SIGTERM) == 0)
                test::waitUntil([&] { return ::kill(static_cast<pid_t>(pid.value()), 0) != 0; },
                                30000);
        }
        // Qt keeps a named connection open while a QDBusConnection object still refers to it, so
        // this handle is dropped before the name is disconnected.
        m_bus.reset();
        QDBusConnection::disconnectFromBus(m_name);
        m_daemon.terminate();
        m_daemon.waitForFinished(10000);
    }

    // connectToBus() returns an object even when connecting failed, so having one is not enough
    // and its state is asked too.
    bool connected() const { return m_bus && m_bus->isConnected(); }
    // For child processes that are to join the same bus, by an argument or by their environment.
    // It stays empty if the daemon did not start.
    const QString& address() const { return m_address; }
    // Dereferences m_bus without a check, so it may be called only after connected() was true.
    QDBusConnection& bus() { return *m_bus; }

private:
    QProcess m_daemon;
    QString m_address;
    // Qt looks connections up by name across the whole process, so two buses alive at once need
    // different names. The object's address provides that, and the destructor frees the name
    // before the address can be used again.
    QString m_name = QStringLiteral("caller-%1").arg(quintptr(this));
    std::unique_ptr<QDBusConnection> m_bus;
};

QDBusMessage callOf(const QString& method, const QList<QVariant>& arguments = {})
{
    // Only builds the message; the caller sends it. The C++ types of the arguments decide the
    // D-Bus signature: a QStringList, a QString and a qlonglong go out as "as", "s" and "x", so a
    // plain int for SendAt's time would not match.
    QDBusMessage call = QDBusMessage::createMethodCall(kName, kPath, kInterface, method);
    call.setArguments(arguments);
    return call;
}

// The interface's members in one comparable line each: "method Send as:in s:in as:out".
QSet<QString> membersOf(const QString& xml)
{
    // A set, so the order in which two descriptions list their members makes no difference, while
    // the order of arguments within a member does.
    QSet<QString> members;
    QXmlStreamReader reader(xml);
    bool inside = false;
    QString member;
    // Stores the member collected so far, if there is one. Arguments follow as elements of their
    // own, so a line is complete only when the next member or interface starts or the document
    // ends, and end() is called at each of these.
    const auto end = [&] {
        if (!member.isEmpty())
            members << member;
        member.clear();
    };
    // atEnd() also becomes true after a parse error, so malformed XML ends the loop with the
    // members found up to there.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("interface"))
            inside = false;
        if (!reader.isStartElement())
            continue;
        // A missing attribute gives an empty string, which the default for an argument's direction
        // below relies on.
        const auto attribute = [&](const char* name) {
            return reader.attributes().value(QLatin1String(name)).toString();
        };
        if (reader.name() == QLatin1String("interface")) {
            // Stores the last member of the previous interface before the flag changes for the new
            // one.
            end();
            inside = attribute("name") == kInterface;
            continue;
        }
        if (!inside)
            continue;
        if (reader.name() == QLatin1String("method") || reader.name() == QLatin1String("signal")) {
            end();
            member = reader.name().toString() + u' ' + attribute("name");
        } else if (reader.name() == QLatin1String("property")) {
            end();
            member = QStringLiteral("property ") + attribute("name") + u' ' + attribute("type") +
                     u' ' + attribute("access");
        } else if (reader.name() == QLatin1String("arg")) {
            const QString direction = attribute("direction");
            // D-Bus reads a method argument without a direction as "in", so both spellings give
            // the same line. Signals carry no direction here: StateChanged with four strings
            // becomes "signal StateChanged s s s s". Argument names are left out, so renaming one
            // does not change the result.
            member += u' ' + attribute("type") +
                      (member.startsWith(QLatin1String("signal"))
                           ? QString()
                           : u':' + (direction.isEmpty() ? QStringLiteral("in") : direction));
        }
    }
    end();
    return members;
}

// The interfaces an introspection names, the bus's own standard ones left out.
QSet<QString> ownInterfacesOf(const QString& xml)
{
    QSet<QString> names;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("interface")) {
            const QString name = reader.attributes().value(QLatin1String("name")).toString();
            // The final dot belongs to the test: org.freedesktop.DBus.Properties is dropped, while
            // an interface whose name merely starts with similar letters is kept.
            if (!name.startsWith(QLatin1String("org.freedesktop.DBus.")))
                names << name;
        }
    }
    return names;
}

} // namespace

// The simulator and the installed program are static and made once for the suite. The home folder
// is an ordinary member, and gtest builds a new fixture object for each test, so nothing left in
// it reaches the next one.
class BusServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_sim = std::make_unique<PortalSim>(QStringList{
            QStringLiteral("--account"), kEmail + u':' + kPassword + QStringLiteral(":2:express")});
        // The program installed as a user installs it: the activation file names the copy in
        // the prefix.
        ASSERT_TRUE(s_prefix.isValid());
        QProcess install;
        install.start(QStringLiteral("cmake"),
                      {QStringLiteral("--install"), QStringLiteral(QV_BUILD_DIR),
                       QStringLiteral("--prefix"), s_prefix.path()});
        // Also false when cmake could not be started at all; the exit code on the next line has a
        // meaning only once the process has finished.
        ASSERT_TRUE(install.waitForFinished(120000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    }
    // Ends the simulator with the suite rather than during static destruction. The prefix folder
    // is removed by QTemporaryDir's own destructor at exit.
    static void TearDownTestSuite() { s_sim.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_sim->isRunning());
        ASSERT_TRUE(s_sim->reset());
        ASSERT_TRUE(m_home.isValid());
        // No account remembered from an earlier test: each says whether it remembers one.
        QFile::remove(platform::settingsFilePath());
        QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
        settings.setValue(QLatin1String(platform::kPortalDomain.name),
                          QStringLiteral("portal.test"));
        // QSettings may hold changes back, so they are written out now for the window, another
        // process, to find. A write that failed shows only in status().
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
        QFile ini(platform::portalContractFilePath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The text reaches the disk when ini goes out of scope at the end of SetUp, before a test
        // can start the window.
        ini.write("[Portal]\nScheme = http\n");
    }

    static void rememberAccount()
    {
        // Has to run before the first call on the bus, since that call starts the window. An
        // ASSERT_ in a helper leaves only the helper: the failure is recorded, but the calling
        // test runs on.
        platform::CredentialStore store;
        ASSERT_TRUE(store.open());
        ASSERT_TRUE(store.storeUser(kEmail));
        ASSERT_TRUE(store.storePassword(kPassword));
    }

    std::unique_ptr<ActivatingBus> startBus(QList<QPair<QString, QString>> extra = {},
                                            bool anyUser = false)
    {
        // Starts the daemon only; the window waits for the first call. The fixture's pairs come
        // after the caller's and the later one wins, so a test can add XDG_RUNTIME_DIR but cannot
        // replace HOME or the proxies, which lead the window to the simulator. Chromium does not
        // run as root with its sandbox on, and one test needs root.
        return std::make_unique<ActivatingBus>(
            m_home.path(), s_prefix.path() + QStringLiteral("/share/dbus-1/services"),
            extra << QList<QPair<QString, QString>>{{QStringLiteral("HOME"), m_home.path()},
                                                    {QStringLiteral("http_proxy"),
                                                     s_sim->proxyUrl()},
                                                    {QStringLiteral("https_proxy"),
                                                     s_sim->proxyUrl()},
                                                    {QStringLiteral("QT_QPA_PLATFORM"),
                                                     QStringLiteral("offscreen")},
                                                    {QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"),
                                                     QStringLiteral("1")}},
            anyUser);
    }

    static int postsTo(const QString& number)
    {
        // The number is searched for as plain text in the body, so no test number may be part of
        // another one. A single post naming two numbers would count once for each.
        int posts = 0;
        for (const SimRequest& request : s_sim->requests()) {
            if (request.method == QLatin1String("POST") &&
                request.url.endsWith(QLatin1String("/sms/xsms.asp")) &&
                request.body.contains(number.toUtf8()))
                ++posts;
        }
        return posts;
    }

    // The inbox pages the portal served: the watch's looks, as nobody views a mailbox.
    static int inboxLooks()
    {
        // Counts requests the portal received, which shows that a look has begun but not that the
        // window has dealt with the page.
        int looks = 0;
        for (const SimRequest& request : s_sim->requests()) {
            if (request.method == QLatin1String("GET") &&
                request.url.contains(QLatin1String("/sms/inbox.asp")))
                ++looks;
        }
        return looks;
    }

    static inline std::unique_ptr<PortalSim> s_sim;
    static inline QTemporaryDir s_prefix;
    // A test's bus is a local variable and is destroyed before the fixture, so the window has been
    // told to end before its home folder is removed.
    QTemporaryDir m_home;
};

TEST_F(BusServiceTest, ACallStartsTheWindowWhichSendsQueuesAndTellsByTheStripsRoad)
{
    rememberAccount();
    auto bus = startBus();
    ASSERT_TRUE(bus->connected());
    QDBusConnection& caller = bus->bus();
    BusListener listener;
    // Subscribing before anybody owns the name works, as QtDBus follows the name to its later
    // owner. Signals sent right after the start are therefore not missed.
    ASSERT_TRUE(caller.connect(kName, kPath, kInterface, QStringLiteral("StateChanged"), &listener,
                               SLOT(onStateChanged(QString, QString, QString, QString))));
    // Shows that no window owns the name yet, so a reply to the next call can come only from one
    // the bus activated.
    ASSERT_FALSE(caller.interface()->isServiceRegistered(kName).value());

    // No window runs: the call starts one from the installed activation file.
    const QDBusMessage listed =
        caller.call(callOf(QStringLiteral("Waiting")), QDBus::Block, kCallWait);
    ASSERT_EQ(listed.type(), QDBusMessage::ReplyMessage) << listed.errorMessage().toStdString();

    // What the program exports is the interface kept in the repository.
    const QDBusMessage introspected = caller.call(QDBusMessage::createMethodCall(
        kName, kPath, QStringLiteral("org.freedesktop.DBus.Introspectable"),
        QStringLiteral("Introspect")));
    ASSERT_EQ(introspected.type(), QDBusMessage::ReplyMessage);
    QFile xml(QStringLiteral(QV_BUS_INTERFACE));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QSet<QString> kept = membersOf(QString::fromUtf8(xml.readAll()));
    const QString exported = introspected.arguments().value(0).toString();
    EXPECT_EQ(membersOf(exported), kept);
    // Nothing of the program's own beside it: no slot or signal of the object leaks out
    // under an interface Qt would make up.
    EXPECT_EQ(ownInterfacesOf(exported), QSet<QString>{kInterface}) << exported.toStdString();
    EXPECT_EQ(kept.size(), 9); // the file was read: five methods, two signals, two properties

    // A send: its id at once, then "sending" and its outcome, posted once.
    const QDBusMessage sent =
        caller.call(callOf(QStringLiteral("Send"),
                           {QStringList{QStringLiteral("5550100")}, QStringLiteral("hello desk")}),
                    QDBus::Block, kCallWait);
    ASSERT_EQ(sent.type(), QDBusMessage::ReplyMessage) << sent.errorMessage().toStdString();
    const QStringList ids = sent.arguments().value(0).toStringList();
    // One id for each number, and this call named a single one.
    ASSERT_EQ(ids.size(), 1);
    // Waits for the final state first. One sender's signals arrive in the order they were sent, so
    // once "ok" is here an earlier "sending" has been recorded too and needs no wait of its own.
    ASSERT_TRUE(
        test::waitUntil([&] { return listener.heard(ids[0], QStringLiteral("ok")); }, kCallWait));
    EXPECT_TRUE(listener.heard(ids[0], QStringLiteral("sending")));
    EXPECT_EQ(postsTo(QStringLiteral("5550100")), 1);

    // Refusals by the one check, under a name of ours, with nothing kept or posted.
    struct Refused {
        QStringList numbers;
        QString message;
    };
    // The cases are an empty message, an empty number, a number with an escape sequence, a good
    // number beside a bad one, and no number. The fourth shows that a call is refused as a whole:
    // 5550102 would pass alone, yet nothing is posted to it.
    for (const Refused& refused : {
             Refused{{QStringLiteral("5550101")}, QString()},
             Refused{{QString()}, QStringLiteral("to nobody")},
             Refused{{QStringLiteral("555\x1b[2J")}, QStringLiteral("escape")},
             Refused{{QStringLiteral("5550102"), QStringLiteral("no number")}, QStringLiteral("x")},
             Refused{{}, QStringLiteral("no numbers at all")},
         }) {
        const QDBusMessage answer =
            caller.call(callOf(QStringLiteral("Send"), {refused.numbers, refused.message}),
                        QDBus::Block, kCallWait);
        EXPECT_EQ(answer.type(), QDBusMessage::ErrorMessage) << refused.message.toStdString();
        EXPECT_EQ(answer.errorName(), QStringLiteral("net.dunmere.Quorvalis.Error.Refused"))
            << refused.message.toStdString();
        EXPECT_FALSE(answer.errorMessage().isEmpty());
    }
    EXPECT_EQ(postsTo(QStringLiteral("5550102")), 0);

    // For later: in the waiting list with its time, then cancelled; gone for good after.
    const qlonglong later = QDateTime::currentSecsSinceEpoch() + 3600;
    // The time is in seconds since the epoch, 3600 ahead, so the message does not come due by
    // itself while the test runs and only Cancel or SendNow can move it.
    const QDBusMessage queued =
        caller.call(callOf(QStringLiteral("SendAt"), {QStringList{QStringLiteral("5550103")},
                                                      QStringLiteral("in an hour"), later}),
                    QDBus::Block, kCallWait);
    ASSERT_EQ(queued.type(), QDBusMessage::ReplyMessage) << queued.errorMessage().toStdString();
    // value(0) on an empty list gives an empty string, so an error reply ends at the assertion
    // below instead of an index out of range.
    const QString laterId = queued.arguments().value(0).toStringList().value(0);
    ASSERT_FALSE(laterId.isEmpty());
    const QDBusMessage waiting = caller.call(callOf(QStringLiteral("Waiting")));
    // A list of maps arrives as a still packed QDBusArgument, which qdbus_cast unpacks. The size
    // of one also shows that the refused sends above left nothing waiting.
    const QList<QVariantMap> list = qdbus_cast<QList<QVariantMap>>(waiting.arguments().value(0));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].value(QStringLiteral("id")).toString(), laterId);
    EXPECT_EQ(list[0].value(QStringLiteral("number")).toString(), QStringLiteral("5550103"));
    EXPECT_EQ(list[0].value(QStringLiteral("due")).toLongLong(), later);
    EXPECT_EQ(list[0].value(QStringLiteral("state")).toString(), QStringLiteral("due"));
    EXPECT_EQ(caller.call(callOf(QStringLiteral("Cancel"), {laterId})).type(),
              QDBusMessage::ReplyMessage);
    // The reply to Cancel and the signal are separate messages, and the signal is seen only once
    // the event loop runs.
    EXPECT_TRUE(test::waitUntil(
        [&] { return listener.heard(laterId, QStringLiteral("cancelled")); }, kCallWait));
    for (const QString& method : {QStringLiteral("Cancel"), QStringLiteral("SendNow")}) {
        const QDBusMessage again = caller.call(callOf(method, {laterId}));
        EXPECT_EQ(again.errorName(), QStringLiteral("net.dunmere.Quorvalis.Error.UnknownId"))
            << method.toStdString();
    }
    EXPECT_EQ(postsTo(QStringLiteral("5550103")), 0);

    // For later, then at once.
    const QDBusMessage queuedAgain =
        caller.call(callOf(QStringLiteral("SendAt"), {QStringList{QStringLiteral("5550104")},
                                                      QStringLiteral("now after all"), later}));
    const QString nowId = queuedAgain.arguments().value(0).toStringList().value(0);
    ASSERT_FALSE(nowId.isEmpty()) << queuedAgain.errorMessage().toStdString();
    // The time set an hour ahead no longer counts after this, and the single post checked below
    // shows that the message went out once.
    EXPECT_EQ(caller.call(callOf(QStringLiteral("SendNow"), {nowId})).type(),
              QDBusMessage::ReplyMessage);
    ASSERT_TRUE(
        test::waitUntil([&] { return listener.heard(nowId, QStringLiteral("ok")); }, kCallWait));
    EXPECT_EQ(postsTo(QStringLiteral("5550104")), 1);

    // The properties follow the window.
    const auto property = [&](const QString& name) {
        // Get returns its value wrapped in a D-Bus variant, so it is unpacked twice: first to
        // QDBusVariant, then to the QVariant inside.
        const QDBusMessage answer =
            caller.call(QDBusMessage::createMethodCall(
                            kName, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                            QStringLiteral("Get"))
                        << kInterface << name);
        return qvariant_cast<QDBusVariant>(answer.arguments().value(0)).variant();
    };
    EXPECT_TRUE(test::waitUntil(
        [&] { return property(QStringLiteral("WaitingCount")).toInt() == 0; }, kCallWait));
    EXPECT_EQ(property(QStringLiteral("ConnectionState")).toString(), QStringLiteral("connected"));
}

TEST_F(BusServiceTest, AMessageArrivingIsToldOnceByTheWatch)
{
    rememberAccount();
    {
        // The watch on, looking every few seconds rather than every minute.
        QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
        // Written after SetUp made the settings file and before the bus exists, so the window
        // finds the values when it starts.
        settings.setValue(QLatin1String(platform::kInboxWatch.name), 1);
        settings.setValue(QLatin1String(platform::kInboxWatchSeconds.name), 3);
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
    }
    auto bus = startBus();
    ASSERT_TRUE(bus->connected());
    QDBusConnection& caller = bus->bus();
    BusListener listener;
    ASSERT_TRUE(caller.connect(kName, kPath, kInterface, QStringLiteral("StateChanged"), &listener,
                               SLOT(onStateChanged(QString, QString, QString, QString))));
    ASSERT_TRUE(caller.connect(kName, kPath, kInterface, QStringLiteral("MessageArrived"),
                               &listener, SLOT(onMessageArrived(QString, qlonglong, QString))));
    // Starts the window, and with it the log-in and the first look. Both signals are already
    // subscribed, so an arrival wrongly told at that first look would be recorded.
    ASSERT_EQ(caller.call(callOf(QStringLiteral("Waiting")), QDBus::Block, kCallWait).type(),
              QDBusMessage::ReplyMessage);

    // A send's outcome after a look has begun: the one sender made the look first, so the
    // look has ended.
    const auto lookEnded = [&](int looksBefore, const QString& number) {
        // The count has to rise above the one given, so passing the present count demands a look
        // that begins from now on. The limit is three times 120000 ms, six minutes.
        if (!test::waitUntil([&] { return inboxLooks() > looksBefore; }, 3 * kCallWait))
            return false;
        const QDBusMessage sent = caller.call(
            callOf(QStringLiteral("Send"), {QStringList{number}, QStringLiteral("between looks")}),
            QDBus::Block, kCallWait);
        const QString id = sent.arguments().value(0).toStringList().value(0);
        // A refused send has no id, and the helper then fails at once instead of waiting for a
        // signal that cannot come.
        return !id.isEmpty() &&
               test::waitUntil([&] { return listener.heard(id, QStringLiteral("ok")); }, kCallWait);
    };

    // The look at the log-in learns what the inbox holds and tells nothing of it.
    ASSERT_TRUE(lookEnded(0, QStringLiteral("5550110")));
    // The look ended before the send's "ok", and one sender's signals keep their order, so a
    // MessageArrived from that look would already be in the list.
    EXPECT_TRUE(listener.arrivals.empty());

    // The text is percent-encoded for the address and is expected back decoded, as "back at six".
    ASSERT_EQ(s_sim->control(QStringLiteral("/__sim/inbox?add=back%20at%20six")),
              QByteArray("ok\n"));
    ASSERT_TRUE(test::waitUntil([&] { return !listener.arrivals.empty(); }, 3 * kCallWait));
    // The next look finds it again and tells it no more.
    ASSERT_TRUE(lookEnded(inboxLooks(), QStringLiteral("5550111")));
    ASSERT_EQ(listener.arrivals.size(), 1u);
    EXPECT_FALSE(listener.arrivals[0].first.isEmpty());
    EXPECT_EQ(listener.arrivals[0].second, QStringLiteral("back at six"));
}

TEST_F(BusServiceTest, TheCommandLineOutOfReachOfTheWindowsSocketSendsByTheBus)
{
    rememberAccount();
    // The window's socket in a runtime folder the command line does not look in, as from a
    // sandbox that shares only the session bus.
    const QString windowRuntime = m_home.filePath(QStringLiteral("window-run"));
    const QString ownRuntime = m_home.filePath(QStringLiteral("own-run"));
    for (const QString& folder : {windowRuntime, ownRuntime}) {
        // A runtime folder has to be open to its owner only, while the mode mkpath() gives depends
        // on the umask, so the permissions are set explicitly.
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // Only the window gets this runtime folder. The command below is given the other one, which
    // leaves the bus address as the link between the two.
    auto bus = startBus({{QStringLiteral("XDG_RUNTIME_DIR"), windowRuntime}});
    ASSERT_TRUE(bus->connected());
    QDBusConnection& caller = bus->bus();
    ASSERT_EQ(caller.call(callOf(QStringLiteral("Waiting")), QDBus::Block, kCallWait).type(),
              QDBusMessage::ReplyMessage);
    // Asks again until the window reports itself connected, so that the command meets a window
    // that is ready to send.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const QDBusMessage answer =
                caller.call(QDBusMessage::createMethodCall(
                                kName, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                QStringLiteral("Get"))
                            << kInterface << QStringLiteral("ConnectionState"));
            return qvariant_cast<QDBusVariant>(answer.arguments().value(0)).variant() ==
                   QStringLiteral("connected");
        },
        kCallWait));

    // No way to the portal of its own: only the window can have sent them.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The window reaches the simulator through the proxy variables. Without them portal.test leads
    // nowhere, as .test names are reserved, so a post counted below cannot be the command's own.
    environment.remove(QStringLiteral("http_proxy"));
    environment.remove(QStringLiteral("https_proxy"));
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), ownRuntime);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->address());
    QProcess command;
    command.setProcessEnvironment(environment);
    command.start(s_prefix.filePath(QStringLiteral("bin/quorvalis")),
                  {QStringLiteral("send"), QStringLiteral("--to"), QStringLiteral("5550120"),
                   QStringLiteral("--to"), QStringLiteral("5550121"), QStringLiteral("--message"),
                   QStringLiteral("by the bus")});
    // Waits up to four minutes, since the command has two messages to see through; QProcess would
    // otherwise give up after 30 seconds.
    ASSERT_TRUE(command.waitForFinished(2 * kCallWait));
    const QString said = QString::fromUtf8(command.readAllStandardError());
    EXPECT_EQ(command.exitCode(), 0) << said.toStdString();
    // Each line gives the position, the total, the number and the outcome, and is read from
    // standard error.
    EXPECT_TRUE(said.contains(QStringLiteral("1/2 5550120 ok"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("2/2 5550121 ok"))) << said.toStdString();
    EXPECT_EQ(postsTo(QStringLiteral("5550120")), 1);
    EXPECT_EQ(postsTo(QStringLiteral("5550121")), 1);
}

TEST_F(BusServiceTest, WithoutARememberedAccountACallNobodyLogsInForFailsWithItsOwnError)
{
    // rememberAccount() is left out on purpose, and SetUp has removed the settings file of any
    // earlier test.
    auto bus = startBus();
    ASSERT_TRUE(bus->connected());
    // The window starts at its login dialog, and nobody is there.
    const QDBusMessage answer =
        bus->bus().call(callOf(QStringLiteral("Send"), {QStringList{QStringLiteral("5550105")},
                                                        QStringLiteral("nobody home")}),
                        QDBus::Block, kCallWait);
    // The exact name matters: a call that merely ran out of time would also be an error, but under
    // D-Bus's own NoReply name.
    EXPECT_EQ(answer.errorName(), QStringLiteral("net.dunmere.Quorvalis.Error.NotLoggedIn"))
        << answer.errorMessage().toStdString();
    EXPECT_EQ(postsTo(QStringLiteral("5550105")), 0);
}

TEST_F(BusServiceTest, AnotherUsersCallerIsRefusedWhereTheBusLetsItIn)
{
    // The throwaway account the window tests run the program as; switching to it needs root.
    const passwd* other = ::getpwnam("qv-sandbox");
    // getpwnam() returns null when the account does not exist, and the test is then skipped rather
    // than failed.
    if (::getuid() != 0 || !other)
        GTEST_SKIP() << "needs root and the qv-sandbox account";
    rememberAccount();
    // The bus has to admit every user here. Otherwise the daemon would turn the stranger away
    // itself and the service's own check would not be reached.
    auto bus = startBus({}, true);
    ASSERT_TRUE(bus->connected());
    // The owner's call succeeds first, so the refusals that follow are due to who is calling and
    // not to a window that failed to start.
    ASSERT_EQ(bus->bus().call(callOf(QStringLiteral("Waiting")), QDBus::Block, kCallWait).type(),
              QDBusMessage::ReplyMessage);
    for (const QString& method : {QStringLiteral("Waiting"), QStringLiteral("Send")}) {
        // setpriv takes on the other account's user, group and supplementary groups and then
        // becomes dbus-send, so the bus sees that user as the caller. The last argument joins
        // interface and method, as in "net.dunmere.Quorvalis.Waiting".
        QStringList arguments{QStringLiteral("--reuid=%1").arg(other->pw_uid),
                              QStringLiteral("--regid=%1").arg(other->pw_gid),
                              QStringLiteral("--init-groups"),
                              QStringLiteral("dbus-send"),
                              QStringLiteral("--bus=") + bus->address(),
                              QStringLiteral("--print-reply"),
                              QStringLiteral("--dest=") + kName,
                              kPath,
                              kInterface + u'.' + method};
        // dbus-send takes typed arguments; these two form the same signature, a string array and a
        // string, that callOf() gives Send.
        if (method == QLatin1String("Send"))
            arguments << QStringLiteral("array:string:5550130")
                      << QStringLiteral("string:from a stranger");
        QProcess call;
        call.start(QStringLiteral("setpriv"), arguments);
        ASSERT_TRUE(call.waitForFinished(kCallWait));
        const QString said = QString::fromUtf8(call.readAllStandardError());
        // A failing exit code could also come from setpriv itself, so the error name in the output
        // is checked as well.
        EXPECT_NE(call.exitCode(), 0) << method.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("net.dunmere.Quorvalis.Error.NotYourSession")))
            << method.toStdString() << ": " << said.toStdString();
    }
    EXPECT_EQ(postsTo(QStringLiteral("5550130")), 0);
}

TEST_F(BusServiceTest, ACallerOnAnotherBusReachesNothing)
{
    rememberAccount();
    auto bus = startBus();
    ASSERT_TRUE(bus->connected());
    // The window is running before the other bus is asked, so the failure there cannot come from
    // its not having been started.
    ASSERT_EQ(bus->bus().call(callOf(QStringLiteral("Waiting")), QDBus::Block, kCallWait).type(),
              QDBusMessage::ReplyMessage);
    // The window is on the session bus it was started on, and on no other.
    QTemporaryDir otherFolder;
    // The service folder is an empty one, so this bus has no activation file to start the program
    // from. Its destructor finds no owner for the name and leaves the first bus's window alone.
    ActivatingBus other(otherFolder.path(), otherFolder.path(), {});
    ASSERT_TRUE(other.connected());
    const QDBusMessage answer = other.bus().call(callOf(QStringLiteral("Waiting")));
    // This is the daemon's own answer when a name has no owner and no activation file provides it.
    EXPECT_EQ(answer.errorName(), QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"));
}

#include "bus_service_e2e_test.moc"
