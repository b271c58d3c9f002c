// SPDX-License-Identifier: GPL-3.0-or-later
// The history viewer from its creation (the menu choice) to its first paint done, for
// 100 000 and 1 000 000 records and a 2 GiB sparse rec.dat, beside the same text put whole
// into a plain-text memo for 100 000 records (the way it was shown before); with the growth
// of the process's resident memory over each.

#include "history_dir.h"
#include "platform/ui/message_box.h"
#include "records/dialogs/history_viewer.h"
#include "records/history_text.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

double residentMb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// Shows the window and waits until it has been painted.
void showAndPaint(QWidget& window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::abort();
    QApplication::processEvents();
}

// From the menu choice (the dialog is made) to the dialog painted, then one jump to the
// newest records painted.
void BM_HistoryViewerOpen(benchmark::State& state)
{
    const HistoryDir dir(state.range(0));
    const double before = residentMb();
    records::HistoryFile history;
    for (auto _ : state) {
        records::HistoryViewer viewer(history);
        showAndPaint(viewer);
        auto* memo = viewer.findChild<QWidget*>(QStringLiteral("historyText"));
        QTest::keyClick(memo, Qt::Key_End);
        QApplication::processEvents();
        state.counters["rss_growth_mb"] = residentMb() - before;
    }
}
BENCHMARK(BM_HistoryViewerOpen)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(-1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The baseline: the whole text built and set into a plain-text memo of the viewer's size.
void BM_HistoryPlainTextMemo(benchmark::State& state)
{
    const HistoryDir dir(state.range(0));
    const double before = residentMb();
    records::HistoryFile history;
    for (auto _ : state) {
        QPlainTextEdit memo;
        memo.setReadOnly(true);
        memo.resize(305, 289);
        QString text;
        records::buildHistoryText(history, text);
        memo.setPlainText(text);
        showAndPaint(memo);
        state.counters["rss_growth_mb"] = residentMb() - before;
    }
}
BENCHMARK(BM_HistoryPlainTextMemo)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // A message box would wait for a click that never comes: a benchmark that meets one
    // stops and says so.
    platform::setMessageHook([](platform::MessageKind, const QString& text) {
        std::fprintf(stderr, "history viewer bench: a message box came up: %s\n", qPrintable(text));
        std::abort();
    });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
