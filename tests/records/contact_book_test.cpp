// SPDX-License-Identifier: GPL-3.0-or-later
#include "records_fixture.h"

#include "records/contact_book.h"
#include "records/contact_removal.h"

#include <sys/stat.h>

using namespace records;
using records_test::contactBytes;
using records_test::ioErrorOf;

namespace {

// Checks ContactBook and removeContactRecords against real bytes in ctinfo.dat. A record is 42
// bytes: a 21-byte name field, then a 21-byte phone field, each a length byte followed by up to 20
// characters. The tests write a file, load names or phones into the book's table, save by index or
// with -1 for a new contact, and read the file back. Loading comes before saving, because an index
// means the contact's place in the book as it was loaded.
class ContactBookTest : public records_test::RecordsTest {
protected:
    // The member book is destroyed only after TearDown has finished, so it is released by hand
    // here, ahead of the base fixture's own teardown.
    void TearDown() override
    {
        book.release();
        RecordsTest::TearDown();
    }

    // Takes the book as a parameter, which hides the member, so a test can also load a fresh one.
    static QStringList loadNames(ContactBook& book)
    {
        QStringList names;
        book.loadNames([&](const QString& name) { names << name; });
        return names;
    }

    ContactBook book;

    // Three records make 126 bytes: Alice starts at 0, Bob at 42 and Carol at 84.
    const QByteArray threeContacts = contactBytes("Alice", "+4411") + contactBytes("Bob", "+4422") +
                                     contactBytes("Carol Longname", "+4433");
};

TEST_F(ContactBookTest, LoadingListsNamesInFileOrderAndFillsOnlyTheNameHalves)
{
    // The picker loaded a Phone half earlier in the run.
    writeFile("ctinfo.dat", contactBytes("", "") + contactBytes("", "kept"));
    // Puts "kept" into the phone half of entry 1. The file is then replaced, so finding that text
    // later shows that loading names did not touch the phones.
    book.loadPhones([](const QString&) {});
    writeFile("ctinfo.dat", threeContacts);
    EXPECT_EQ(loadNames(book), (QStringList{QStringLiteral("Alice"), QStringLiteral("Bob"),
                                            QStringLiteral("Carol Longname")}));
    EXPECT_EQ(book.name(1), QStringLiteral("Bob"));
    // The file now says +4422 for this record; the older phone stays until loadPhones runs again.
    EXPECT_EQ(book.phone(1), QStringLiteral("kept"));

    QStringList pickerNames;
    // The callback gets names here too, though it is the phone halves that are filled.
    book.loadPhones([&](const QString& name) { pickerNames << name; });
    EXPECT_EQ(pickerNames.size(), 3);
    EXPECT_EQ(book.phone(1), QStringLiteral("+4422"));
    EXPECT_EQ(book.name(2), QStringLiteral("Carol Longname"));
}

TEST_F(ContactBookTest, OverwriteKeepsSizeAndTheOtherRecords)
{
    writeFile("ctinfo.dat", threeContacts);
    loadNames(book);
    book.save(1, QStringLiteral("Bobby"), QStringLiteral("+4499"));

    const QByteArray bytes = readFile("ctinfo.dat");
    ASSERT_EQ(bytes.size(), threeContacts.size());
    // Record 1 covers bytes 42 to 83, so everything before 42 and from 84 on must be as it was.
    EXPECT_EQ(bytes.left(42), threeContacts.left(42));
    EXPECT_EQ(bytes.mid(84), threeContacts.mid(84));
    // The record is written whole: the Name tail no longer keeps "Longname"'s rest from the
    // last record loading read into the buffer (it once did); every unused byte is zero.
    EXPECT_EQ(bytes.mid(42, 21), QByteArray("\x05"
                                            "Bobby" +
                                            QByteArray(15, '\0')));
    // The phone field starts 21 bytes into the record, at 42 + 21 = 63: one length byte, five
    // characters and 15 zeros fill it.
    EXPECT_EQ(bytes.mid(63, 21), QByteArray("\x05+4499") + QByteArray(15, '\0'));
}

TEST_F(ContactBookTest, AppendGrowsByOneRecord)
{
    struct Case {
        QString name;
        QString phone;
        QByteArray nameField;
        QByteArray phoneField;
    };
    // Thirty characters are cut to the 20 that fit, with length byte 0x14. Empty texts still make
    // a full record, each field starting with a zero length. The literals are split after \x04 and
    // \x01 because the D or 1 that follows would be read as another hex digit.
    const std::vector<Case> cases = {
        {QStringLiteral("Dave"), QStringLiteral("+4444"),
         "\x04"
         "Dave",
         "\x05+4444"},
        {QString(30, QLatin1Char('N')), QStringLiteral("1"), "\x14" + QByteArray(20, 'N'),
         "\x01"
         "1"},
        {QString(), QString(), QByteArray(1, '\0'), QByteArray(1, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        writeFile("ctinfo.dat", threeContacts);
        // A new book for each row keeps the table of the previous row out of the result.
        ContactBook fresh;
        loadNames(fresh);
        fresh.save(-1, c.name, c.phone);
        const QByteArray bytes = readFile("ctinfo.dat");
        ASSERT_EQ(bytes.size(), threeContacts.size() + 42);
        EXPECT_EQ(bytes.left(126), threeContacts);
        // The new record starts at 3 * 42 = 126 and its phone field at 147. Only the length byte
        // and the text are compared here, not the unused tail.
        EXPECT_EQ(bytes.mid(126, c.nameField.size()), c.nameField);
        EXPECT_EQ(bytes.mid(147, c.phoneField.size()), c.phoneField);
    }
}

TEST_F(ContactBookTest, EmptyFileListsNothingAndTheSaveIsRecordZero)
{
    writeFile("ctinfo.dat", {});
    EXPECT_TRUE(loadNames(book).isEmpty());
    book.save(-1, QStringLiteral("Eve"), QStringLiteral("+4455"));
    EXPECT_EQ(readFile("ctinfo.dat"), contactBytes("Eve", "+4455"));
}

TEST_F(ContactBookTest, MissingFileIsCreatedForTheSaveOnly)
{
    EXPECT_TRUE(loadNames(book).isEmpty());
    // Loading from a missing file is no error and must not leave an empty file behind.
    EXPECT_FALSE(fileExists("ctinfo.dat"));
    book.save(-1, QStringLiteral("Eve"), QStringLiteral("+4455"));
    EXPECT_EQ(readFile("ctinfo.dat"), contactBytes("Eve", "+4455"));
}

TEST_F(ContactBookTest, ReadOnlyFileIsAccessDeniedAndStaysUntouched)
{
    writeFile("ctinfo.dat", threeContacts);
    records_test::makeReadOnly("ctinfo.dat");
    // Both codes start out empty, so a call that raised no error would fail the comparisons below
    // instead of passing by chance.
    std::optional<int> loadCode;
    std::optional<int> saveCode;
    QStringList names;
    {
        // Root may write to read-only files, so the calls run without privileges, or the test is
        // skipped. The block ends before the checks, which need the results but not the lowered
        // rights.
        records_test::Unprivileged nobody;
        if (!nobody.active())
            GTEST_SKIP() << "cannot drop privileges";
        loadCode = ioErrorOf([&] { names = loadNames(book); });
        saveCode =
            ioErrorOf([&] { book.save(-1, QStringLiteral("Eve"), QStringLiteral("+4455")); });
    }
    EXPECT_EQ(loadCode, kIoErrorAccessDenied);
    EXPECT_TRUE(names.isEmpty());
    // A failed load must not leave the book holding the file.
    EXPECT_FALSE(book.isOpen());
    EXPECT_EQ(saveCode, kIoErrorAccessDenied);
    EXPECT_EQ(readFile("ctinfo.dat"), threeContacts);
}

TEST_F(ContactBookTest, PartialLastRecordFailsLoadingAndRefusesAnAppend)
{
    const QByteArray bytes = contactBytes("Alice", "+4411") + QByteArray(1, '\x03');
    ASSERT_EQ(bytes.size(), 43);
    writeFile("ctinfo.dat", bytes);
    QStringList names;
    // The callback adds straight to names, so what was delivered before the error can be checked:
    // Alice is whole, and the one byte after her is not a record.
    EXPECT_EQ(ioErrorOf([&] { book.loadNames([&](const QString& name) { names << name; }); }),
              kIoErrorReadBeyondEnd);
    EXPECT_EQ(names, QStringList{QStringLiteral("Alice")});

    // No record is written at a position that is not a record boundary.
    EXPECT_EQ(ioErrorOf([&] { book.save(-1, QStringLiteral("Eve"), QStringLiteral("1")); }),
              kIoErrorReadBeyondEnd);
    // The refused append must leave all 43 bytes alone, the stray one included.
    EXPECT_EQ(readFile("ctinfo.dat"), bytes);

    // Overwriting a whole record still works.
    book.save(0, QStringLiteral("Ann"), QStringLiteral("+4411"));
    EXPECT_EQ(readFile("ctinfo.dat").left(4), QByteArray("\x03"
                                                         "Ann"));
    // The stray byte is still there: overwriting record 0 touches bytes 0 to 41 and does not trim
    // the file.
    EXPECT_EQ(readFile("ctinfo.dat").size(), 43);
}

TEST_F(ContactBookTest, MoreRecordsThanTheTableHoldsAreAllListedInRange)
{
    QByteArray bytes;
    for (int i = 0; i < 150; ++i)
        bytes += contactBytes("n" + QByteArray::number(i), "p" + QByteArray::number(i));
    writeFile("ctinfo.dat", bytes);

    const QStringList names = loadNames(book);
    ASSERT_EQ(names.size(), 150);
    EXPECT_EQ(names.back(), QStringLiteral("n149"));
    // The table must have grown to the number of records, since name(149) below reads its last
    // entry. A smaller one ends the test here.
    ASSERT_GE(book.tableSize(), 150u);
    EXPECT_EQ(book.name(149), QStringLiteral("n149"));
    // Only names have been loaded so far, so the phone half is still empty.
    EXPECT_EQ(book.phone(149), QString());

    book.loadPhones([](const QString&) {});
    EXPECT_EQ(book.phone(120), QStringLiteral("p120"));
    // An index past the last record, or a negative one, reads as an empty text.
    EXPECT_EQ(book.phone(150), QString());
    EXPECT_EQ(book.phone(-1), QString());
}

TEST_F(ContactBookTest, LengthByteBeyondTwentyIsReadAsTwenty)
{
    QByteArray bytes = contactBytes("ABCDEFGHIJKLMNOPQRST", "1");
    // 0xC8 is 200, far more than the field holds. Read as it stands, it would run on into the
    // phone field and the bytes after it.
    bytes[0] = static_cast<char>(0xC8);
    writeFile("ctinfo.dat", bytes);
    EXPECT_EQ(loadNames(book), QStringList{QStringLiteral("ABCDEFGHIJKLMNOPQRST")});
}

TEST_F(ContactBookTest, CharactersAreStoredAsSingleBytes)
{
    writeFile("ctinfo.dat", {});
    loadNames(book);
    book.save(-1, QStringLiteral("Jos\u00e9 \u20ac"), QStringLiteral("\u4e2d1"));
    // Six characters make six bytes after the length: é is e9 and the euro sign 80.
    EXPECT_EQ(readFile("ctinfo.dat").left(7).toHex(' '), QByteArray("06 4a 6f 73 e9 20 80"));
    // The Chinese character has no single byte and is stored as 3f, a question mark, so the length
    // is still 2.
    EXPECT_EQ(readFile("ctinfo.dat").mid(21, 3).toHex(' '), QByteArray("02 3f 31"));
}

// A removal keeps the other records' texts, writes each whole (an older text's tail, once
// kept byte for byte, is zeroed), puts the new book in place in one step with the old one's
// permissions, and changes nothing when nothing is picked.
TEST_F(ContactBookTest, RemovalKeepsTheOtherRecordsAsTheyWereAndTheirPermissions)
{
    const QByteArray bobWhole = contactBytes("Bob", "+4422");
    QByteArray bob = bobWhole;
    // Bob's name uses bytes 0 to 3 of the record, so byte 10 lies in the unused tail and does not
    // change his name.
    bob[10] = 'x'; // a tail byte left by an older, longer text
    const QByteArray before = contactBytes("Alice", "+4411") + bob +
                              contactBytes("Carol Longname", "+4433") + contactBytes("Dan", "1");
    writeFile("ctinfo.dat", before);
    ASSERT_EQ(::chmod("ctinfo.dat", 0640), 0);

    std::vector<ContactRecord> seen;
    // The callback sees all records and returns the indexes to remove. Index 99 matches none and
    // is ignored, which is why the count is 2 and not 3.
    const int removed = removeContactRecords([&](const std::vector<ContactRecord>& all) {
        seen = all;
        return std::set<int>{0, 2, 99};
    });
    EXPECT_EQ(removed, 2);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2].Name.text(), QStringLiteral("Carol Longname"));
    // Bob comes back with a clean tail, not with the 'x' that was in the file.
    EXPECT_EQ(readFile("ctinfo.dat"), bobWhole + contactBytes("Dan", "1"));
    struct stat after {};
    ASSERT_EQ(::stat("ctinfo.dat", &after), 0);
    // The mask leaves just the permission bits, without the file type that st_mode also carries.
    EXPECT_EQ(after.st_mode & 0777, 0640u);

    const QByteArray kept = readFile("ctinfo.dat");
    EXPECT_EQ(
        removeContactRecords([](const std::vector<ContactRecord>&) { return std::set<int>{}; }), 0);
    EXPECT_EQ(readFile("ctinfo.dat"), kept);

    // A torn book is not rewritten; no book is no removal.
    writeFile("ctinfo.dat", before + "\x02");
    // The extra byte makes the length no multiple of 42. The removal fails although record 0 is
    // whole and could have been picked.
    EXPECT_EQ(ioErrorOf([] {
                  removeContactRecords(
                      [](const std::vector<ContactRecord>&) { return std::set<int>{0}; });
              }),
              kIoErrorReadBeyondEnd);
    EXPECT_EQ(readFile("ctinfo.dat"), before + "\x02");
    ASSERT_TRUE(QFile::remove(QStringLiteral("ctinfo.dat")));
    // Unlike loading, which takes a missing file for an empty book, a removal reports it as an
    // error.
    EXPECT_EQ(ioErrorOf([] {
                  removeContactRecords(
                      [](const std::vector<ContactRecord>&) { return std::set<int>{0}; });
              }),
              kIoErrorFileNotFound);
}

// The editor loaded the book, then a removal replaced it: OK overwrites the contact the user
// chose, wherever it is now, in the new book.
TEST_F(ContactBookTest, AnOverwriteAfterARemovalGoesToTheChosenContactInTheNewBook)
{
    writeFile("ctinfo.dat", threeContacts);
    loadNames(book);
    removeContactRecords([](const std::vector<ContactRecord>&) { return std::set<int>{0}; });
    // Index 2 is Carol as loaded. With Alice gone she is record 1 of the new file, so the write
    // must land at byte 42 and the size stay at 84.
    book.save(2, QStringLiteral("Carol"), QStringLiteral("+4434"));
    const QByteArray after = readFile("ctinfo.dat");
    ASSERT_EQ(after.size(), 84);
    EXPECT_EQ(after.left(42), contactBytes("Bob", "+4422"));
    EXPECT_EQ(after.mid(42, 6), QByteArray("\x05"
                                           "Carol"));

    // A contact the removal took is appended rather than written over another one.
    writeFile("ctinfo.dat", threeContacts);
    loadNames(book);
    removeContactRecords([](const std::vector<ContactRecord>&) { return std::set<int>{1}; });
    // Index 1 was Bob, who is no longer in the file. Writing to place 1 would destroy Carol, who
    // has moved there, so the record goes to the end: 84 + 42 = 126 bytes.
    book.save(1, QStringLiteral("Bobby"), QStringLiteral("+4499"));
    const QByteArray appended = readFile("ctinfo.dat");
    ASSERT_EQ(appended.size(), 126);
    EXPECT_EQ(appended.left(84), threeContacts.left(42) + threeContacts.mid(84));
    EXPECT_EQ(appended.mid(84, 6), QByteArray("\x05"
                                              "Bobby"));
}

} // namespace
