// SPDX-License-Identifier: GPL-3.0-or-later
// Two copies of the program appending to the same record file at once: every record of
// both is kept, whole, and none is written over another.

#include "records_fixture.h"

#include "records/contact_record.h"
#include "records/history_record.h"

#include <QProcess>
#include <QSet>

#include <memory>

namespace {

constexpr int kRecordsEach = 300;

class TwoWritersTest : public records_test::RecordsTest {};

TEST_F(TwoWritersTest, BothKeepEveryRecordWhole)
{
    struct Case {
        const char* kind;
        const char* file;
        int recordSize;
    };
    const std::vector<Case> cases = {
        {"history", "rec.dat", records::kHistoryRecordSize},
        {"contacts", "ctinfo.dat", records::kContactRecordSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A "go" left by the previous case would release the next pair of writers as soon as they
        // start, so it goes before they are launched.
        QFile::remove(QStringLiteral("go"));
        writeFile(c.file, {});

        // Held by pointer because a QProcess can be neither copied nor moved.
        std::vector<std::unique_ptr<QProcess>> writers;
        for (const char* tag : {"A", "B"}) {
            auto writer = std::make_unique<QProcess>();
            writer->setProcessChannelMode(QProcess::ForwardedChannels);
            writer->start(QStringLiteral(QV_RECORD_APPENDER),
                          {QString::fromLatin1(c.kind), QString::number(kRecordsEach),
                           QString::fromLatin1(tag)});
            ASSERT_TRUE(writer->waitForStarted());
            writers.push_back(std::move(writer));
        }
        // Both are waiting: let them go at the same moment.
        writeFile("go", {});
        for (auto& writer : writers) {
            // -1 sets no time limit, so a slow disk does not fail the test.
            ASSERT_TRUE(writer->waitForFinished(-1));
            EXPECT_EQ(writer->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(writer->exitCode(), 0);
        }

        const QByteArray bytes = readFile(c.file);
        // Two writers of 300 records make 600 record sizes. This must stop the test on a mismatch,
        // since the loop below copies a whole record at each step and a partial last one would be
        // read past its end.
        ASSERT_EQ(bytes.size(), 2 * kRecordsEach * c.recordSize);
        QSet<QString> seen;
        for (qsizetype at = 0; at < bytes.size(); at += c.recordSize) {
            QString id;
            if (c.recordSize == records::kHistoryRecordSize) {
                records::HistoryRecord record{};
                std::memcpy(&record, bytes.constData() + at, sizeof record);
                id = record.PhoneNum.text();
                // The content repeats the id held in the phone field, so a record mixed from two
                // writers' bytes shows up as a mismatch.
                EXPECT_EQ(record.Content.text(), QStringLiteral("message ") + id);
                EXPECT_EQ(record.Status.text(), QStringLiteral("ok"));
            } else {
                records::ContactRecord record{};
                std::memcpy(&record, bytes.constData() + at, sizeof record);
                id = record.Name.text();
                // mid(2) drops the tag and the dash: name "A-17" goes with phone "+17".
                EXPECT_EQ(record.Phone.text(), QStringLiteral("+") + id.mid(2));
            }
            EXPECT_FALSE(seen.contains(id)) << id.toStdString();
            seen.insert(id);
        }
        for (const char* tag : {"A", "B"}) {
            // Ids run from "A-0" to "A-299" and likewise for B, so a lost record is named by its
            // tag and number.
            for (int i = 0; i < kRecordsEach; ++i)
                EXPECT_TRUE(
                    seen.contains(QString::fromLatin1(tag) + QLatin1Char('-') + QString::number(i)))
                    << tag << i;
        }
    }
}

} // namespace
