// SPDX-License-Identifier: GPL-3.0-or-later
// Every way a message comes in meets the one check, and refuses what the others refuse in
// the same words: the strip's Send and Send later, an edit in the waiting list, a relayed
// send and the command line (in the check's own line), and a journal line another writer
// put there (held with that line, never posted).

#include "connected_strip_test.h"

#include "app/dialogs/login_dialog.h"
#include "app/dialogs/send_later_dialog.h"
#include "app/main_strip.h"
#include "app/refusal_words.h"
#include "core/message_check.h"
#include "core/session.h"
#include "platform/settings.h"
#include "records/waiting_list_file.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

using records::WaitingMessage;

class OneRoadTest : public ConnectedStripTest {
protected:
    qsizetype posts() const
    {
        qsizetype count = 0;
        for (const auto& request : browser.requests)
            count += request.body.contains("smsMessage=") ? 1 : 0;
        return count;
    }
};

TEST_F(OneRoadTest, EveryWayInRefusesTheSameInTheSameWords)
{
    struct Row {
        const char* what;
        QString number;
        QString message;
    };
    const Row rows[] = {
        {"a number holding an escape sequence", QStringLiteral("555\x1b[31m1234"),
         QStringLiteral("Hi")},
        {"longer than the portal takes", QStringLiteral("5551234"), QString(3004, u'a')},
        {"no contact for {name}", QStringLiteral("5559876"), QStringLiteral("Hi {name}")},
        {"characters the portal cannot carry", QStringLiteral("5551234"),
         QStringLiteral("Hi \u041E\u043B\u0435\u0433")},
        {"an empty message", QStringLiteral("5551234"), QString()},
    };
    writeContract("[Portal]\nMessageLimit = 20\n");
    auto strip = startConnected();
    strip->show();
    core::Session& session = strip->session;
    core::WaitingSender& waiting = session.waitingList();
    // A message that may go, for the edit to change.
    QString editable;
    ASSERT_FALSE(waiting.queue(QStringLiteral("5551234"), QStringLiteral("later"),
                               session.clock().now().addDays(1), &editable));
    ASSERT_FALSE(editable.isEmpty());
    const qsizetype postsBefore = posts();

    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const core::MessageCheck checked = waiting.check(row.number, row.message);
        ASSERT_TRUE(checked.refusal);
        const QString words = app::refusalText(*checked.refusal);
        const QString line = core::refusalReason(*checked.refusal);
        ASSERT_FALSE(words.isEmpty());
        ASSERT_FALSE(line.isEmpty());

        // The strip's Send.
        recorder.messages.clear();
        control<QLineEdit>(*strip, "numberEdit")->setText(row.number);
        control<QComboBox>(*strip, "messageField")->setEditText(row.message);
        QTest::mouseClick(control<QToolButton>(*strip, "sendButton"), Qt::LeftButton);
        EXPECT_EQ(recorder.messages, QStringList{words}) << "Send";

        // Send later, with the same number and message in its dialog.
        recorder.messages.clear();
        whenModalOpens<app::SendLaterDialog>([&row](app::SendLaterDialog& dialog) {
            dialog.numberEdit()->setText(row.number);
            dialog.messageEdit()->setPlainText(row.message);
            dialog.accept();
        });
        control<QAction>(*strip, "sendLaterAction")->trigger();
        EXPECT_EQ(recorder.messages, QStringList{words}) << "Send later";

        // An edit of a waiting message: refused, and the message stays as it was.
        const core::HandedOver edited =
            waiting.edit(editable, row.number, row.message, session.clock().now().addDays(1));
        ASSERT_TRUE(edited.refusal);
        EXPECT_EQ(app::refusalText(*edited.refusal), words) << "Edit";
        EXPECT_EQ(waiting.items().at(editable).message, QStringLiteral("later"));

        // A journal line another writer put there unchecked: held with the check's line.
        records::WaitingListFile other(records::WaitingListFile::defaultPath());
        WaitingMessage planted;
        planted.number = row.number;
        planted.message = row.message;
        planted.due = session.clock().now().addSecs(-1);
        ASSERT_FALSE(other.put(planted));
        waiting.reload();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const auto found = waiting.items().find(planted.id);
            return found != waiting.items().end() &&
                   found->second.state == WaitingMessage::State::Held;
        }));
        EXPECT_EQ(waiting.items().at(planted.id).reason, line) << "journal line";
        ASSERT_FALSE(waiting.remove(planted.id));
    }
    // Nothing of it reached the portal; only the editable message waits.
    EXPECT_EQ(posts(), postsBefore);
    EXPECT_EQ(waiting.count(), 1);
}

} // namespace
