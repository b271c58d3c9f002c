// SPDX-License-Identifier: GPL-3.0-or-later
// Text from outside shows as it came wherever the program shows it: a stranger's markup in
// a message box, a status panel or a tool tip makes no link, picture or formatting.

#include "shell_support.h"
#include "strip_controls.h"
#include "strip_home_test.h"

#include "app/dialogs/login_dialog.h"
#include "app/dialogs/waiting_list.h"
#include "app/main_strip.h"
#include "app/number_hint.h"
#include "platform/settings.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"
#include "portal/portal_contract.h"
#include "records/waiting_list_file.h"
#include "support/stranger_text.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using app::LoginDialog;

// What one place showed of a text: the format it was given in, and the text.
struct Place {
    Qt::TextFormat format;
    QString text;
};

void expectShownAsItCame(const char* where, const QString& given, const Place& place)
{
    const test::Shown shown = test::shownAs(place.format, place.text);
    EXPECT_FALSE(shown.marked) << where << ": " << given.toStdString();
    EXPECT_TRUE(shown.text.contains(given))
        << where << ": " << given.toStdString() << " shown as " << shown.text.toStdString();
}

// The real modal box, as the user sees it: what it holds, then OK.
Place boxShowing(const std::function<void()>& show)
{
    Place seen{Qt::RichText, {}};
    whenModalOpens<QMessageBox>([&seen](QMessageBox& box) {
        seen = {box.textFormat(), box.text()};
        box.accept();
    });
    show();
    return seen;
}

TEST(PlainText, MessageBoxesShowTheirTextAsItCame)
{
    for (const QString& given : test::strangerMarkup()) {
        expectShownAsItCame("message box", given,
                            boxShowing([&] { platform::showMessage(given); }));
        expectShownAsItCame("error report", given,
                            boxShowing([&] { platform::showErrorReport(given); }));
    }
}

TEST(PlainText, ToolTipsShowTheirTextAsItCame)
{
    for (const QString& given : test::strangerMarkup())
        expectShownAsItCame("tool tip", given, {Qt::AutoText, platform::plainToolTip(given)});
    // A text Qt would never take for markup is left as it is.
    EXPECT_EQ(platform::plainToolTip(QStringLiteral("Sent as +4915 1 < 2")),
              QStringLiteral("Sent as +4915 1 < 2"));
    // Lines and runs of blanks stay.
    EXPECT_EQ(
        test::shownAs(Qt::AutoText, platform::plainToolTip(QStringLiteral("<b>a\nb  c"))).text,
        QStringLiteral("<b>a\nb  c"));
}

class PlainTextStripTest : public StripHomeTest {
protected:
    std::unique_ptr<TestStrip> start()
    {
        whenModalOpens<LoginDialog>([](LoginDialog& login) {
            login.emailEdit()->setText(QStringLiteral("a@b"));
            login.passwordEdit()->setText(QStringLiteral("pw"));
            QTest::mouseClick(login.okButton(), Qt::LeftButton);
        });
        return std::make_unique<TestStrip>(browser);
    }

    Recorder recorder;
    RecordingBrowser browser;
};

// The portal's reason for a refusal in the instruction panel and its tool tip.
TEST_F(PlainTextStripTest, ThePortalsWordsShowAsTheyCame)
{
    // A history to record each refusal in: the refused message is then done with.
    QFile history(QStringLiteral("rec.dat"));
    ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    history.close();
    int round = 0;
    for (const QString& given : test::strangerMarkup()) {
        // A waiting list of its own each time: no message of the round before goes first.
        qputenv("XDG_DATA_HOME", (home() + QStringLiteral("/data-%1").arg(++round)).toLocal8Bit());
        auto strip = start();
        browser.complete(QStringLiteral("go ahead"), QStringLiteral("https://www3.") +
                                                         platform::portalDomain() +
                                                         QStringLiteral("/sms/xsms.asp"));
        QLabel* instruction = control<QLabel>(*strip, "instructionText");
        control<QLineEdit>(*strip, "numberEdit")->setText(QStringLiteral("9991234"));
        control<QComboBox>(*strip, "messageField")->setEditText(QStringLiteral("see you"));
        QTest::mouseClick(control<QToolButton>(*strip, "sendButton"), Qt::LeftButton);
        browser.complete(QStringLiteral("SMS Portal\r\nYour message was not sent."), QString(),
                         given);
        // The reply's reading joins a paragraph's lines and blanks, as a page shows them.
        const QString reason = given.simplified();
        expectShownAsItCame("instruction", reason,
                            {instruction->textFormat(), instruction->text()});
        expectShownAsItCame("instruction's tip", reason, {Qt::AutoText, instruction->toolTip()});
        EXPECT_EQ(control<QLabel>(*strip, "statusText")->textFormat(), Qt::PlainText);
    }
}

// A typed or pasted number in the number box's tool tip (where portal.ini asks for a form
// of number, the box says what it makes of one).
TEST(PlainText, ATypedNumberShowsAsItCame)
{
    portal::PortalContract contract;
    contract.numberFormat = portal::NumberFormat::International;
    QLineEdit box;
    new app::NumberHint(box, contract, QString());
    for (const QString& given : test::strangerMarkup()) {
        const QString typed = QString(given).remove(QLatin1Char('\n'));
        box.clear();
        QTest::keyClicks(&box, typed);
        ASSERT_FALSE(box.toolTip().isEmpty()) << typed.toStdString();
        expectShownAsItCame("number's tip", typed, {Qt::AutoText, box.toolTip()});
    }
}

// A message's whole text in the waiting list's tool tip: whatever wrote the list.
TEST_F(PlainTextStripTest, AWaitingMessageShowsAsItCame)
{
    const QStringList markup = test::strangerMarkup();
    {
        records::WaitingListFile file;
        for (const QString& given : markup) {
            records::WaitingMessage item;
            item.number = QStringLiteral("5551234");
            item.message = given;
            item.due = QDateTime::currentDateTime().addDays(1);
            ASSERT_FALSE(file.put(item));
        }
    }
    auto strip = start();
    control<QAction>(*strip, "waitingListAction")->trigger();
    const QTreeWidget* list = control<app::WaitingList>(*strip, "waitingList")->list();
    ASSERT_EQ(list->topLevelItemCount(), markup.size());
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QString tip = list->topLevelItem(i)->toolTip(2);
        const QString given = markup.value(markup.indexOf(test::shownAs(Qt::AutoText, tip).text));
        ASSERT_FALSE(given.isEmpty()) << tip.toStdString();
        expectShownAsItCame("waiting list's tip", given, {Qt::AutoText, tip});
    }
}

} // namespace
