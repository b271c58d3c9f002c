// SPDX-License-Identifier: GPL-3.0-or-later
// The Conversations window on real files (rec.dat, the contact book, the waiting list, the
// kept messages) beside a connected strip: the search, a person chosen, a reply that takes
// the one road to the portal, and its outcome in the thread.

#include "connected_strip_test.h"

#include "app/conversations/conversations_window.h"
#include "app/desktop_notices.h"
#include "app/main_strip.h"
#include "core/session.h"
#include "records/kept_messages_file.h"
#include "records/waiting_list_file.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace {

QByteArray field(const QByteArray& latin1, int capacity)
{
    return char(latin1.size()) + latin1 + QByteArray(capacity - latin1.size(), '\0');
}

QByteArray record(const QByteArray& time, const QByteArray& number, const QByteArray& text,
                  const QByteArray& status)
{
    return field(time, 20) + field(number, 20) + field(text, 100) + field(status, 6);
}

QDateTime at(int hour, int minute)
{
    return QDateTime(QDate(2024, 5, 1), QTime(hour, minute));
}

QStringList rowsOf(const QListWidget& list)
{
    QStringList rows;
    for (int i = 0; i < list.count(); ++i)
        rows << list.item(i)->text();
    return rows;
}

// Ann (in the contact book, written "0151 2345678" in the history and "+491512345678" by
// the portal), Bob (one failed send), a message from a sender's name, one waiting for Ann.
class ConversationsWindowTest : public ConnectedStripTest {
protected:
    void SetUp() override
    {
        ConnectedStripTest::SetUp();
        write("rec.dat", record("2024-05-01 09:00:00", "0151 2345678", "hello Ann", "ok") +
                             record("2024-05-01 09:05:00", "030 123456", "to Bob", "failed"));
        write("ctinfo.dat", field("Ann", 20) + field("01512345678", 20));
        writeContract("[Portal]\nRegion = DE\n");
        ASSERT_FALSE(records::KeptMessagesFile().append(
            {records::KeptMessage{QStringLiteral("+491512345678"),
                                  at(9, 2).toUTC(),
                                  {},
                                  QStringLiteral("hi back"),
                                  at(9, 2).toUTC()},
             records::KeptMessage{QStringLiteral("ParcelCo"),
                                  at(8, 0).toUTC(),
                                  {},
                                  QStringLiteral("Your parcel is here"),
                                  at(8, 0).toUTC()}}));
        records::WaitingListFile waiting;
        records::WaitingMessage later;
        later.number = QStringLiteral("+49 151 2345678");
        later.message = QStringLiteral("see you");
        later.due = QDateTime::currentDateTime().addDays(1).toUTC();
        ASSERT_FALSE(waiting.put(later));
    }

    void write(const char* name, const QByteArray& bytes) const
    {
        QFile file(QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // The strip, connected, and its Conversations window opened from the popup menu.
    app::ConversationsWindow& open()
    {
        strip = startConnected();
        strip->show();
        control<QAction>(*strip, "conversationsAction")->trigger();
        auto* window = control<app::ConversationsWindow>(*strip, "conversationsWindow");
        EXPECT_TRUE(window->isVisible());
        return *window;
    }

    static void choose(app::ConversationsWindow& window, const QString& title)
    {
        QListWidget& people = *window.people();
        for (int i = 0; i < people.count(); ++i) {
            if (people.item(i)->text().section(QLatin1Char('\n'), 0, 0) == title) {
                people.setCurrentRow(i);
                return;
            }
        }
        ADD_FAILURE() << "no row for " << title.toStdString();
    }

    static QStringList titles(const app::ConversationsWindow& window)
    {
        QStringList titles;
        for (const QString& row : rowsOf(*window.people()))
            titles << row.section(QLatin1Char('\n'), 0, 0);
        return titles;
    }

    // The messages posted to the portal's send form, by number.
    QList<QPair<QString, QString>> posts() const
    {
        QList<QPair<QString, QString>> sent;
        for (const auto& request : browser.requests) {
            if (!request.post || !request.body.contains("smsMessage="))
                continue;
            const QUrlQuery form(QString::fromLatin1(request.body));
            sent.append({form.queryItemValue(QStringLiteral("smsToNumbers"), QUrl::FullyDecoded),
                         form.queryItemValue(QStringLiteral("smsMessage"), QUrl::FullyDecoded)
                             .replace(QLatin1Char('+'), QLatin1Char(' '))});
        }
        return sent;
    }

    std::unique_ptr<TestStrip> strip;
};

TEST_F(ConversationsWindowTest, OneRowPerPersonNewestFirstAndTheSearchFindsNamesNumbersTexts)
{
    app::ConversationsWindow& window = open();
    // Ann's last item is the message waiting for tomorrow; two forms of her number are one.
    EXPECT_EQ(titles(window), (QStringList{QStringLiteral("Ann"), QStringLiteral("030 123456"),
                                           QStringLiteral("ParcelCo")}));
    EXPECT_TRUE(window.people()->item(0)->text().contains(QStringLiteral("see you")));

    struct Row {
        const char* words;
        QStringList found;
    };
    const Row rows[] = {
        {"ann", {QStringLiteral("Ann")}},           // a name, any letter case
        {"030 12", {QStringLiteral("030 123456")}}, // a number as written
        {"+4915123", {QStringLiteral("Ann")}},      // a number in another form
        {"HI BACK", {QStringLiteral("Ann")}},       // a message that came
        {"to bob", {QStringLiteral("030 123456")}}, // a message sent
        {"parcel", {QStringLiteral("ParcelCo")}},   // a sender's name
        {"nobody said this", {}},
        {"", {QStringLiteral("Ann"), QStringLiteral("030 123456"), QStringLiteral("ParcelCo")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.words);
        window.searchEdit()->setText(QString::fromUtf8(row.words));
        EXPECT_EQ(titles(window), row.found);
    }
}

TEST_F(ConversationsWindowTest, ThePersonChosenShowsWhatWentAndCameInTimeOrder)
{
    app::ConversationsWindow& window = open();
    choose(window, QStringLiteral("Ann"));
    const QStringList thread = rowsOf(*window.thread());
    ASSERT_EQ(thread.size(), 3);
    EXPECT_TRUE(thread[0].startsWith(QStringLiteral("Sent "))) << thread[0].toStdString();
    EXPECT_TRUE(thread[0].endsWith(QStringLiteral(": hello Ann")));
    EXPECT_TRUE(thread[1].startsWith(QStringLiteral("Received "))) << thread[1].toStdString();
    EXPECT_TRUE(thread[1].endsWith(QStringLiteral(": hi back")));
    EXPECT_TRUE(thread[2].startsWith(QStringLiteral("Waiting "))) << thread[2].toStdString();
    EXPECT_TRUE(thread[2].endsWith(QStringLiteral(": see you")));

    choose(window, QStringLiteral("030 123456"));
    EXPECT_EQ(rowsOf(*window.thread()).size(), 1);
    EXPECT_TRUE(rowsOf(*window.thread()).value(0).startsWith(QStringLiteral("Not sent ")));

    // The choice stays through a search that still finds the person.
    window.searchEdit()->setText(QStringLiteral("bob"));
    EXPECT_EQ(window.people()->currentRow(), 0);
    EXPECT_EQ(rowsOf(*window.thread()).size(), 1);
}

TEST_F(ConversationsWindowTest, AReplyGoesByTheRoadAndItsOutcomeShowsInTheThread)
{
    app::ConversationsWindow& window = open();
    choose(window, QStringLiteral("030 123456"));
    window.replyField()->setEditText(QStringLiteral("on my way"));
    QTest::mouseClick(window.sendButton(), Qt::LeftButton);

    // Kept in the waiting list first, then posted to the portal.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !posts().isEmpty(); }, 5000));
    const auto posted = posts().constLast();
    EXPECT_EQ(posted.second, QStringLiteral("on my way"));
    EXPECT_TRUE(window.replyField()->currentText().isEmpty());

    browser.complete(QStringLiteral("Message sent to +") + posted.first,
                     QStringLiteral("https://www2.") + platform::portalDomain() +
                         QStringLiteral("/sms/xsms.asp"));
    const auto lastRow = [&] {
        return window.thread()->count() == 0
                   ? QString()
                   : window.thread()->item(window.thread()->count() - 1)->text();
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return lastRow().startsWith(QStringLiteral("Sent ")) &&
                   lastRow().endsWith(QStringLiteral(": on my way"));
        },
        5000))
        << lastRow().toStdString();
    // Bob is still the one chosen, under Ann with her message for tomorrow.
    EXPECT_EQ(titles(window).value(1), QStringLiteral("030 123456"));
    EXPECT_EQ(window.people()->currentRow(), 1);
    EXPECT_EQ(strip->session.waitingList().count(), 1); // Ann's, for tomorrow
}

TEST_F(ConversationsWindowTest, ARefusedReplyIsSaidAndStaysInTheField)
{
    app::ConversationsWindow& window = open();
    choose(window, QStringLiteral("030 123456"));
    const qsizetype before = posts().size();
    // No contact names this number: {name} cannot be filled in.
    window.replyField()->setEditText(QStringLiteral("Hi {name}"));
    QTest::mouseClick(window.sendButton(), Qt::LeftButton);
    EXPECT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(window.replyField()->currentText(), QStringLiteral("Hi {name}"));
    EXPECT_EQ(posts().size(), before);
    EXPECT_EQ(strip->session.waitingList().count(), 1);
}

TEST_F(ConversationsWindowTest, ANoticesReplyOpensThePersonWithTheReplyFieldReady)
{
    strip = startConnected();
    strip->show();
    // A sender's number in the portal's form: the person Ann, her thread shown.
    emit control<app::DesktopNotices>(*strip, "desktopNotices")
        ->replyRequested(QStringLiteral("+491512345678"));
    auto* window = control<app::ConversationsWindow>(*strip, "conversationsWindow");
    ASSERT_TRUE(window->isVisible());
    ASSERT_GE(window->people()->currentRow(), 0);
    EXPECT_EQ(window->people()->currentItem()->text().section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("Ann"));
    EXPECT_EQ(window->thread()->count(), 3);
    EXPECT_TRUE(window->replyField()->isEnabled());

    // A number nothing was said with yet: an empty thread, the reply goes to it.
    emit control<app::DesktopNotices>(*strip, "desktopNotices")
        ->replyRequested(QStringLiteral("0170 9999999"));
    EXPECT_EQ(window->people()->currentRow(), -1);
    EXPECT_EQ(window->thread()->count(), 0);
    EXPECT_TRUE(window->replyField()->isEnabled());
    window->replyField()->setEditText(QStringLiteral("who is this?"));
    QTest::mouseClick(window->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !posts().isEmpty(); }, 5000));
    EXPECT_EQ(posts().constLast().second, QStringLiteral("who is this?"));
}

TEST_F(ConversationsWindowTest, EveryControlIsReachedByTabAndNamed)
{
    app::ConversationsWindow& window = open();
    choose(window, QStringLiteral("Ann"));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.searchEdit()->setFocus(Qt::TabFocusReason);
    const QList<QWidget*> order{window.searchEdit(), window.people(), window.thread(),
                                window.replyField(), window.sendButton()};
    for (QWidget* expected : order) {
        SCOPED_TRACE(expected->objectName().toStdString());
        ASSERT_EQ(QApplication::focusWidget(), expected)
            << QApplication::focusWidget()->metaObject()->className() << " "
            << QApplication::focusWidget()->objectName().toStdString();
        EXPECT_FALSE(expected->accessibleName().isEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Enter in the search box takes the user to the rows it found.
    window.searchEdit()->setFocus(Qt::TabFocusReason);
    window.searchEdit()->setText(QStringLiteral("bob"));
    QTest::keyClick(window.searchEdit(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window.people());
    EXPECT_EQ(window.people()->currentRow(), 0);
}

// A user who has sent nothing and kept nothing yet: no files at all. The window opens
// empty, with no error box, and the first reply can go once a number is given.
using ConversationsWindowWithoutFilesTest = ConnectedStripTest;

TEST_F(ConversationsWindowWithoutFilesTest, OpensEmptyAndSaysNothing)
{
    auto strip = startConnected();
    strip->show();
    control<QAction>(*strip, "conversationsAction")->trigger();
    auto* window = control<app::ConversationsWindow>(*strip, "conversationsWindow");
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->people()->count(), 0);
    EXPECT_FALSE(window->sendButton()->isEnabled());
    EXPECT_EQ(recorder.messages, QStringList());
}

} // namespace
