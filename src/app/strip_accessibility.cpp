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

// Must stay the same as the context written out in the QT_TRANSLATE_NOOP calls below. The macro
// only marks a literal for the extraction tool, which reads the source and needs the context
// spelled out there; the lookup at run time uses this constant. If the two differ, nothing is
// found and the English text is shown.
constexpr char kContext[] = "app::MainStrip";

// Holds untranslated source texts as pointers to string literals, which live as long as the
// program. The translation happens in the loop that applies them.
struct Description {
    // May be null; such a row is skipped.
    QWidget* control;
    const char* name; // null: the control's own caption or text
    const char* description;
};

// One of the strip's controls or items, by its object name.
template <class Control> Control* part(const MainStrip& strip, const char* name)
{
    // findChild searches the whole tree below the strip and matches both the object name and the
    // type, so renaming an object or changing its widget class makes the lookup fail just as a
    // missing object does.
    auto* found = strip.findChild<Control*>(QLatin1String(name));
    // Stops a debug build with the object name that was not found. Where asserts are compiled out
    // the check is gone and the null pointer is returned.
    Q_ASSERT_X(found != nullptr, "describeStripControls", name);
    return found;
}

} // namespace

// Finds the parts by object name, so the strip's controls, actions and popup menu must exist, with
// their names set, before the call. The texts are translated once, at the call: the translators
// have to be installed earlier, and a later change of language needs another call.
void describeStripControls(MainStrip& strip)
{
    // Kept in a variable because two rows need it: the combo box and the line edit inside it are
    // separate widgets, each with its own accessible name, so both get the same texts.
    auto* messageField = part<QComboBox>(strip, "messageField");
    // A null name is for a control whose visible text already serves. For sendButton only the
    // description is set and its caption stays the name; for statusText a fixed name would hide
    // the changing status from a screen reader.
    const Description controls[] = {
        {part<QLineEdit>(strip, "numberEdit"), QT_TRANSLATE_NOOP("app::MainStrip", "Phone number"),
         QT_TRANSLATE_NOOP("app::MainStrip",
                           "The number to send to, with the country code. A contact chosen "
                           "with Select Contact comes here.")},
        {messageField, QT_TRANSLATE_NOOP("app::MainStrip", "Message"),
         QT_TRANSLATE_NOOP("app::MainStrip", "The text to send; its list holds ready phrases.")},
        {messageField->lineEdit(), QT_TRANSLATE_NOOP("app::MainStrip", "Message"),
         QT_TRANSLATE_NOOP("app::MainStrip", "The text to send; its list holds ready phrases.")},
        {part<MessageCostLabel>(strip, "messageCost"),
         QT_TRANSLATE_NOOP("app::MainStrip", "Message cost"),
         QT_TRANSLATE_NOOP("app::MainStrip",
                           "Characters and SMS parts of the message; its tooltip says why it "
                           "warns.")},
        {part<QToolButton>(strip, "sendButton"), nullptr,
         QT_TRANSLATE_NOOP("app::MainStrip",
                           "Sends the message to the number. Ready once the portal is "
                           "connected.")},
        {part<QLabel>(strip, "envelope"), QT_TRANSLATE_NOOP("app::MainStrip", "Menu"),
         QT_TRANSLATE_NOOP("app::MainStrip",
                           "Opens the menu with every command. Blinks while the portal is "
                           "working.")},
        {part<QLabel>(strip, "statusText"), nullptr,
         QT_TRANSLATE_NOOP("app::MainStrip", "Connection status")},
        {part<QLabel>(strip, "instructionText"), nullptr,
         QT_TRANSLATE_NOOP("app::MainStrip", "What to do next")},
        {part<QPlainTextEdit>(strip, "mailboxText"), QT_TRANSLATE_NOOP("app::MainStrip", "Mailbox"),
         QT_TRANSLATE_NOOP("app::MainStrip", "The portal's inbox or outbox as text.")},
        {part<QPushButton>(strip, "closeMailboxButton"), nullptr,
         QT_TRANSLATE_NOOP("app::MainStrip", "Closes the mailbox text.")},
    };
    for (const Description& each : controls) {
        // lineEdit() gives null while the combo box is not editable, so that row can be empty even
        // when the field itself was found.
        if (!each.control)
            continue;
        // With no accessible name set, Qt reports the text of a button or label as its name, so
        // leaving the call out is what keeps the caption.
        if (each.name)
            each.control->setAccessibleName(QCoreApplication::translate(kContext, each.name));
        // Set for a control with its own caption too, since each row has a description.
        each.control->setAccessibleDescription(
            QCoreApplication::translate(kContext, each.description));
    }

    // The items keep their captions as names; a description says what each one does.
    const struct {
        // A QAction is not a widget and has no accessible name or description to set, so the items
        // need a table and a loop of their own.
        QAction* item;
        const char* description;
    } items[] = {
        {part<QAction>(strip, "showWindowAction"),
         QT_TRANSLATE_NOOP("app::MainStrip", "Shows the strip.")},
        {part<QAction>(strip, "connectAction"),
         QT_TRANSLATE_NOOP("app::MainStrip", "Logs in to the portal again.")},
        {part<QAction>(strip, "configAction"),
         QT_TRANSLATE_NOOP("app::MainStrip", "Adds a contact, or changes one.")},
        {part<QAction>(strip, "selectContactAction"),
         QT_TRANSLATE_NOOP("app::MainStrip", "Puts a contact's number into the number box.")},
        {part<QAction>(strip, "inboxAction"),
         QT_TRANSLATE_NOOP("app::MainStrip", "Shows the portal's inbox.")},
        {part<QAction>(strip, "historyAction"),
         QT_TRANSLATE_NOOP("app::MainStrip",
                           "Shows the messages sent from here (the send history).")},
        {part<QAction>(strip, "outboxAction"),
         QT_TRANSLATE_NOOP("app::MainStrip",
                           "Shows the portal's outbox: what became of each message.")},
        {part<QAction>(strip, "sendLaterAction"),
         QT_TRANSLATE_NOOP("app::MainStrip",
                           "Puts the number and the message in the waiting list, to go at a time "
                           "you choose.")},
        {part<QAction>(strip, "waitingListAction"),
         QT_TRANSLATE_NOOP("app::MainStrip",
                           "Lists the messages waiting to go, to send now, change or remove.")},
        {part<QAction>(strip, "conversationsAction"),
         QT_TRANSLATE_NOOP("app::MainStrip",
                           "Shows, person by person, what was sent and what came, to reply.")},
        {part<QAction>(strip, "watchInboxAction"),
         QT_TRANSLATE_NOOP("app::MainStrip",
                           "Looks at the portal's inbox every few minutes and tells of new "
                           "messages.")},
        {part<QAction>(strip, "helpAction"),
         QT_TRANSLATE_NOOP("app::MainStrip", "Opens the program's home page.")},
        {part<QAction>(strip, "aboutAction"),
         QT_TRANSLATE_NOOP("app::MainStrip", "Shows the program's version.")},
        {part<QAction>(strip, "exitAction"),
         QT_TRANSLATE_NOOP("app::MainStrip", "Ends the program.")},
    };
    // The status tip is the action's own text property that carries the description here. Qt also
    // sends it as a status tip event when the item is hovered.
    for (const auto& each : items)
        each.item->setStatusTip(QCoreApplication::translate(kContext, each.description));
    // Comes after the loop, so the actions already have their translated tips when the menu is
    // handed over. The popup menu must exist, as the pointer is dereferenced here.
    describePopupItems(*strip.popupMenu());
}

} // namespace app
