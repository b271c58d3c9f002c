// SPDX-License-Identifier: GPL-3.0-or-later
#include "history_dir.h"
#include "records/history_file.h"
#include "records/history_text.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

namespace {

// One append to a history that already holds state.range(0) records. The cost must not
// grow with the file: the end is found from its size, not by walking it.
void BM_HistoryAppend(benchmark::State& state)
{
    const HistoryDir dir(state.range(0));
    const QDateTime now = QDateTime::currentDateTime();
    records::HistoryFile history;
    for (auto _ : state)
        history.append(QStringLiteral("5551234"), QStringLiteral("hello there"),
                       QStringLiteral("ok"), now);
}
BENCHMARK(BM_HistoryAppend)->Arg(1000)->Arg(100000)->Arg(1000000)->UseRealTime();

// The history viewer's whole text for 100 000 records.
void BM_HistoryViewerText(benchmark::State& state)
{
    const HistoryDir dir(state.range(0));
    records::HistoryFile history;
    for (auto _ : state) {
        QString text;
        records::buildHistoryText(history, text);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HistoryViewerText)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
