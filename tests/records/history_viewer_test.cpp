#include "records_fixture.h"

#include "records/dialogs/history_viewer.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace records;
using records_test::historyBytes;

namespace {

const QString kSeparator(46, QLatin1Char('_'));

class HistoryViewerTest : public records_test::RecordsTest {
protected:
    static QStringList memoLines(TForm6& dlg)
    {
        auto* memo = dlg.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        EXPECT_NE(memo, nullptr);
        return memo ? memo->toPlainText().split(QLatin1Char('\n')) : QStringList();
    }
};

TEST_F(HistoryViewerTest, OneFailedRecordShowsFourExactLines)
{
    writeFile("rec.dat", historyBytes("12/15/00 3:04:05 PM", "5551234", "Hello there", "failed"));
    TForm6 dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("History archive"));
    EXPECT_EQ(dlg.findChild<QGroupBox*>(QStringLiteral("GroupBox1"))->title(),
              QStringLiteral("History Archive"));
    EXPECT_EQ(memoLines(dlg),
              (QStringList{kSeparator,
                           QStringLiteral(
                               "No.1Phonenum: 5551234  Sendtime: 12/15/00 3:04:05 PM  Send failed"),
                           QStringLiteral("Content: Hello there"), kSeparator}));
    EXPECT_TRUE(messages.empty());
    auto* memo = dlg.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    EXPECT_TRUE(memo->isReadOnly());
}

TEST_F(HistoryViewerTest, RecordsAreNumberedInFileOrderWithFullFieldsUncut)
{
    QByteArray bytes;
    for (int i = 1; i <= 10; ++i)
        bytes += historyBytes("t", "n" + QByteArray::number(i), QByteArray(100, 'c'), "ok");
    writeFile("rec.dat", bytes);
    TForm6 dlg;
    const QStringList lines = memoLines(dlg);
    ASSERT_EQ(lines.size(), 31);
    EXPECT_EQ(lines[1], QStringLiteral("No.1Phonenum: n1  Sendtime: t  Send ok"));
    EXPECT_TRUE(lines[28].startsWith(QStringLiteral("No.10Phonenum: n10")))
        << lines[28].toStdString();
    EXPECT_EQ(lines[29].size(), 109);
    EXPECT_EQ(lines[30], kSeparator);
}

TEST_F(HistoryViewerTest, PartialLastRecordIsReportedAndTheWholeOnesShown)
{
    writeFile("rec.dat", historyBytes("t1", "111", "one", "ok") +
                             historyBytes("t2", "222", "two", "failed") + QByteArray(10, '\0'));
    TForm6 dlg;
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
            QFile::remove(QStringLiteral("rec.dat"));
            ASSERT_TRUE(QDir().mkdir(QStringLiteral("rec.dat")));
        }
        TForm6 dlg;
        EXPECT_EQ(memoLines(dlg), QStringList{kSeparator});
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(HistoryViewerTest, ReadOnlyFileIsReportedAndShowsTheSeparatorAlone)
{
    writeFile("rec.dat", historyBytes("t1", "111", "one", "ok"));
    records_test::makeReadOnly("rec.dat");
    records_test::Unprivileged nobody;
    if (!nobody.active())
        GTEST_SKIP() << "cannot drop privileges";
    TForm6 dlg;
    EXPECT_EQ(errorReports(), std::vector<QString>{QStringLiteral("File access denied.")});
    EXPECT_EQ(memoLines(dlg), QStringList{kSeparator});
}

TEST_F(HistoryViewerTest, CloseClosesIt)
{
    TForm6 dlg;
    dlg.show();
    auto* close = dlg.findChild<QPushButton*>(QStringLiteral("Button1"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("&Close"));
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
}

} // namespace
