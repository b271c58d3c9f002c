// SPDX-License-Identifier: GPL-3.0-or-later
#include "records_fixture.h"

#include "records/chosen_number.h"
#include "records/contact_book.h"
#include "records/dialogs/contact_editor.h"
#include "records/dialogs/contact_picker.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

#include <sys/stat.h>

using namespace records;
using records_test::contactBytes;

namespace {

// Drives the contact editor and picker against a real ctinfo.dat and checks the widgets, the bytes
// on disk and the errors reported. A dialog loads its names while it is constructed, so a test
// that needs contacts writes the file first. The editor's OK goes through the fixture's `book`
// back to the file, while the picker's choice leaves by signal and lands in `chosen`. A contact
// record takes 42 bytes: a length byte and 20 bytes for the name, then the same for the phone.
// Record n therefore starts at n * 42 and its phone field at n * 42 + 21.
template <class W> W* child(QWidget* parent, const char* name)
{
    // The search goes by object name and type through the whole widget tree, so renaming a widget
    // in a dialog breaks these tests even if it looks the same.
    auto* widget = parent->findChild<W*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

class ContactDialogsTest : public records_test::RecordsTest {
protected:
    // A picker as the strip makes one: its choice goes into `chosen`.
    ContactPicker* makePicker(QWidget* owner)
    {
        auto* picker = new ContactPicker(book, owner);
        // The lambda runs inside the signal's emission, so `chosen` is already up to date when the
        // call that changed the combo box returns.
        QObject::connect(picker, &ContactPicker::numberChosen,
                         [this](const QString& phone) { chosen.choose(phone); });
        return picker;
    }

    // 126 bytes: Alice at 0, Bob at 42 and the nameless contact at 84. The last one has a number
    // but no name, which both dialogs have to treat as no choice.
    const QByteArray threeContacts =
        contactBytes("Alice", "+4411") + contactBytes("Bob", "+4422") + contactBytes("", "+4433");
    ContactBook book;
    // Outlives any one picker, so two pickers in the same test write to the same choice.
    ChosenNumber chosen;
};

using ContactEditorTest = ContactDialogsTest;
using ContactPickerTest = ContactDialogsTest;

TEST_F(ContactEditorTest, ShowsItsTextsAndTheNamesWithNoneSelected)
{
    writeFile("ctinfo.dat", threeContacts);
    ContactEditor dlg(book);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Configure it!"));
    const std::vector<std::pair<const char*, const char*>> texts = {
        {"cancelButton", "&Cancle"}, {"okButton", "&Ok"}, {"helpButton", "&Help"}};
    for (const auto& [name, text] : texts)
        EXPECT_EQ(child<QPushButton>(&dlg, name)->text(), QString::fromLatin1(text));
    EXPECT_EQ(child<QGroupBox>(&dlg, "addBox")->title(),
              QStringLiteral("Add Contact - Phone Number should contain the country code!"));
    EXPECT_EQ(
        child<QLabel>(&dlg, "modifyHint")->text(),
        QStringLiteral("Please select the name first, then enter the new info in 'Add Contact'"));

    auto* combo = child<QComboBox>(&dlg, "contactList");
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Alice"));
    // The nameless record still takes up an item. That keeps an item's index equal to its record's
    // index, which the overwrite relies on.
    EXPECT_EQ(combo->itemText(2), QString());
    // A QComboBox selects the first item added to it by itself, so the dialog has to end its
    // loading with the selection cleared; otherwise OK would overwrite Alice.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ContactEditorTest, ChoosingANameFillsTheNameAndOkOverwritesItsRecord)
{
    writeFile("ctinfo.dat", threeContacts);
    ContactEditor dlg(book);
    dlg.show();
    auto* nameEdit = child<QLineEdit>(&dlg, "nameEdit");
    auto* phoneEdit = child<QLineEdit>(&dlg, "phoneEdit");
    // Typed before the name is chosen, to show that choosing fills in the name only and leaves a
    // phone number already entered alone.
    QTest::keyClicks(phoneEdit, QStringLiteral("+4499"));
    child<QComboBox>(&dlg, "contactList")->setCurrentIndex(1);
    EXPECT_EQ(nameEdit->text(), QStringLiteral("Bob"));
    EXPECT_EQ(phoneEdit->text(), QStringLiteral("+4499"));

    QTest::mouseClick(child<QPushButton>(&dlg, "okButton"), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    const QByteArray bytes = readFile("ctinfo.dat");
    ASSERT_EQ(bytes.size(), threeContacts.size());
    // The records on both sides of Bob, bytes 0 to 41 and 84 to 125, must come through the
    // overwrite unchanged.
    EXPECT_EQ(bytes.left(42), threeContacts.left(42));
    EXPECT_EQ(bytes.mid(84), threeContacts.mid(84));
    // The literal is split because B is a hex digit: written as one, "\x03Bob" would begin with
    // the single byte 0x3B instead of a length of 3.
    EXPECT_EQ(bytes.mid(42, 4), QByteArray("\x03"
                                           "Bob"));
    // Bob's phone field starts at 42 + 21 = 63 with its length byte, followed by the five
    // characters typed.
    EXPECT_EQ(bytes.mid(63, 6), QByteArray("\x05+4499"));
}

TEST_F(ContactEditorTest, OkWithoutANamedSelectionAppends)
{
    // -1: nothing selected; 2: the item with an empty name counts as no selection.
    for (const int selected : {-1, 2}) {
        SCOPED_TRACE(selected);
        // Written anew in each round, since the append of the round before has made the file one
        // record longer.
        writeFile("ctinfo.dat", threeContacts);
        ContactEditor dlg(book);
        dlg.show();
        child<QComboBox>(&dlg, "contactList")->setCurrentIndex(selected);
        QTest::keyClicks(child<QLineEdit>(&dlg, "nameEdit"), QStringLiteral("Dave"));
        QTest::mouseClick(child<QPushButton>(&dlg, "okButton"), Qt::LeftButton);
        const QByteArray bytes = readFile("ctinfo.dat");
        // One record more, 126 + 42 = 168 bytes. With item 2 selected, an overwrite of the
        // nameless record would have left the size at 126.
        ASSERT_EQ(bytes.size(), threeContacts.size() + 42);
        EXPECT_EQ(bytes.left(126), threeContacts);
        EXPECT_EQ(bytes.mid(126, 5), QByteArray("\x04"
                                                "Dave"));
        // The new record starts at 126, so 147 is its phone's length byte; no phone was typed, so
        // it is zero.
        EXPECT_EQ(bytes.at(147), '\0');
    }
}

TEST_F(ContactEditorTest, CancelCloseHelpEnterAndEscWriteNothing)
{
    writeFile("ctinfo.dat", threeContacts);
    ContactEditor dlg(book);
    dlg.show();
    auto* nameEdit = child<QLineEdit>(&dlg, "nameEdit");
    // Gives the dialog something unsaved, so a key that wrongly saved would show up in the file.
    QTest::keyClicks(nameEdit, QStringLiteral("Zed"));

    QTest::mouseClick(child<QPushButton>(&dlg, "helpButton"), Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());
    // In a dialog Return commonly presses a default button and Escape closes the window. Here
    // neither may happen, so a stray key can't save or lose what was typed.
    QTest::keyClick(nameEdit, Qt::Key_Return);
    QTest::keyClick(nameEdit, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    // Enter on a focused button does not press it either.
    auto* ok = child<QPushButton>(&dlg, "okButton");
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(readFile("ctinfo.dat"), threeContacts);

    QTest::mouseClick(child<QPushButton>(&dlg, "cancelButton"), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    // A second editor, because closing the window by other means than Cancel needs one that is
    // still open.
    ContactEditor other(book);
    other.show();
    other.close();
    EXPECT_EQ(readFile("ctinfo.dat"), threeContacts);
}

// A missing file is an empty book, not an error: the list is empty, nothing is reported, and OK
// creates the file with the new contact as record 0.
TEST_F(ContactEditorTest, MissingFileIsCreatedByOk)
{
    ContactEditor dlg(book);
    dlg.show();
    EXPECT_EQ(child<QComboBox>(&dlg, "contactList")->count(), 0);
    QTest::keyClicks(child<QLineEdit>(&dlg, "nameEdit"), QStringLiteral("Eve"));
    QTest::keyClicks(child<QLineEdit>(&dlg, "phoneEdit"), QStringLiteral("+4455"));
    QTest::mouseClick(child<QPushButton>(&dlg, "okButton"), Qt::LeftButton);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(readFile("ctinfo.dat"), contactBytes("Eve", "+4455"));
}

TEST_F(ContactEditorTest, OkWritesToTheFileTheNameLeadsToNowAndAMadeFileIsPrivate)
{
    const QByteArray replacement = contactBytes("Zed", "+1");
    struct Case {
        const char* what;
        std::function<void()> change;
        QByteArray before; // the records the new one follows
    };
    const std::vector<Case> cases = {
        {"deleted", [] { ASSERT_TRUE(QFile::remove(QStringLiteral("ctinfo.dat"))); }, {}},
        {"renamed over",
         [&] {
             // The rename puts a different file under the same name. An editor that wrote through
             // a handle kept from loading would change the old file, and the new contact would be
             // lost.
             writeFile("other.dat", replacement);
             ASSERT_EQ(::rename("other.dat", "ctinfo.dat"), 0);
         },
         replacement},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        writeFile("ctinfo.dat", threeContacts);
        ContactEditor dlg(book);
        dlg.show();
        ASSERT_EQ(child<QComboBox>(&dlg, "contactList")->count(), 3);
        // Runs after the editor has listed three names and before OK, so what the editor loaded no
        // longer matches the disk.
        c.change();
        QTest::keyClicks(child<QLineEdit>(&dlg, "nameEdit"), QStringLiteral("Eve"));
        QTest::keyClicks(child<QLineEdit>(&dlg, "phoneEdit"), QStringLiteral("+4455"));
        QTest::mouseClick(child<QPushButton>(&dlg, "okButton"), Qt::LeftButton);
        EXPECT_TRUE(messages.empty());
        EXPECT_FALSE(dlg.isVisible());

        const QByteArray after = readFile("ctinfo.dat");
        // The new record follows what is there now: 0 + 42 bytes after the delete, 42 + 42 after
        // the rename. The three contacts listed earlier must not come back.
        ASSERT_EQ(after.size(), c.before.size() + 42);
        EXPECT_EQ(after.left(c.before.size()), c.before);
        const QByteArray added = after.mid(c.before.size());
        EXPECT_EQ(added.left(4), QByteArray("\x03"
                                            "Eve"));
        EXPECT_EQ(added.mid(21, 6), QByteArray("\x05"
                                               "+4455"));
    }
    // The file the editor made holds the user's contacts: no one else may read it.
    QFile::remove(QStringLiteral("ctinfo.dat"));
    {
        // OK with both fields blank still makes the file. The old one was just removed, so the
        // mode checked below is the one given at creation.
        ContactEditor dlg(book);
        dlg.show();
        QTest::mouseClick(child<QPushButton>(&dlg, "okButton"), Qt::LeftButton);
    }
    struct stat made {};
    ASSERT_EQ(::stat("ctinfo.dat", &made), 0);
    // The mask drops the file type bits that stat returns along with the permissions.
    EXPECT_EQ(made.st_mode & 0777, 0600u);
}

TEST_F(ContactDialogsTest, AHugeSparseBookListsItsFirstRecordsAndOkStillAppendsAtTheEnd)
{
    // 2.5 million records, 105 MB, of which only the first names hold text.
    constexpr qint64 kRecords = 2'500'000;
    // Real text in the first 84 bytes; the resize below fills the rest with zeros, which read as
    // records with empty names.
    writeFile("ctinfo.dat", contactBytes("Alice", "+4411") + contactBytes("Bob", "+4422"));
    {
        QFile file(QStringLiteral("ctinfo.dat"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(kRecords * 42)); // sparse: costs no disk space
    }

    ContactEditor editor(book);
    editor.show();
    auto* names = child<QComboBox>(&editor, "contactList");
    // The list stops at the limit, so opening the dialog doesn't build millions of items. The
    // nameless records count towards it.
    EXPECT_EQ(names->count(), records::kContactListLimit);
    EXPECT_EQ(names->itemText(1), QStringLiteral("Bob"));
    QTest::keyClicks(child<QLineEdit>(&editor, "nameEdit"), QStringLiteral("Eve"));
    QTest::mouseClick(child<QPushButton>(&editor, "okButton"), Qt::LeftButton);
    EXPECT_FALSE(editor.isVisible());
    // The append goes by the file's size, not by the number of names listed: 2,500,001 records,
    // 105,000,042 bytes.
    EXPECT_EQ(QFile(QStringLiteral("ctinfo.dat")).size(), (kRecords + 1) * 42);

    QWidget owner;
    auto* picker = makePicker(&owner);
    auto* choices = child<QComboBox>(picker, "contactList");
    EXPECT_EQ(choices->count(), records::kContactListLimit);
    choices->setCurrentIndex(1);
    EXPECT_EQ(chosen.number(), QStringLiteral("+4422"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(ContactEditorTest, ReadOnlyFileIsReportedAndOkLeavesItUntouchedAndOpen)
{
    writeFile("ctinfo.dat", threeContacts);
    records_test::makeReadOnly("ctinfo.dat");
    {
        // Permission bits don't hold back root, so the dialog has to be both built and used while
        // privileges are dropped.
        records_test::Unprivileged nobody;
        if (!nobody.active())
            GTEST_SKIP() << "cannot drop privileges";
        ContactEditor dlg(book);
        dlg.show();
        EXPECT_EQ(child<QComboBox>(&dlg, "contactList")->count(), 0);
        QTest::keyClicks(child<QLineEdit>(&dlg, "nameEdit"), QStringLiteral("Eve"));
        QTest::mouseClick(child<QPushButton>(&dlg, "okButton"), Qt::LeftButton);
        EXPECT_TRUE(dlg.isVisible());
    }
    // Two reports, one from loading the names and one from OK. Loading is refused as well, which
    // is why the list above is empty although the file holds three contacts.
    EXPECT_EQ(errorReports(), (std::vector<QString>{QStringLiteral("File access denied."),
                                                    QStringLiteral("File access denied.")}));
    EXPECT_EQ(readFile("ctinfo.dat"), threeContacts);
}

TEST_F(ContactEditorTest, PartialLastRecordIsReportedAfterTheWholeOnesAreListed)
{
    // 43 bytes: one whole record and a single byte of a second. The whole one must be listed
    // before the error is raised.
    writeFile("ctinfo.dat", contactBytes("Alice", "+4411") + QByteArray(1, '\x01'));
    ContactEditor dlg(book);
    EXPECT_EQ(child<QComboBox>(&dlg, "contactList")->count(), 1);
    EXPECT_EQ(errorReports(), std::vector<QString>{QStringLiteral("Read beyond end of file.")});
}

TEST_F(ContactPickerTest, ChoosingTheSecondOfThreeTakesItsNumberAndHides)
{
    writeFile("ctinfo.dat", threeContacts);
    QWidget owner;
    // A QPointer turns null if its object is deleted, which lets the end of the test tell a hidden
    // picker from a destroyed one.
    QPointer<ContactPicker> picker = makePicker(&owner);
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Select contact person!"));
    EXPECT_FALSE(picker->isModal());
    picker->show();
    auto* combo = child<QComboBox>(picker, "contactList");
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), -1);
    combo->setCurrentIndex(1);
    EXPECT_EQ(chosen.number(), QStringLiteral("+4422"));
    // Due once, at the main window's next activation.
    EXPECT_EQ(chosen.take(), std::optional(QStringLiteral("+4422")));
    // Taking the number uses up its being due but doesn't clear it, so number() still returns it
    // afterwards.
    EXPECT_EQ(chosen.take(), std::nullopt);
    EXPECT_EQ(chosen.number(), QStringLiteral("+4422"));
    // Lets events posted by the choice run first, so anything they do to the picker shows in the
    // checks that follow.
    QApplication::processEvents();
    ASSERT_FALSE(picker.isNull());
    EXPECT_FALSE(picker->isVisible());
}

// Any change of item is a choice. From no selection, Down moves to item 0, so the picker takes
// Alice's number and hides before a second key could move on.
TEST_F(ContactPickerTest, TheFirstItemReachedWithTheKeyboardDecides)
{
    writeFile("ctinfo.dat", threeContacts);
    QWidget owner;
    auto* picker = makePicker(&owner);
    picker->show();
    QTest::keyClick(child<QComboBox>(picker, "contactList"), Qt::Key_Down);
    EXPECT_EQ(chosen.number(), QStringLiteral("+4411"));
    EXPECT_FALSE(picker->isVisible());
}

TEST_F(ContactPickerTest, EmptyNameIsIgnoredAndEmptyPhoneIsTaken)
{
    writeFile("ctinfo.dat", threeContacts + contactBytes("Nophone", ""));
    QWidget owner;
    auto* picker = makePicker(&owner);
    picker->show();
    auto* combo = child<QComboBox>(picker, "contactList");
    // The nameless contact does have the number +4433, but without a name it isn't taken and the
    // picker stays open.
    combo->setCurrentIndex(2);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(chosen.number(), QString());

    // Sets a number first, so the empty result below proves that the choice replaced it and not
    // that nothing was ever chosen.
    chosen.choose(QStringLiteral("earlier"));
    combo->setCurrentIndex(3);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(chosen.number(), QString());
}

TEST_F(ContactPickerTest, TwoPickersEachDecide)
{
    writeFile("ctinfo.dat", threeContacts);
    QWidget owner;
    auto* first = makePicker(&owner);
    auto* second = makePicker(&owner);
    first->show();
    second->show();
    child<QComboBox>(second, "contactList")->setCurrentIndex(0);
    EXPECT_EQ(chosen.number(), QStringLiteral("+4411"));
    // The first picker still works after the second has decided, and the later choice replaces the
    // earlier: +4411 becomes +4422.
    child<QComboBox>(first, "contactList")->setCurrentIndex(1);
    EXPECT_EQ(chosen.number(), QStringLiteral("+4422"));
}

TEST_F(ContactPickerTest, NoFileOrReadOnlyFileGivesAnEmptyList)
{
    QWidget owner;
    auto* empty = makePicker(&owner);
    EXPECT_EQ(child<QComboBox>(empty, "contactList")->count(), 0);
    // No file is silent, whereas the refused file below gives exactly one report.
    EXPECT_TRUE(messages.empty());

    writeFile("ctinfo.dat", threeContacts);
    records_test::makeReadOnly("ctinfo.dat");
    records_test::Unprivileged nobody;
    if (!nobody.active())
        GTEST_SKIP() << "cannot drop privileges";
    // Has to be made after privileges are dropped, because the picker opens the file while it is
    // being constructed.
    auto* denied = makePicker(&owner);
    EXPECT_EQ(child<QComboBox>(denied, "contactList")->count(), 0);
    EXPECT_EQ(errorReports(), std::vector<QString>{QStringLiteral("File access denied.")});
}

} // namespace
