// SPDX-License-Identifier: GPL-3.0-or-later
#include "connected_strip_test.h"

#include "app/dialogs/login_dialog.h"
#include "app/main_strip.h"
#include "app/message_cost_label.h"
#include "app/template_list.h"
#include "platform/message_templates.h"
#include "platform/settings.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using app::MainStrip;
using app::MessageCostLabel;

namespace {

// The number box has this background while there is no objection to its content; the tests compare
// against it to see whether a number was marked.
const QColor kPaleGreen(208, 255, 208);

// Short-string bytes of a contact record: length, text, zeros to the capacity.
QByteArray field(const QByteArray& text, int capacity)
{
    // The text must not be longer than the capacity, or the record loses its fixed width. For
    // example, field("Bo", 20) is the byte 2, the two letters and 18 zeros, 21 bytes in all.
    return QByteArray(1, static_cast<char>(text.size())) + text +
           QByteArray(capacity - text.size(), '\0');
}

// The colour family of the darkest pixels a label painted: its letters, whatever the
// background and the smoothing at their edges.
enum class Ink { None, Grey, Amber, Red };

std::ostream& operator<<(std::ostream& out, Ink ink)
{
    const char* names[] = {"none", "grey", "amber", "red"};
    return out << names[static_cast<int>(ink)];
}

Ink inkOf(const QImage& painted)
{
    const QImage image = painted.convertToFormat(QImage::Format_RGB32);
    QColor darkest = Qt::white;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.value() < darkest.value())
                darkest = pixel;
        }
    }
    if (darkest.value() > 200)
        return Ink::None;
    if (darkest.hsvSaturation() < 40)
        return Ink::Grey;
    const int hue = darkest.hsvHue();
    if (hue >= 20 && hue <= 50)
        return Ink::Amber;
    if (hue < 12 || hue > 340)
        return Ink::Red;
    return Ink::None;
}

} // namespace

// What the strip does for writing a message: its cost, the user's templates, numbers in the
// portal's form and a link's filling.
class MessageWritingTest : public ConnectedStripTest {
protected:
    // Sends what the strip holds; the body posted, or nothing when nothing was.
    std::optional<QByteArray> send(MainStrip& strip)
    {
        const qsizetype before = browser.requests.size();
        QTest::mouseClick(control<QToolButton>(strip, "sendButton"), Qt::LeftButton);
        if (browser.requests.size() == before)
            return std::nullopt;
        return browser.requests.last().body;
    }
};

TEST_F(MessageWritingTest, TheCostShowsInTheFieldAndSendRefusesWhatThePortalCannotTake)
{
    writeContract("[Portal]\nMessageLimit = 20\n");
    auto strip = startConnected();
    strip->show();
    QComboBox* messageField = control<QComboBox>(*strip, "messageField");
    const QRect fieldPlace = messageField->geometry();
    MessageCostLabel* cost = control<app::MessageCostLabel>(*strip, "messageCost");
    ASSERT_NE(cost, nullptr);
    EXPECT_TRUE(cost->text().isEmpty()); // nothing typed, nothing to count

    QTest::keyClicks(messageField->lineEdit(), QStringLiteral("How are you?"));
    EXPECT_EQ(cost->text(), QStringLiteral("12/1"));
    EXPECT_EQ(cost->warning(), MessageCostLabel::Warning::None);
    EXPECT_TRUE(cost->isVisible());
    // Inside the field: the row and the strip keep their places and sizes.
    EXPECT_EQ(cost->parentWidget(), messageField->lineEdit());
    EXPECT_EQ(messageField->geometry(), fieldPlace);
    EXPECT_EQ(strip->size(), QSize(546, 44));

    struct Case {
        const char* message;
        MessageCostLabel::Warning warning;
        const char* text;
        const char* why; // in the tooltip, and in the box a refused Send shows
        Ink ink;         // the colour the count is painted in
    };
    const Case cases[] = {
        {"Price 5 \xE2\x82\xAC ok", MessageCostLabel::Warning::None, "12/1", "12 characters",
         Ink::Grey},
        {"Sehr gut, \xC3\xA2 demain", MessageCostLabel::Warning::Unicode, "18/1",
         "\xC3\xA2 makes this a Unicode message: 70 characters a part", Ink::Amber},
        {"\xC3\xA7/\xC3\xA2", MessageCostLabel::Warning::Unicode, "3/1",
         "makes this a Unicode message", Ink::Amber},
        {"aaaaaaaaaaaaaaaaaaaaa", MessageCostLabel::Warning::Refused, "21/1",
         "The message has 21 characters; the portal takes at most 20.", Ink::Red},
        {"Hi \xD0\x9E\xD0\xBB\xD0\xB5\xD0\xB3", MessageCostLabel::Warning::Refused, "7/1",
         "The portal cannot carry ", Ink::Red},
        {"Hi \xF0\x9F\x98\x80", MessageCostLabel::Warning::Refused, "", "The portal cannot carry ",
         Ink::Red},
    };
    control<QLineEdit>(*strip, "numberEdit")->setText(QStringLiteral("5551234"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        messageField->setEditText(QString::fromUtf8(c.message));
        EXPECT_EQ(cost->warning(), c.warning);
        if (*c.text != '\0') {
            EXPECT_EQ(cost->text(), QString::fromUtf8(c.text));
        }
        EXPECT_EQ(inkOf(cost->grab().toImage()), c.ink) << cost->text().toStdString();
        EXPECT_TRUE(cost->toolTip().contains(QString::fromUtf8(c.why)))
            << cost->toolTip().toStdString();
    }

    // Over the limit: the box says why, nothing is posted, the input stays open.
    messageField->setEditText(QStringLiteral("aaaaaaaaaaaaaaaaaaaaa"));
    EXPECT_EQ(send(*strip), std::nullopt);
    ASSERT_FALSE(recorder.messages.isEmpty());
    EXPECT_EQ(recorder.messages.last(),
              QStringLiteral("The message has 21 characters; the portal takes at most 20."));
    EXPECT_TRUE(control<QToolButton>(*strip, "sendButton")->isEnabled());
    EXPECT_TRUE(messageField->isEnabled());

    // A Unicode message costs more but goes.
    messageField->setEditText(QString::fromUtf8("\xC3\xA2 demain"));
    EXPECT_EQ(send(*strip), QByteArray("smsSig=0&smsToNumbers=5551234&smsMessage=%E2%20demain"));
}

TEST_F(MessageWritingTest, TemplatesAreTheUsersKeptInTheSettingsThroughTheFieldsMenu)
{
    {
        auto strip = startConnected();
        QComboBox* field = control<QComboBox>(*strip, "messageField");
        ASSERT_EQ(field->count(), 2);
        EXPECT_EQ(field->itemText(0), QStringLiteral("How are you doing?"));
        EXPECT_EQ(field->itemText(1), QStringLiteral("Are you at home?"));
        EXPECT_EQ(platform::storedTemplates(), std::nullopt); // the built-in ones stand

        // The field's context menu, as a right click opens it: keep the text typed.
        const auto useMenu = [&](const char* actionName, bool expectEnabled) {
            bool found = false;
            auto* poll = new QTimer(strip.get());
            poll->setInterval(10);
            QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                poll->stop();
                auto* action = menu->findChild<QAction*>(QLatin1String(actionName));
                found = action != nullptr;
                menu->close();
                if (!action)
                    return;
                EXPECT_EQ(action->isEnabled(), expectEnabled) << actionName;
                if (action->isEnabled())
                    action->trigger();
            });
            poll->start();
            emit field->lineEdit()->customContextMenuRequested(QPoint(5, 5));
            EXPECT_TRUE(found) << actionName;
        };
        field->setEditText(QStringLiteral("See you at {name}'s"));
        useMenu("removeTemplateAction", false); // not a template
        useMenu("keepTemplateAction", true);
        ASSERT_EQ(field->count(), 3);
        EXPECT_EQ(field->itemText(2), QStringLiteral("See you at {name}'s"));
        useMenu("keepTemplateAction", false); // kept already

        // The one the field holds goes; its text stays for this message.
        field->setCurrentIndex(0);
        useMenu("removeTemplateAction", true);
        EXPECT_EQ(field->currentText(), QStringLiteral("How are you doing?"));
        EXPECT_EQ(field->count(), 2);
        EXPECT_EQ(platform::storedTemplates(),
                  QStringList(
                      {QStringLiteral("Are you at home?"), QStringLiteral("See you at {name}'s")}));
    }
    // The next start shows the user's list.
    auto strip = startConnected();
    QComboBox* messageField = control<QComboBox>(*strip, "messageField");
    auto* templates = control<app::TemplateList>(*strip, "templateList");
    ASSERT_EQ(messageField->count(), 2);
    EXPECT_EQ(messageField->itemText(1), QStringLiteral("See you at {name}'s"));
    EXPECT_TRUE(messageField->currentText().isEmpty());

    // Emptied by the user, it stays empty: the built-in ones do not come back.
    messageField->setCurrentIndex(0);
    templates->removeCurrentTemplate();
    messageField->setCurrentIndex(0);
    templates->removeCurrentTemplate();
    EXPECT_EQ(messageField->count(), 0);
    EXPECT_EQ(platform::storedTemplates(), QStringList());
}

TEST_F(MessageWritingTest, ANameIsFilledFromTheContactWhoseNumberItIs)
{
    QFile book(QStringLiteral("ctinfo.dat"));
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    book.write(field("Ann Lee", 20) + field("+49 151 2345 6789", 20) + field("Bo", 20) +
               field("5550100", 20));
    book.close();
    auto strip = startConnected();

    control<QComboBox>(*strip, "messageField")->setEditText(QStringLiteral("Hi {name}!"));
    control<QLineEdit>(*strip, "numberEdit")->setText(QStringLiteral("5550000"));
    EXPECT_EQ(send(*strip), std::nullopt);
    EXPECT_EQ(recorder.messages.value(0),
              QStringLiteral("No contact has the number 5550000, so {name} cannot be filled in."));

    // Matched by the digits, however the number was grouped.
    control<QLineEdit>(*strip, "numberEdit")->setText(QStringLiteral("+4915123456789"));
    EXPECT_EQ(send(*strip),
              QByteArray("smsSig=0&smsToNumbers=%2B4915123456789&smsMessage=Hi%20Ann%20Lee%21"));
}

TEST_F(MessageWritingTest, NumbersGoInThePortalsFormAndImpossibleOnesAreRefusedBeforePosting)
{
    writeContract("[Portal]\nNumberFormat = national\nRegion = DE\n");
    auto strip = startConnected();
    QLineEdit* box = control<QLineEdit>(*strip, "numberEdit");
    EXPECT_TRUE(box->toolTip().isEmpty()); // the placeholder is not judged

    box->clear();
    QTest::keyClicks(box, QStringLiteral("+49 151 2345 6789"));
    EXPECT_EQ(box->toolTip(), QStringLiteral("Sent as 015123456789"));
    EXPECT_EQ(box->palette().color(QPalette::Base), kPaleGreen);

    box->setText(QStringLiteral("12"));
    EXPECT_EQ(box->toolTip(), QStringLiteral("12 cannot be a phone number: it is too short."));
    EXPECT_NE(box->palette().color(QPalette::Base), kPaleGreen);
    control<QComboBox>(*strip, "messageField")->setEditText(QStringLiteral("hi"));
    EXPECT_EQ(send(*strip), std::nullopt);
    EXPECT_EQ(recorder.messages.value(0),
              QStringLiteral("12 cannot be a phone number: it is too short."));

    box->setText(QStringLiteral("+49 151 2345 6789"));
    EXPECT_EQ(send(*strip), QByteArray("smsSig=0&smsToNumbers=015123456789&smsMessage=hi"));
}

TEST_F(MessageWritingTest, WithNoFormatSetTheNumberBoxSaysNothing)
{
    auto strip = startConnected();
    QLineEdit* numberEdit = control<QLineEdit>(*strip, "numberEdit");
    numberEdit->setText(QStringLiteral("12"));
    EXPECT_TRUE(numberEdit->toolTip().isEmpty());
    EXPECT_EQ(numberEdit->palette().color(QPalette::Base), kPaleGreen);
    control<QComboBox>(*strip, "messageField")->setEditText(QStringLiteral("hi"));
    EXPECT_EQ(send(*strip), QByteArray("smsSig=0&smsToNumbers=12&smsMessage=hi"));
}

// A link (or another start's fill) over what the user typed asks first, and keeps the
// user's text unless told otherwise; over an empty strip, or the placeholder, it just fills.
TEST_F(MessageWritingTest, ALinkOverTypedTextAsksBeforeReplacingIt)
{
    whenModalOpens<app::LoginDialog>(
        [](app::LoginDialog& login) { QTest::mouseClick(login.cancelButton(), Qt::LeftButton); });
    TestStrip strip(browser);
    strip.show();
    QLineEdit* numberEdit = control<QLineEdit>(strip, "numberEdit");
    QComboBox* messageField = control<QComboBox>(strip, "messageField");
    const auto question = [&]() {
        return strip.findChild<QMessageBox*>(QStringLiteral("linkQuestion"));
    };
    const auto answer = [&](const char* button) {
        QMessageBox* box = question();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        QTest::mouseClick(control<QPushButton>(*box, button), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return question() == nullptr; }));
    };

    // The placeholder is nothing typed.
    strip.fillFromLink(QStringLiteral("+4915123456789"), QStringLiteral("Hi there"));
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(numberEdit->text(), QStringLiteral("+4915123456789"));

    const struct {
        const char* what;
        const char* button;
        QString number;
        QString message;
    } cases[] = {
        {"kept", "keepTyped", QStringLiteral("5550000"), QStringLiteral("my own words")},
        {"replaced", "useLink", QStringLiteral("+4917000000"), QStringLiteral("<b>link</b> text")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        numberEdit->setText(QStringLiteral("5550000"));
        messageField->setEditText(QStringLiteral("my own words"));
        strip.fillFromLink(QStringLiteral("+4917000000"), QStringLiteral("first link"));
        // A second link while the question is open takes the first's place in it.
        strip.fillFromLink(QStringLiteral("+4917000000"), QStringLiteral("<b>link</b> text"));
        ASSERT_NE(question(), nullptr);
        EXPECT_EQ(strip.findChildren<QMessageBox*>().size(), 1);
        // Nothing changes while the user decides; the link's words show as written.
        EXPECT_EQ(numberEdit->text(), QStringLiteral("5550000"));
        EXPECT_EQ(messageField->currentText(), QStringLiteral("my own words"));
        EXPECT_EQ(question()->textFormat(), Qt::PlainText);
        EXPECT_TRUE(question()->text().contains(QStringLiteral("<b>link</b> text")))
            << question()->text().toStdString();
        answer(c.button);
        EXPECT_EQ(numberEdit->text(), c.number);
        EXPECT_EQ(messageField->currentText(), c.message);
    }

    // The same as what is there already asks nothing; nor does a link over what a link put
    // there, which nobody typed.
    strip.fillFromLink(QStringLiteral("+4917000000"), QStringLiteral("<b>link</b> text"));
    EXPECT_EQ(question(), nullptr);
    strip.fillFromLink(QStringLiteral("+4918000000"), QStringLiteral("another"));
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(numberEdit->text(), QStringLiteral("+4918000000"));
}

TEST_F(MessageWritingTest, ALinkFillsTheStripAndShowsItEvenAfterAStartWithoutCredentials)
{
    whenModalOpens<app::LoginDialog>(
        [](app::LoginDialog& login) { QTest::mouseClick(login.cancelButton(), Qt::LeftButton); });
    TestStrip strip(browser);
    strip.show();
    // The start-up hide is pending: the timer's next tick would hide the strip.
    ASSERT_TRUE(recorder.messages.contains(QStringLiteral("\"Quorvalis!\" will minimize!")));
    ASSERT_TRUE(control<QTimer>(strip, "blinkTimer")->isActive());
    const qsizetype posted = browser.requests.size();

    strip.fillFromLink(QStringLiteral("+4915123456789"), QStringLiteral("Hi there"));
    EXPECT_EQ(control<QLineEdit>(strip, "numberEdit")->text(), QStringLiteral("+4915123456789"));
    EXPECT_EQ(control<QComboBox>(strip, "messageField")->currentText(), QStringLiteral("Hi there"));
    QTest::qWait(700); // past the tick that would have hidden it
    EXPECT_TRUE(strip.isVisible());
    EXPECT_EQ(browser.requests.size(), posted);
}
