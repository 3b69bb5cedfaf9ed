// The worker cards over a year of 10,000 workers (bench/year_company.h):
// - the worker card's build of the whole year (every item read, the card rows written
//   under one mark), beside the limit probe reading the same items and runs and writing
//   the same rows through SQLite's C API (bench/month_probe.h), best of three turns each;
// - the combined card's "F3 Izračun" for one worker, beside one SQLite statement summing
//   the same items by code.
// "ratio" is program / probe.

#include "month_probe.h"
#include "platform/core/job.h"
#include "platform/store/jobrun.h"
#include "reports/cards/cardbuild.h"
#include "reports/cards/combinedcard.h"
#include "year_company.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace {

const probe::Reads kCardReads{{
                                  "SELECT LETO, MESEC, ID, KODA, KOLICINA, BRUTO, NETO FROM POSTAVKELISTA "
                                  "WHERE LETO = 2012 AND MESEC >= 1 AND MESEC <= 15 ORDER BY LETO, MESEC, ID",
                                  "SELECT MESEC, TIP FROM PLACA WHERE LETO = 2012",
                              },
                              false};

void WorkerCardBuild(benchmark::State &state)
{
    bench::YearCompany &y = bench::yearCompany();
    const QString program = y.store->path();
    const QString before = y.dir.filePath("before-card.db");
    for (auto _ : state)
        probe::measureInTurns(state, *y.store, program, before, kCardReads, [&] {
            mz::JobControl job;
            const mz::JobResult r = mz::runJob(*y.store, [](mz::Store &s, mz::JobControl &c) {
                return reports::cards::buildCards(s, {bench::kYear, 1, 15}, 1, c);
            }, job);
            if (r.outcome != mz::JobResult::Done)
                state.SkipWithError("the card was not built");
        });
}
BENCHMARK(WorkerCardBuild)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

double combinedSeconds = 0, combinedProbeSeconds = 0;

void CombinedCardOfOneWorker(benchmark::State &state)
{
    bench::YearCompany &y = bench::yearCompany();
    const qint32 worker = bench::kFirstYearWorker + 4321;
    double best = 1e9;
    for (auto _ : state) {
        mz::JobControl job;
        const auto t0 = std::chrono::steady_clock::now();
        const auto f = reports::cards::combinedCard(*y.store, {bench::kYear, 1, 15, worker}, job);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        benchmark::DoNotOptimize(f.amounts[0]);
    }
    combinedSeconds = best;
}
BENCHMARK(CombinedCardOfOneWorker)->Unit(benchmark::kMillisecond)->Iterations(20);

void CombinedCardProbe(benchmark::State &state)
{
    bench::YearCompany &y = bench::yearCompany();
    probe::Db db(y.store->path());
    sqlite3_stmt *st = db.prepare("SELECT KODA, SUM(KOLICINA), SUM(BRUTO) FROM POSTAVKELISTA "
                                  "WHERE LETO = ? AND MESEC >= 1 AND MESEC <= 15 AND ID = ? GROUP BY KODA");
    double best = 1e9;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        sqlite3_bind_int(st, 1, bench::kYear);
        sqlite3_bind_int(st, 2, bench::kFirstYearWorker + 4321);
        qint64 sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            sum += sqlite3_column_int64(st, 2);
        sqlite3_reset(st);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(st);
    combinedProbeSeconds = best;
}
BENCHMARK(CombinedCardProbe)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (combinedProbeSeconds > 0)
        std::printf("combined card of one worker / SQLite: %.3f ms / %.3f ms = %.1f\n", combinedSeconds * 1000,
                    combinedProbeSeconds * 1000, combinedSeconds / combinedProbeSeconds);
    return 0;
}
