// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive tools meet in every window, read through Qt's accessibility interfaces
// (what the AT-SPI bridge hands on): every control has a name, and a description saying
// what it is for; a control that shows a caption is named by it.

#include "shell_support.h"
#include "strip_controls.h"
#include "strip_home_test.h"

#include "app/dialogs/about_box.h"
#include "app/dialogs/login_dialog.h"
#include "app/main_strip.h"
#include "app/popup_menu.h"
#include "app/tray_presence.h"
#include "platform/key_dir_fixture.h"
#include "records/contact_book.h"
#include "records/dialogs/contact_editor.h"
#include "records/dialogs/contact_picker.h"
#include "records/dialogs/history_viewer.h"
#include "records/history_file.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The roles of what a person works or reads as a control.
bool isControl(const QAccessibleInterface* node)
{
    // The roles left out, such as static text and plain containers, make collect() pass over a
    // node without recording it. A new kind of control needs its role here, or a missing name on
    // it goes unnoticed.
    switch (node->role()) {
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::MenuItem:
        return true;
    default:
        return false;
    }
}

// One control's texts, copied out during the walk, so the checks that follow need no live
// interface.
struct Found {
    QString object; // the object name, or the parent's for an unnamed part
    QAccessible::Role role;
    QString name;
    QString description;
};

// Every control below `root`, with the texts assistive tools read.
void collect(QAccessibleInterface* node, QList<Found>& found, const QString& parentName)
{
    // Ends the walk on this branch: a query or a child lookup can give a null interface, and one
    // whose object has gone is no longer valid.
    if (!node || !node->isValid())
        return;
    // A node without an object name takes the nearest named ancestor's, so a failure can still be
    // located. An unnamed part that is itself a control is then also held to the name expected of
    // that ancestor.
    const QString objectName = node->object() && !node->object()->objectName().isEmpty()
                                   ? node->object()->objectName()
                                   : parentName;
    // Only the node itself is left out here; its children are visited all the same, so a control
    // inside a plain container is still found.
    if (isControl(node) && !node->state().invisible)
        found << Found{objectName, node->role(), node->text(QAccessible::Name),
                       node->text(QAccessible::Description)};
    for (int i = 0; i < node->childCount(); ++i)
        collect(node->child(i), found, objectName);
}

QList<Found> controlsOf(QObject* root)
{
    QList<Found> found;
    collect(QAccessible::queryAccessibleInterface(root), found, QString());
    return found;
}

// Every control has a name and a description; `named` gives the names expected.
void expectDescribed(QObject* root, const QMap<QString, QString>& named, int atLeast)
{
    const QList<Found> found = controlsOf(root);
    // Without a lower bound, a window whose controls were not found at all would pass, since the
    // loop below would have nothing to check.
    EXPECT_GE(found.size(), atLeast);
    for (const Found& control : found) {
        SCOPED_TRACE(control.object.toStdString());
        EXPECT_FALSE(control.name.isEmpty());
        EXPECT_FALSE(control.description.isEmpty()) << control.name.toStdString();
        // An object not listed falls back to its own name, which makes the comparison trivially
        // true; only listed objects are held to exact wording.
        EXPECT_EQ(control.name, named.value(control.object, control.name));
    }
}

class AccessibleControlsTest : public StripHomeTest {
protected:
    Recorder recorder;
    // As a fixture member it outlives the strip, which is local to the test body.
    RecordingBrowser browser;
};

TEST_F(AccessibleControlsTest, TheStripItsStatusPanelsAndThePopupMenu)
{
    // Set up before the strip exists: a modal dialog runs its own event loop, so whatever cancels
    // it must be in place before it opens.
    whenModalOpens<app::LoginDialog>(
        [](app::LoginDialog& login) { QTest::mouseClick(login.cancelButton(), Qt::LeftButton); });
    TestStrip strip(browser);
    strip.show();
    // collect() drops invisible controls, so the window has to be on screen before it is walked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    expectDescribed(&strip,
                    {{QStringLiteral("numberEdit"), QStringLiteral("Phone number")},
                     {QStringLiteral("messageField"), QStringLiteral("Message")},
                     {QStringLiteral("sendButton"), QStringLiteral("Send !")}},
                    3);

    // Not controls, but read: the envelope opens the menu; the panels say what they show.
    for (const char* name : {"envelope", "statusText", "instructionText"}) {
        // Fetched by object name, because the walk records only the roles isControl() accepts.
        auto* label = strip.findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(label);
        EXPECT_FALSE(node->text(QAccessible::Name).isEmpty()) << name;
        EXPECT_FALSE(node->text(QAccessible::Description).isEmpty()) << name;
    }
    // A panel is named by what it shows, as a person reads it.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(
                  strip.findChild<QLabel*>(QStringLiteral("statusText")))
                  ->text(QAccessible::Name),
              control<QLabel>(strip, "statusText")->text());

    // Each item of the menu: its caption, what it does, and a press that runs it.
    app::DrawnPopupMenu* menu = strip.popupMenu();
    menu->popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(menu);
    // Fatal on purpose: the loop pairs child i with action i, and the press further down takes a
    // child by its index.
    ASSERT_EQ(node->childCount(), 14);
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* item = node->child(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(item->role(), QAccessible::MenuItem);
        EXPECT_EQ(item->text(QAccessible::Name), menu->actions().at(i)->text());
        EXPECT_FALSE(item->text(QAccessible::Description).isEmpty());
        EXPECT_EQ(item->state().disabled, !menu->actions().at(i)->isEnabled());
        // Accessible rectangles are in screen coordinates, so the centre is mapped back into the
        // menu before it is compared with the menu's own rectangle.
        EXPECT_TRUE(menu->rect().contains(menu->mapFromGlobal(item->rect().center())));
    }
    bool ranHistory = false;
    QObject::connect(control<QAction>(strip, "historyAction"), &QAction::triggered,
                     [&] { ranHistory = true; });
    // Closes the viewer as soon as it opens; otherwise its modal loop would keep the press below
    // from returning.
    whenModalOpens<records::HistoryViewer>([](records::HistoryViewer& viewer) { viewer.close(); });
    // Counted from zero, so this is the sixth item. The name check that follows stops the test if
    // the order changes, before some other item is pressed.
    QAccessibleInterface* history = node->child(5);
    ASSERT_EQ(history->text(QAccessible::Name), QStringLiteral("Message have sent"));
    // Pressed through the accessibility interface, not with a mouse click, so the path from that
    // interface to the action is tested too.
    history->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(ranHistory);
}

TEST_F(AccessibleControlsTest, EveryDialogsFieldsAndButtons)
{
    app::LoginDialog login(nullptr);
    login.show();
    // Expected names match the captions letter for letter, unusual spellings included. Three are
    // listed but at least five controls must turn up; the others need only some name and
    // description.
    expectDescribed(&login,
                    {{QStringLiteral("emailEdit"), QStringLiteral("Email")},
                     {QStringLiteral("passwordEdit"), QStringLiteral("PassWord")},
                     {QStringLiteral("cancelButton"), QStringLiteral("Cancle")}},
                    5);
    // Checked directly, so the result does not depend on the link's role being one that collect()
    // records.
    const QAccessibleInterface* link = QAccessible::queryAccessibleInterface(login.signUpLink());
    EXPECT_EQ(link->text(QAccessible::Name), login.signUpLink()->text());
    EXPECT_FALSE(link->text(QAccessible::Description).isEmpty());

    app::AboutBox about(nullptr);
    about.show();
    expectDescribed(&about, {{QStringLiteral("okButton"), QStringLiteral("OK")}}, 1);

    // Declared before the editor and the picker that are built on it, so it is destroyed after
    // both.
    records::ContactBook book;
    records::ContactEditor editor(book);
    editor.show();
    expectDescribed(&editor,
                    {{QStringLiteral("nameEdit"), QStringLiteral("Name")},
                     {QStringLiteral("phoneEdit"), QStringLiteral("Please enter phone code here")},
                     {QStringLiteral("contactList"), QStringLiteral("Select first")},
                     {QStringLiteral("okButton"), QStringLiteral("Ok")}},
                    6);

    records::ContactPicker picker(book);
    picker.show();
    // The editor has a `contactList` as well, with another name; each call walks only its own
    // window, so the two expectations do not meet.
    expectDescribed(
        &picker,
        {{QStringLiteral("contactList"), QStringLiteral("Select the name you want to send")}}, 1);

    records::HistoryFile history;
    records::HistoryViewer viewer(history);
    viewer.show();
    expectDescribed(&viewer, {{QStringLiteral("closeButton"), QStringLiteral("Close")}}, 1);
    // Unlike the strip's status panel, which is named by the text it shows, this one is expected
    // to carry a fixed title.
    const QAccessibleInterface* text = QAccessible::queryAccessibleInterface(
        viewer.findChild<QWidget*>(QStringLiteral("historyText")));
    EXPECT_EQ(text->text(QAccessible::Name), QStringLiteral("History Archive"));
    EXPECT_FALSE(text->text(QAccessible::Description).isEmpty());
}

} // namespace
