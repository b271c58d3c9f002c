// SPDX-License-Identifier: GPL-3.0-or-later
#include "records_fixture.h"

#include "records/dialogs/history_viewer.h"
#include "records/dialogs/lines_view.h"
#include "records/history_text.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include <climits>
#include <cstring>

#include <unistd.h>

using namespace records;
using records_test::historyBytes;

namespace {

const QString kSeparator(46, QLatin1Char('_'));

class HistoryViewerTest : public records_test::RecordsTest {
protected:
    static LinesView* memo(HistoryViewer& dlg)
    {
        return dlg.findChild<LinesView*>(QStringLiteral("historyText"));
    }

    static QStringList memoLines(HistoryViewer& dlg)
    {
        LinesView* view = memo(dlg);
        // ASSERT_NE needs a function returning void, so a missing view is only recorded here. The
        // loop condition then keeps the null pointer from being used, and the result is an empty
        // list.
        EXPECT_NE(view, nullptr);
        QStringList lines;
        for (int i = 0; view && i < view->lineCount(); ++i)
            lines.append(view->line(i));
        return lines;
    }

    // A rec.dat of `size` bytes without data written: every record reads as zero bytes.
    static void writeSparseHistory(qint64 size)
    {
        // truncate() fails on a path that does not exist, so the file is created first. Growing it
        // leaves a hole that reads as zeros. The ASSERT below leaves only this helper, not the
        // test that called it.
        writeFile("rec.dat", {});
        ASSERT_EQ(::truncate("rec.dat", static_cast<off_t>(size)), 0);
    }

    // GoogleTest builds a new fixture for each test, so no test sees another's buffer. As a member
    // it also outlives the dialogs made in the test bodies.
    HistoryFile history;
};

TEST_F(HistoryViewerTest, OneFailedRecordShowsFourExactLines)
{
    writeFile("rec.dat", historyBytes("12/15/00 3:04:05 PM", "5551234", "Hello there", "failed"));
    HistoryViewer dlg(history);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("History archive"));
    EXPECT_EQ(dlg.findChild<QGroupBox*>(QStringLiteral("archiveBox"))->title(),
              QStringLiteral("History Archive"));
    EXPECT_EQ(memoLines(dlg),
              (QStringList{kSeparator,
                           QStringLiteral(
                               "No.1Phonenum: 5551234  Sendtime: 12/15/00 3:04:05 PM  Send failed"),
                           QStringLiteral("Content: Hello there"), kSeparator}));
    EXPECT_TRUE(messages.empty());

    // Assistive tools read the lines on screen as one read-only text.
    dlg.show();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(memo(dlg));
    ASSERT_NE(accessible, nullptr);
    EXPECT_TRUE(accessible->state().readOnly);
    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    // The lines are joined by single line feeds with none after the last, the same form the
    // clipboard test expects.
    EXPECT_EQ(text->text(0, text->characterCount()), memoLines(dlg).join(QLatin1Char('\n')));
}

TEST_F(HistoryViewerTest, RecordsAreNumberedInFileOrderWithFullFieldsUncut)
{
    QByteArray bytes;
    for (int i = 1; i <= 10; ++i)
        bytes += historyBytes("t", "n" + QByteArray::number(i), QByteArray(100, 'c'), "ok");
    writeFile("rec.dat", bytes);
    HistoryViewer dlg(history);
    const QStringList lines = memoLines(dlg);
    // Ten records give 3 * 10 + 1 = 31 lines, and the tenth heading stands at 3 * 10 - 2 = 28.
    ASSERT_EQ(lines.size(), 31);
    EXPECT_EQ(lines[1], QStringLiteral("No.1Phonenum: n1  Sendtime: t  Send ok"));
    EXPECT_TRUE(lines[28].startsWith(QStringLiteral("No.10Phonenum: n10")))
        << lines[28].toStdString();
    // The 9 characters of "Content: " plus the 100 written; a shorter line would mean the field
    // was cut.
    EXPECT_EQ(lines[29].size(), 109);
    EXPECT_EQ(lines[30], kSeparator);
}

TEST_F(HistoryViewerTest, PartialLastRecordIsReportedAndTheWholeOnesShown)
{
    writeFile("rec.dat", historyBytes("t1", "111", "one", "ok") +
                             historyBytes("t2", "222", "two", "failed") + QByteArray(10, '\0'));
    HistoryViewer dlg(history);
    // Comparing with a list of one also proves that the error is reported once, not once per
    // record or per line read.
    EXPECT_EQ(errorReports(), std::vector<QString>{QStringLiteral("Read beyond end of file.")});
    const QStringList lines = memoLines(dlg);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[4], QStringLiteral("No.2Phonenum: 222  Sendtime: t2  Send failed"));
    EXPECT_EQ(lines[5], QStringLiteral("Content: two"));
}

TEST_F(HistoryViewerTest, NoRecordsShowTheSeparatorAlone)
{
    // No file, an empty file, a directory of that name.
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        if (variant == 1)
            writeFile("rec.dat", {});
        if (variant == 2) {
            // The empty file left by the variant before has to go, or mkdir would fail on the
            // taken name.
            QFile::remove(QStringLiteral("rec.dat"));
            ASSERT_TRUE(QDir().mkdir(QStringLiteral("rec.dat")));
        }
        HistoryViewer dlg(history);
        EXPECT_EQ(memoLines(dlg), QStringList{kSeparator});
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(HistoryViewerTest, ReadOnlyFileIsReportedAndShowsTheSeparatorAlone)
{
    writeFile("rec.dat", historyBytes("t1", "111", "one", "ok"));
    records_test::makeReadOnly("rec.dat");
    // Root is not held back by permission bits, so the test means something only with privileges
    // dropped. The file is prepared before that, and this object is declared before the dialog so
    // that it is destroyed after it.
    records_test::Unprivileged nobody;
    if (!nobody.active())
        GTEST_SKIP() << "cannot drop privileges";
    HistoryViewer dlg(history);
    EXPECT_EQ(errorReports(), std::vector<QString>{QStringLiteral("File access denied.")});
    EXPECT_EQ(memoLines(dlg), QStringList{kSeparator});
}

TEST_F(HistoryViewerTest, ManyRecordsOpenAtTheTopAndScrollToTheNewestExactly)
{
    // 2 GiB of zero bytes: 14 316 557 whole records of empty fields and a partial one, read
    // only where the list is looked at.
    writeSparseHistory(qint64(2) << 30);
    HistoryViewer dlg(history);
    EXPECT_EQ(errorReports(), std::vector<QString>{QStringLiteral("Read beyond end of file.")});
    LinesView* view = memo(dlg);
    // 2147483648 / 150 bytes per record = 14316557, with 98 bytes over; those 98 are the partial
    // record reported above.
    constexpr int kRecords = 14316557;
    ASSERT_EQ(view->lineCount(), 3 * kRecords + 1);
    dlg.show();
    const QStringList top = view->visibleLines();
    ASSERT_GE(top.size(), 4);
    // Empty fields leave their labels and blanks standing, including the blank at the end after
    // "Send".
    EXPECT_EQ(top.mid(0, 4),
              (QStringList{kSeparator, QStringLiteral("No.1Phonenum:   Sendtime:   Send "),
                           QStringLiteral("Content: "), kSeparator}));

    QTest::keyClick(view, Qt::Key_End);
    const QStringList bottom = view->visibleLines();
    ASSERT_GE(bottom.size(), 3);
    EXPECT_EQ(bottom.mid(bottom.size() - 3),
              (QStringList{QStringLiteral("No.%1Phonenum:   Sendtime:   Send ").arg(kRecords),
                           QStringLiteral("Content: "), kSeparator}));
    // First visible line plus visible count equals the total, so the last line sits at the bottom
    // with no row missing or left over.
    EXPECT_EQ(view->firstVisibleLine() + bottom.size(), view->lineCount());
}

TEST_F(HistoryViewerTest, ViewingLeavesTheSharedBufferAsReadingEveryRecordDoes)
{
    // The viewer must leave the same bytes in the shared buffer as the read-all: the last
    // whole record, under a partial one's bytes if any.
    const QByteArray whole = historyBytes("t1", "111", QByteArray(90, 'x'), "failed") +
                             historyBytes("t2", "222", "short", "ok");
    // 300 bytes are exactly two records and must read without error; 307 leave 7 over, so the
    // read-all must fail after the second record.
    for (const QByteArray& bytes : {whole, whole + QByteArray(7, '\x05')}) {
        SCOPED_TRACE(bytes.size());
        writeFile("rec.dat", bytes);
        HistoryFile readAll;
        QString text;
        EXPECT_EQ(records_test::ioErrorOf([&] { buildHistoryText(readAll, text); }).has_value(),
                  bytes.size() % kHistoryRecordSize != 0);
        HistoryRecord afterReadAll{};
        std::memcpy(&afterReadAll, &readAll.buffer(), sizeof afterReadAll);

        HistoryFile viewed;
        HistoryViewer dlg(viewed);
        // Comparing raw bytes also covers what lies behind the end of each field's text. The two
        // records differ in every field, so a buffer left holding the first one would be noticed.
        EXPECT_EQ(std::memcmp(&afterReadAll, &viewed.buffer(), sizeof afterReadAll), 0);
        // This holds for the partial file too: the text built before the error still contains both
        // whole records.
        EXPECT_EQ(memoLines(dlg).join(QLatin1Char('\n')), text);
    }
}

TEST_F(HistoryViewerTest, AFileCutWhileShownIsReportedAndTheLaterRecordsDropped)
{
    QByteArray bytes;
    for (int i = 1; i <= 1000; ++i)
        bytes += historyBytes("t", QByteArray::number(i), "m", "ok");
    writeFile("rec.dat", bytes);
    HistoryViewer dlg(history);
    dlg.show();
    LinesView* view = memo(dlg);
    ASSERT_EQ(view->lineCount(), 3001);
    // Another program cuts the file to 10 records; the newest ones can no longer be read.
    ASSERT_EQ(::truncate("rec.dat", 10 * kHistoryRecordSize), 0);
    // Records in the middle have not been read yet.
    view->scrollToLine(1500);
    view->visibleLines(); // what the next paint reads
    // The report may arrive only once the event loop runs, so qWait keeps processing events until
    // it is there. The five seconds only bound a failing run.
    QDeadlineTimer deadline(5000);
    while (errorReports().empty() && !deadline.hasExpired())
        QTest::qWait(10);
    EXPECT_EQ(errorReports(), std::vector<QString>{QStringLiteral("Read beyond end of file.")});
    const QStringList lines = memoLines(dlg);
    ASSERT_EQ(lines.size(), 31);
    EXPECT_EQ(lines[28], QStringLiteral("No.10Phonenum: 10  Sendtime: t  Send ok"));
    EXPECT_EQ(lines[30], kSeparator);
    EXPECT_EQ(view->visibleLines().last(), kSeparator);
}

TEST_F(HistoryViewerTest, ChosenLinesAreCopiedWhole)
{
    writeFile("rec.dat",
              historyBytes("t1", "111", "one", "ok") + historyBytes("t2", "222", "two", "failed"));
    HistoryViewer dlg(history);
    dlg.show();
    LinesView* view = memo(dlg);
    view->selectLines(1, 2);
    QTest::keySequence(view, QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("No.1Phonenum: 111  Sendtime: t1  Send ok\nContent: one"));
    QTest::keySequence(view, QKeySequence::SelectAll);
    QTest::keySequence(view, QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), memoLines(dlg).join(QLatin1Char('\n')));
}

TEST_F(HistoryViewerTest, RecordsBeyondWhatAListCanNumberAreCountedAsLeftOut)
{
    // Sparse, so it costs no disk: records more than the list offers, the second count more
    // than an int holds.
    struct Case {
        qint64 leftOut;
        const char* shown;
    };
    const Case cases[] = {
        {3, "3 more records are not shown."},
        {qint64(INT_MAX) + 1, "2147483648 more records are not shown."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The sum is a qint64, so the size is computed in 64 bits; it is a whole multiple of the
        // record size, which keeps the partial-record error out of this test.
        writeSparseHistory((HistoryLines::kMaxRecords + c.leftOut) * kHistoryRecordSize);
        HistoryViewer dlg(history);
        EXPECT_TRUE(messages.empty());
        LinesView* view = memo(dlg);
        // The usual 3n + 1 lines for the records offered, plus one note after the closing
        // separator.
        ASSERT_EQ(view->lineCount(), 3 * HistoryLines::kMaxRecords + 2);
        EXPECT_EQ(view->line(view->lineCount() - 2), kSeparator);
        EXPECT_EQ(view->line(view->lineCount() - 1), QLatin1String(c.shown));
    }
}

TEST_F(HistoryViewerTest, CloseClosesIt)
{
    HistoryViewer dlg(history);
    dlg.show();
    auto* close = dlg.findChild<QPushButton*>(QStringLiteral("closeButton"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("&Close"));
    // QTest delivers the click before returning, so visibility can be checked at once.
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
}

} // namespace
