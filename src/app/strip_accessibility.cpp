// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/strip_accessibility.h"

#include "app/main_strip.h"
#include "app/message_cost_label.h"
#include "app/popup_item_accessibility.h"
#include "app/popup_menu.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace app {
namespace {

constexpr char kContext[] = "app::MainStrip";

struct Description {
    QWidget* control;
    const char* name; // null: the control's own caption or text
    const char* description;
};

} // namespace

void describeStripControls(MainStrip& strip)
{
    const Description controls[] = {
        {strip.numberEdit(), QT_TRANSLATE_NOOP("app::MainStrip", "Phone number"),
         QT_TRANSLATE_NOOP("app::MainStrip",
                           "The number to send to, with the country code. A contact chosen "
                           "with Select Contact comes here.")},
        {strip.messageField(), QT_TRANSLATE_NOOP("app::MainStrip", "Message"),
         QT_TRANSLATE_NOOP("app::MainStrip", "The text to send; its list holds ready phrases.")},
        {strip.messageField()->lineEdit(), QT_TRANSLATE_NOOP("app::MainStrip", "Message"),
         QT_TRANSLATE_NOOP("app::MainStrip", "The text to send; its list holds ready phrases.")},
        {strip.messageCost(), QT_TRANSLATE_NOOP("app::MainStrip", "Message cost"),
         QT_TRANSLATE_NOOP("app::MainStrip",
                           "Characters and SMS parts of the message; its tooltip says why it "
                           "warns.")},
        {strip.sendButton(), nullptr,
         QT_TRANSLATE_NOOP("app::MainStrip",
                           "Sends the message to the number. Ready once the portal is "
                           "connected.")},
        {strip.envelope(), QT_TRANSLATE_NOOP("app::MainStrip", "Menu"),
         QT_TRANSLATE_NOOP("app::MainStrip",
                           "Opens the menu with every command. Blinks while the portal is "
                           "working.")},
        {strip.findChild<QLabel*>(QStringLiteral("statusText")), nullptr,
         QT_TRANSLATE_NOOP("app::MainStrip", "Connection status")},
        {strip.findChild<QLabel*>(QStringLiteral("instructionText")), nullptr,
         QT_TRANSLATE_NOOP("app::MainStrip", "What to do next")},
        {strip.mailboxText(), QT_TRANSLATE_NOOP("app::MainStrip", "Mailbox"),
         QT_TRANSLATE_NOOP("app::MainStrip", "The portal's inbox or outbox as text.")},
        {strip.closeMailboxButton(), nullptr,
         QT_TRANSLATE_NOOP("app::MainStrip", "Closes the mailbox text.")},
    };
    for (const Description& each : controls) {
        if (!each.control)
            continue;
        if (each.name)
            each.control->setAccessibleName(QCoreApplication::translate(kContext, each.name));
        each.control->setAccessibleDescription(
            QCoreApplication::translate(kContext, each.description));
    }

    // The items keep their captions as names; a description says what each one does.
    const struct {
        QAction* item;
        const char* description;
    } items[] = {
        {strip.showWindowAction(), QT_TRANSLATE_NOOP("app::MainStrip", "Shows the strip.")},
        {strip.connectAction(),
         QT_TRANSLATE_NOOP("app::MainStrip", "Logs in to the portal again.")},
        {strip.configAction(),
         QT_TRANSLATE_NOOP("app::MainStrip", "Adds a contact, or changes one.")},
        {strip.selectContactAction(),
         QT_TRANSLATE_NOOP("app::MainStrip", "Puts a contact's number into the number box.")},
        {strip.inboxAction(), QT_TRANSLATE_NOOP("app::MainStrip", "Shows the portal's inbox.")},
        {strip.historyAction(),
         QT_TRANSLATE_NOOP("app::MainStrip",
                           "Shows the messages sent from here (the send history).")},
        {strip.sentFolderAction(),
         QT_TRANSLATE_NOOP("app::MainStrip",
                           "Shows the portal's outbox: what became of each message.")},
        {strip.sendLaterAction(),
         QT_TRANSLATE_NOOP("app::MainStrip",
                           "Puts the number and the message in the waiting list, to go at a time "
                           "you choose.")},
        {strip.waitingListAction(),
         QT_TRANSLATE_NOOP("app::MainStrip",
                           "Lists the messages waiting to go, to send now, change or remove.")},
        {strip.watchInboxAction(),
         QT_TRANSLATE_NOOP("app::MainStrip",
                           "Looks at the portal's inbox every few minutes and tells of new "
                           "messages.")},
        {strip.helpAction(), QT_TRANSLATE_NOOP("app::MainStrip", "Opens the program's home page.")},
        {strip.aboutAction(), QT_TRANSLATE_NOOP("app::MainStrip", "Shows the program's version.")},
        {strip.exitAction(), QT_TRANSLATE_NOOP("app::MainStrip", "Ends the program.")},
    };
    for (const auto& each : items)
        each.item->setStatusTip(QCoreApplication::translate(kContext, each.description));
    describePopupItems(*strip.popupMenu());
}

} // namespace app
