#include "records_fixture.h"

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

template <class W> W* child(QWidget* parent, const char* name)
{
    auto* widget = parent->findChild<W*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

class ContactDialogsTest : public records_test::RecordsTest {
protected:
    const QByteArray threeContacts =
        contactBytes("Alice", "+4411") + contactBytes("Bob", "+4422") + contactBytes("", "+4433");
};

using ContactEditorTest = ContactDialogsTest;
using ContactPickerTest = ContactDialogsTest;

TEST_F(ContactEditorTest, ShowsItsTextsAndTheNamesWithNoneSelected)
{
    writeFile("ctinfo.dat", threeContacts);
    TForm2 dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Configure it!"));
    const std::vector<std::pair<const char*, const char*>> texts = {
        {"Button1", "&Cancle"}, {"Button2", "&Ok"}, {"Button3", "&Help"}};
    for (const auto& [name, text] : texts)
        EXPECT_EQ(child<QPushButton>(&dlg, name)->text(), QString::fromLatin1(text));
    EXPECT_EQ(child<QGroupBox>(&dlg, "GroupBox1")->title(),
              QStringLiteral("Add Contact - Phone Number should contain the country code!"));
    EXPECT_EQ(
        child<QLabel>(&dlg, "Label5")->text(),
        QStringLiteral("Please select the name first, then enter the new info in 'Add Contact'"));

    auto* combo = child<QComboBox>(&dlg, "ComboBox3");
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Alice"));
    EXPECT_EQ(combo->itemText(2), QString());
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ContactEditorTest, ChoosingANameFillsEdit1AndOkOverwritesItsRecord)
{
    writeFile("ctinfo.dat", threeContacts);
    TForm2 dlg;
    dlg.show();
    auto* edit1 = child<QLineEdit>(&dlg, "Edit1");
    auto* edit2 = child<QLineEdit>(&dlg, "Edit2");
    QTest::keyClicks(edit2, QStringLiteral("+4499"));
    child<QComboBox>(&dlg, "ComboBox3")->setCurrentIndex(1);
    EXPECT_EQ(edit1->text(), QStringLiteral("Bob"));
    EXPECT_EQ(edit2->text(), QStringLiteral("+4499"));

    QTest::mouseClick(child<QPushButton>(&dlg, "Button2"), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    const QByteArray bytes = readFile("ctinfo.dat");
    ASSERT_EQ(bytes.size(), threeContacts.size());
    EXPECT_EQ(bytes.left(42), threeContacts.left(42));
    EXPECT_EQ(bytes.mid(84), threeContacts.mid(84));
    EXPECT_EQ(bytes.mid(42, 4), QByteArray("\x03"
                                           "Bob"));
    EXPECT_EQ(bytes.mid(63, 6), QByteArray("\x05+4499"));
}

TEST_F(ContactEditorTest, OkWithoutANamedSelectionAppends)
{
    // -1: nothing selected; 2: the item with an empty name counts as no selection.
    for (const int selected : {-1, 2}) {
        SCOPED_TRACE(selected);
        writeFile("ctinfo.dat", threeContacts);
        TForm2 dlg;
        dlg.show();
        child<QComboBox>(&dlg, "ComboBox3")->setCurrentIndex(selected);
        QTest::keyClicks(child<QLineEdit>(&dlg, "Edit1"), QStringLiteral("Dave"));
        QTest::mouseClick(child<QPushButton>(&dlg, "Button2"), Qt::LeftButton);
        const QByteArray bytes = readFile("ctinfo.dat");
        ASSERT_EQ(bytes.size(), threeContacts.size() + 42);
        EXPECT_EQ(bytes.left(126), threeContacts);
        EXPECT_EQ(bytes.mid(126, 5), QByteArray("\x04"
                                                "Dave"));
        EXPECT_EQ(bytes.at(147), '\0');
    }
}

TEST_F(ContactEditorTest, CancelCloseHelpEnterAndEscWriteNothing)
{
    writeFile("ctinfo.dat", threeContacts);
    TForm2 dlg;
    dlg.show();
    auto* edit1 = child<QLineEdit>(&dlg, "Edit1");
    QTest::keyClicks(edit1, QStringLiteral("Zed"));

    QTest::mouseClick(child<QPushButton>(&dlg, "Button3"), Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());
    QTest::keyClick(edit1, Qt::Key_Return);
    QTest::keyClick(edit1, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    // Enter on a focused button does not press it either.
    auto* ok = child<QPushButton>(&dlg, "Button2");
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(readFile("ctinfo.dat"), threeContacts);

    QTest::mouseClick(child<QPushButton>(&dlg, "Button1"), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    TForm2 other;
    other.show();
    other.close();
    EXPECT_EQ(readFile("ctinfo.dat"), threeContacts);
}

TEST_F(ContactEditorTest, MissingFileIsCreatedByOk)
{
    TForm2 dlg;
    dlg.show();
    EXPECT_EQ(child<QComboBox>(&dlg, "ComboBox3")->count(), 0);
    QTest::keyClicks(child<QLineEdit>(&dlg, "Edit1"), QStringLiteral("Eve"));
    QTest::keyClicks(child<QLineEdit>(&dlg, "Edit2"), QStringLiteral("+4455"));
    QTest::mouseClick(child<QPushButton>(&dlg, "Button2"), Qt::LeftButton);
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
             writeFile("other.dat", replacement);
             ASSERT_EQ(::rename("other.dat", "ctinfo.dat"), 0);
         },
         replacement},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        writeFile("ctinfo.dat", threeContacts);
        TForm2 dlg;
        dlg.show();
        ASSERT_EQ(child<QComboBox>(&dlg, "ComboBox3")->count(), 3);
        c.change();
        QTest::keyClicks(child<QLineEdit>(&dlg, "Edit1"), QStringLiteral("Eve"));
        QTest::keyClicks(child<QLineEdit>(&dlg, "Edit2"), QStringLiteral("+4455"));
        QTest::mouseClick(child<QPushButton>(&dlg, "Button2"), Qt::LeftButton);
        EXPECT_TRUE(messages.empty());
        EXPECT_FALSE(dlg.isVisible());

        const QByteArray after = readFile("ctinfo.dat");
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
        TForm2 dlg;
        dlg.show();
        QTest::mouseClick(child<QPushButton>(&dlg, "Button2"), Qt::LeftButton);
    }
    struct stat made {};
    ASSERT_EQ(::stat("ctinfo.dat", &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0600u);
}

TEST_F(ContactDialogsTest, AHugeSparseBookListsItsFirstRecordsAndOkStillAppendsAtTheEnd)
{
    // 2.5 million records, 105 MB, of which only the first names hold text.
    constexpr qint64 kRecords = 2'500'000;
    writeFile("ctinfo.dat", contactBytes("Alice", "+4411") + contactBytes("Bob", "+4422"));
    {
        QFile file(QStringLiteral("ctinfo.dat"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(kRecords * 42)); // sparse: costs no disk space
    }

    TForm2 editor;
    editor.show();
    auto* names = child<QComboBox>(&editor, "ComboBox3");
    EXPECT_EQ(names->count(), records::kContactListLimit);
    EXPECT_EQ(names->itemText(1), QStringLiteral("Bob"));
    QTest::keyClicks(child<QLineEdit>(&editor, "Edit1"), QStringLiteral("Eve"));
    QTest::mouseClick(child<QPushButton>(&editor, "Button2"), Qt::LeftButton);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(QFile(QStringLiteral("ctinfo.dat")).size(), (kRecords + 1) * 42);

    TForm4 picker;
    auto* choices = child<QComboBox>(&picker, "ComboBox1");
    EXPECT_EQ(choices->count(), records::kContactListLimit);
    choices->setCurrentIndex(1);
    EXPECT_EQ(PickedNumber, QStringLiteral("+4422"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(ContactEditorTest, ReadOnlyFileIsReportedAndOkLeavesItUntouchedAndOpen)
{
    writeFile("ctinfo.dat", threeContacts);
    records_test::makeReadOnly("ctinfo.dat");
    {
        records_test::Unprivileged nobody;
        if (!nobody.active())
            GTEST_SKIP() << "cannot drop privileges";
        TForm2 dlg;
        dlg.show();
        EXPECT_EQ(child<QComboBox>(&dlg, "ComboBox3")->count(), 0);
        QTest::keyClicks(child<QLineEdit>(&dlg, "Edit1"), QStringLiteral("Eve"));
        QTest::mouseClick(child<QPushButton>(&dlg, "Button2"), Qt::LeftButton);
        EXPECT_TRUE(dlg.isVisible());
    }
    EXPECT_EQ(errorReports(), (std::vector<QString>{QStringLiteral("File access denied."),
                                                    QStringLiteral("File access denied.")}));
    EXPECT_EQ(readFile("ctinfo.dat"), threeContacts);
}

TEST_F(ContactEditorTest, PartialLastRecordIsReportedAfterTheWholeOnesAreListed)
{
    writeFile("ctinfo.dat", contactBytes("Alice", "+4411") + QByteArray(1, '\x01'));
    TForm2 dlg;
    EXPECT_EQ(child<QComboBox>(&dlg, "ComboBox3")->count(), 1);
    EXPECT_EQ(errorReports(), std::vector<QString>{QStringLiteral("Read beyond end of file.")});
}

TEST_F(ContactPickerTest, ChoosingTheSecondOfThreeTakesItsNumberAndHides)
{
    writeFile("ctinfo.dat", threeContacts);
    QWidget owner;
    QPointer<TForm4> picker = new TForm4(&owner);
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Select contact person!"));
    EXPECT_FALSE(picker->isModal());
    picker->show();
    auto* combo = child<QComboBox>(picker, "ComboBox1");
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), -1);
    combo->setCurrentIndex(1);
    EXPECT_EQ(PickedNumber, QStringLiteral("+4422"));
    // Due once, at the main window's next activation.
    EXPECT_EQ(takePickedNumber(), std::optional(QStringLiteral("+4422")));
    EXPECT_EQ(takePickedNumber(), std::nullopt);
    EXPECT_EQ(PickedNumber, QStringLiteral("+4422"));
    QApplication::processEvents();
    ASSERT_FALSE(picker.isNull());
    EXPECT_FALSE(picker->isVisible());
}

TEST_F(ContactPickerTest, TheFirstItemReachedWithTheKeyboardDecides)
{
    writeFile("ctinfo.dat", threeContacts);
    QWidget owner;
    auto* picker = new TForm4(&owner);
    picker->show();
    QTest::keyClick(child<QComboBox>(picker, "ComboBox1"), Qt::Key_Down);
    EXPECT_EQ(PickedNumber, QStringLiteral("+4411"));
    EXPECT_FALSE(picker->isVisible());
}

TEST_F(ContactPickerTest, EmptyNameIsIgnoredAndEmptyPhoneIsTaken)
{
    writeFile("ctinfo.dat", threeContacts + contactBytes("Nophone", ""));
    QWidget owner;
    auto* picker = new TForm4(&owner);
    picker->show();
    auto* combo = child<QComboBox>(picker, "ComboBox1");
    combo->setCurrentIndex(2);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(PickedNumber, QString());

    PickedNumber = QStringLiteral("earlier");
    combo->setCurrentIndex(3);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(PickedNumber, QString());
}

TEST_F(ContactPickerTest, TwoPickersEachDecide)
{
    writeFile("ctinfo.dat", threeContacts);
    QWidget owner;
    auto* first = new TForm4(&owner);
    auto* second = new TForm4(&owner);
    first->show();
    second->show();
    child<QComboBox>(second, "ComboBox1")->setCurrentIndex(0);
    EXPECT_EQ(PickedNumber, QStringLiteral("+4411"));
    child<QComboBox>(first, "ComboBox1")->setCurrentIndex(1);
    EXPECT_EQ(PickedNumber, QStringLiteral("+4422"));
}

TEST_F(ContactPickerTest, NoFileOrReadOnlyFileGivesAnEmptyList)
{
    QWidget owner;
    auto* empty = new TForm4(&owner);
    EXPECT_EQ(child<QComboBox>(empty, "ComboBox1")->count(), 0);
    EXPECT_TRUE(messages.empty());

    writeFile("ctinfo.dat", threeContacts);
    records_test::makeReadOnly("ctinfo.dat");
    records_test::Unprivileged nobody;
    if (!nobody.active())
        GTEST_SKIP() << "cannot drop privileges";
    auto* denied = new TForm4(&owner);
    EXPECT_EQ(child<QComboBox>(denied, "ComboBox1")->count(), 0);
    EXPECT_EQ(errorReports(), std::vector<QString>{QStringLiteral("File access denied.")});
}

} // namespace
