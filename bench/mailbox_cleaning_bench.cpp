// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/mailbox_cleaning.h"

#include <benchmark/benchmark.h>

// A mailbox page of about 1 MB: messages of a few wrapped lines with the blank lines and
// blank-only lines the cleaning thins and marks.
static QStringList megabytePage()
{
    QStringList lines;
    qsizetype bytes = 0;
    int n = 0;
    while (bytes < 1024 * 1024) {
        const QString line = (n % 5 == 3) ? QString()
                             : (n % 7 == 4)
                                 ? QStringLiteral(" ")
                                 : QStringLiteral("From 5550%1: see you at eight").arg(n);
        lines << line;
        bytes += line.size() + 2;
        ++n;
    }
    return lines;
}

static void BM_CleanMegabytePage(benchmark::State& state)
{
    const QStringList page = megabytePage();
    for (auto _ : state)
        benchmark::DoNotOptimize(portal::cleanMailboxLines(page));
    state.SetBytesProcessed(state.iterations() * 1024 * 1024);
}
BENCHMARK(BM_CleanMegabytePage);

BENCHMARK_MAIN();
