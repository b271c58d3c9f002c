// SPDX-License-Identifier: GPL-3.0-or-later
// The Conversations window on 100 000 history records (to 2 000 numbers, in two written
// forms), 10 000 kept messages, 500 contacts and 20 waiting messages: its model built from
// the files, and the window made, shown and painted with the newest person chosen; beside
// the floor, a plain read and decoding of the same files (every record streamed, every kept
// message parsed) without building anything of them.

#include "no_browser.h"

#include "app/conversations/conversations_window.h"
#include "core/conversations.h"
#include "core/session.h"
#include "exchange/record_stream.h"
#include "platform/ui/message_box.h"
#include "portal/portal_contract.h"
#include "records/history_record.h"
#include "records/kept_messages_file.h"
#include "records/waiting_list_file.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kRecords = 100000;
constexpr int kKept = 10000;
constexpr int kPeople = 2000;
constexpr int kContacts = 500;
constexpr int kWaiting = 20;

QByteArray field(const QByteArray& latin1, int capacity)
{
    return char(latin1.size()) + latin1 + QByteArray(capacity - latin1.size(), '\0');
}

// Person i written as the user types it ("0151 2000042") and as the portal gives it.
QByteArray localForm(int i)
{
    return QByteArrayLiteral("0151 2") + QByteArray::number(i).rightJustified(6, '0');
}
QString portalForm(int i)
{
    return QStringLiteral("+491512") + QString::number(i).rightJustified(6, QLatin1Char('0'));
}

// The files in a private working folder and data folder; the working folder is left at
// the end.
class BenchFiles {
public:
    BenchFiles()
    {
        if (!m_dir.isValid() || !QDir::setCurrent(m_dir.path()))
            std::abort();
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
        const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));

        QFile history(QStringLiteral("rec.dat"));
        if (!history.open(QIODevice::WriteOnly))
            std::abort();
        QByteArray block;
        for (int i = 0; i < kRecords; ++i) {
            const QDateTime at = start.addSecs(qint64(i) * 60);
            block += field(at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1(), 20) +
                     field(localForm(i % kPeople), 20) +
                     field("Dinner at eight? Bring the wine and the cake. " + QByteArray::number(i),
                           100) +
                     field(i % 17 == 0 ? "failed" : "ok", 6);
        }
        history.write(block);

        QFile contacts(QStringLiteral("ctinfo.dat"));
        if (!contacts.open(QIODevice::WriteOnly))
            std::abort();
        for (int i = 0; i < kContacts; ++i)
            contacts.write(field("Friend " + QByteArray::number(i), 20) +
                           field(localForm(i).replace(' ', ""), 20));

        QList<records::KeptMessage> kept;
        for (int i = 0; i < kKept; ++i) {
            const QDateTime at = start.addSecs(qint64(i) * 600 + 30).toUTC();
            kept << records::KeptMessage{portalForm(i % kPeople),
                                         at,
                                         {},
                                         QStringLiteral("Yes, see you there. ") +
                                             QString::number(i),
                                         at};
        }
        if (records::KeptMessagesFile().append(kept))
            std::abort();

        records::WaitingListFile waiting;
        for (int i = 0; i < kWaiting; ++i) {
            records::WaitingMessage message;
            message.number = QString::fromLatin1(localForm(i));
            message.message = QStringLiteral("Later: ") + QString::number(i);
            message.due = QDateTime::currentDateTimeUtc().addDays(1).addSecs(i);
            if (waiting.put(message))
                std::abort();
        }
    }
    ~BenchFiles() { QDir::setCurrent(QDir::rootPath()); }
    BenchFiles(const BenchFiles&) = delete;
    BenchFiles& operator=(const BenchFiles&) = delete;

private:
    QTemporaryDir m_dir;
};

portal::PortalContract germanPortal()
{
    portal::PortalContract contract;
    contract.region = QStringLiteral("DE");
    return contract;
}

// The floor: every record of rec.dat and ctinfo.dat streamed, every kept message parsed,
// the waiting list read; nothing built of them.
void BM_PlainReadOfTheFiles(benchmark::State& state)
{
    for (auto _ : state) {
        qint64 seen = 0;
        (void)exchange::streamContactRecords(
            [&](const records::ContactRecord& record) { seen += record.Phone.size(); });
        (void)exchange::streamHistoryRecords(
            [&](const records::HistoryRecord& record) { seen += record.Content.size(); });
        QList<records::KeptMessage> kept;
        (void)records::KeptMessagesFile().read(kept);
        records::WaitingListFile waiting;
        (void)waiting.refresh();
        seen += kept.size() + qint64(waiting.items().size());
        benchmark::DoNotOptimize(seen);
    }
}
BENCHMARK(BM_PlainReadOfTheFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window's model: the book read from the files and its people listed newest first.
void BM_ConversationsModel(benchmark::State& state)
{
    const portal::PortalContract contract = germanPortal();
    for (auto _ : state) {
        core::ConversationProblems problems;
        const core::ConversationBook book = core::loadConversations(contract, problems);
        const QList<core::Conversation> people = book.conversations();
        if (!problems.problems.isEmpty() || people.size() != kPeople)
            std::abort();
        benchmark::DoNotOptimize(people.size());
    }
}
BENCHMARK(BM_ConversationsModel)->Unit(benchmark::kMillisecond)->UseRealTime();

// The menu choice to the window painted with the newest person's thread shown.
void BM_ConversationsWindowOpen(benchmark::State& state)
{
    NoBrowser browser;
    core::Session session(browser);
    const portal::PortalContract contract = germanPortal();
    for (auto _ : state) {
        app::ConversationsWindow window(session.waitingList(), contract);
        window.people()->setCurrentRow(0);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window) || window.thread()->count() == 0)
            std::abort();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ConversationsWindowOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// A search typed into the box: every person's texts looked through again.
void BM_ConversationsSearch(benchmark::State& state)
{
    NoBrowser browser;
    core::Session session(browser);
    const portal::PortalContract contract = germanPortal();
    app::ConversationsWindow window(session.waitingList(), contract);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::abort();
    int round = 0;
    for (auto _ : state) {
        window.searchEdit()->setText(round++ % 2 == 0 ? QStringLiteral("cake. 99999")
                                                      : QStringLiteral("Friend 1"));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ConversationsSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // A message box would wait for a click that never comes.
    platform::setMessageHook([](platform::MessageKind, const QString& text) {
        std::fprintf(stderr, "conversations bench: a message box came up: %s\n", qPrintable(text));
        std::abort();
    });
    const BenchFiles made;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
