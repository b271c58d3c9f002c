#include "records/history_file.h"
#include "records/history_record.h"
#include "records/history_text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

// A working directory whose rec.dat holds `count` records like the program writes them.
class HistoryDir {
public:
    explicit HistoryDir(qint64 count)
    {
        if (!m_dir.isValid() || !QDir::setCurrent(m_dir.path()))
            std::abort();
        records::HistoryRecord record{};
        record.SendTime.assign(QStringLiteral("12/15/2000 3:04:05 P"));
        record.PhoneNum.assign(QStringLiteral("5551234"));
        record.Content.assign(QStringLiteral("Dinner at eight? Bring the wine and the cake."));
        record.Status.assign(QStringLiteral("ok"));
        QByteArray block;
        for (int i = 0; i < 1000; ++i)
            block.append(reinterpret_cast<const char*>(&record), records::kHistoryRecordSize);
        QFile file(QStringLiteral("rec.dat"));
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        for (qint64 written = 0; written < count; written += 1000) {
            const qint64 n = qMin<qint64>(1000, count - written);
            file.write(block.constData(), n * records::kHistoryRecordSize);
        }
    }
    ~HistoryDir() { QDir::setCurrent(QDir::rootPath()); }

private:
    QTemporaryDir m_dir;
};

// One append to a history that already holds state.range(0) records. The cost must not
// grow with the file: the end is found from its size, not by walking it.
void BM_HistoryAppend(benchmark::State& state)
{
    const HistoryDir dir(state.range(0));
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state)
        records::AppendHistoryRecord(QStringLiteral("5551234"), QStringLiteral("hello there"),
                                     QStringLiteral("ok"), now);
}
BENCHMARK(BM_HistoryAppend)->Arg(1000)->Arg(100000)->Arg(1000000)->UseRealTime();

// The history viewer's whole text for 100 000 records.
void BM_HistoryViewerText(benchmark::State& state)
{
    const HistoryDir dir(state.range(0));
    for (auto _ : state) {
        QString text;
        records::buildHistoryText(text);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HistoryViewerText)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
