// The worker cards over a year of 1,000, 10,000 and 50,000 workers (bench/year_company.h):
// - the worker card's build of the whole year (every item read, the card rows written
//   under one mark), beside the limit probe reading the same items' columns and the
//   runs and writing the same rows through SQLite's C API (bench/month_probe.h), the
//   two taking turns, each keeping its best; the probe's tables must equal the
//   program's. The peak memory growth of the program's first turn shows whether the
//   build holds what it has built (it should not grow with the workers);
// - the combined card's "F3 Izračun" for one worker, beside one SQLite statement summing
//   the same items by code through the key by year and worker, prepared for each
//   reckoning as the program prepares its own, the two taking turns; the 22 lines the
//   probe's sums give must equal the program's.
// "ratio" is program / probe.

#include "size.h"
#include "main.h"
#include "month_probe.h"
#include "platform/core/job.h"
#include "platform/store/jobrun.h"
#include "reports/cards/cardbuild.h"
#include "reports/cards/combinedcard.h"
#include "year_company.h"

#include <QGuiApplication>
#include <QHash>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

const probe::Reads kCardReads{{
                                  "SELECT MESEC, ID, KODA, KOLICINA, BRUTO, NETO, DOHODNINA FROM POSTAVKELISTA "
                                  "WHERE LETO = 2012 AND MESEC >= 1 AND MESEC <= 15 ORDER BY LETO, MESEC, ID",
                                  "SELECT MESEC, TIP FROM PLACA WHERE LETO = 2012",
                              },
                              false};

// The card's totals (column 16) per pay code must be the year's items summed by code,
// one row per worker and code; the regular runs' summary row one per worker.
const std::vector<probe::Expected> kCardFigures{
    {"the card's totals by code",
     "SELECT KODA, COUNT(DISTINCT ID), SUM(BRUTO), SUM(NETO), SUM(KOLICINA) FROM POSTAVKELISTA "
     "WHERE LETO = 2012 AND KODA NOT IN ('195', '196') GROUP BY KODA ORDER BY KODA",
     "SELECT KODA, COUNT(*), SUM(BOD_16), SUM(NETO_16), SUM(KOLICINA_16) FROM KARTONDELAVCA "
     "WHERE KODA NOT IN ('195', '196', '998', '999') GROUP BY KODA ORDER BY KODA"},
    {"each worker's card by code and month",
     "SELECT ID, KODA, COALESCE(SUM(CASE WHEN MESEC = 1 THEN BRUTO END), 0), "
     "COALESCE(SUM(CASE WHEN MESEC = 2 THEN BRUTO END), 0), COALESCE(SUM(CASE WHEN MESEC = 3 THEN BRUTO END), 0), "
     "COALESCE(SUM(CASE WHEN MESEC = 4 THEN BRUTO END), 0), COALESCE(SUM(CASE WHEN MESEC = 5 THEN BRUTO END), 0), "
     "COALESCE(SUM(CASE WHEN MESEC = 6 THEN BRUTO END), 0), COALESCE(SUM(CASE WHEN MESEC = 7 THEN BRUTO END), 0), "
     "COALESCE(SUM(CASE WHEN MESEC = 8 THEN BRUTO END), 0), COALESCE(SUM(CASE WHEN MESEC = 9 THEN BRUTO END), 0), "
     "COALESCE(SUM(CASE WHEN MESEC = 10 THEN BRUTO END), 0), COALESCE(SUM(CASE WHEN MESEC = 11 THEN BRUTO END), 0), "
     "COALESCE(SUM(CASE WHEN MESEC = 12 THEN BRUTO END), 0), SUM(BRUTO), SUM(NETO), SUM(KOLICINA) "
     "FROM POSTAVKELISTA WHERE LETO = 2012 AND KODA NOT IN ('195', '196') GROUP BY ID, KODA ORDER BY ID, KODA",
     "SELECT ID_DELAVEC, KODA, BOD_1, BOD_2, BOD_3, BOD_4, BOD_5, BOD_6, BOD_7, BOD_8, BOD_9, BOD_10, BOD_11, BOD_12, "
     "BOD_16, NETO_16, KOLICINA_16 FROM KARTONDELAVCA WHERE KODA NOT IN ('195', '196', '998', '999') "
     "ORDER BY ID_DELAVEC, KODA"},
    {"the card's summary rows", "SELECT DISTINCT ID FROM LISTA WHERE LETO = 2012 ORDER BY ID",
     "SELECT ID_DELAVEC FROM KARTONDELAVCA WHERE KODA = '999' ORDER BY ID_DELAVEC"},
};

void WorkerCardBuild(benchmark::State &state)
{
    bench::YearCompany &y = bench::yearCompany(int(state.range(0)));
    const QString program = y.store->path();
    const QString before = y.dir.filePath("before-card.db");
    // The largest year is there for the memory: one turn each.
    const int turns = y.workers > bench::kYearWorkers ? 1 : 5;
    for (auto _ : state)
        probe::measureInTurns(
            state, *y.store, program, before, kCardReads,
            [&] {
                mz::JobControl job;
                const mz::JobResult r = mz::runJob(
                    *y.store,
                    [](mz::Store &s, mz::JobControl &c) {
                        return reports::cards::buildCards(s, {bench::kYear, 1, 15}, 1, c);
                    },
                    job);
                if (r.outcome != mz::JobResult::Done)
                    state.SkipWithError("the card was not built");
            },
            turns, kCardFigures);
    state.counters["workers"] = y.workers;
}
BENCHMARK(WorkerCardBuild)->Apply(bench::sizes<1000, 10000, 50000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// The 22 lines from the items' sums by code, as the card's category table adds them.
reports::cards::CombinedFigures linesOf(const QHash<QString, std::pair<qint64, qint64>> &byCode)
{
    reports::cards::CombinedFigures f;
    const auto &cats = reports::cards::combinedCategories();
    for (int i = 0; i < cats.size(); ++i) {
        for (const QString &c : cats[i].hourCodes)
            f.hours[size_t(i)] += mz::Decimal::fromUnits(byCode.value(c).first, 2);
        for (const QString &c : cats[i].amountCodes)
            f.amounts[size_t(i)] += mz::Decimal::fromUnits(byCode.value(c).second, 2);
    }
    for (int i = 0; i < cats.size(); ++i) {
        for (int l : cats[i].hourLines)
            f.hours[size_t(i)] += f.hours[size_t(l - 1)];
        for (int l : cats[i].amountLines)
            f.amounts[size_t(i)] += f.amounts[size_t(l - 1)];
    }
    return f;
}

void CombinedCardOfOneWorker(benchmark::State &state)
{
    bench::YearCompany &y = bench::yearCompany(int(state.range(0)));
    const qint32 worker = bench::kFirstYearWorker + y.workers / 2 + 21;
    probe::Db db(y.store->path());
    using Clock = std::chrono::steady_clock;
    double programBest = 1e9, probeBest = 1e9;
    reports::cards::CombinedFigures program, limit;
    for (auto _ : state) {
        for (int turn = 0; turn < 100; ++turn) {
            mz::JobControl job;
            auto t0 = Clock::now();
            program = reports::cards::combinedCard(*y.store, {bench::kYear, 1, 15, worker}, job);
            programBest = std::min(programBest, std::chrono::duration<double>(Clock::now() - t0).count());

            t0 = Clock::now();
            sqlite3_stmt *st = db.prepare("SELECT KODA, SUM(KOLICINA), SUM(BRUTO) FROM POSTAVKELISTA "
                                          "INDEXED BY \"POSTAVKELISTA__KEY_LETO_ID_KODA\" "
                                          "WHERE LETO = ? AND ID = ? AND MESEC >= 1 AND MESEC <= 15 GROUP BY KODA");
            sqlite3_bind_int(st, 1, bench::kYear);
            sqlite3_bind_int(st, 2, worker);
            QHash<QString, std::pair<qint64, qint64>> byCode;
            while (sqlite3_step(st) == SQLITE_ROW)
                byCode.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))),
                              {sqlite3_column_int64(st, 1), sqlite3_column_int64(st, 2)});
            sqlite3_finalize(st);
            limit = linesOf(byCode);
            probeBest = std::min(probeBest, std::chrono::duration<double>(Clock::now() - t0).count());
        }
        state.SetIterationTime(programBest);
    }
    if (program.hours != limit.hours || program.amounts != limit.amounts || limit.amounts[0].isZero()) {
        state.SkipWithError("the program's lines differ from the probe's");
        return;
    }
    state.counters["program_ms"] = programBest * 1000;
    state.counters["probe_ms"] = probeBest * 1000;
    state.counters["ratio"] = programBest / probeBest;
}
BENCHMARK(CombinedCardOfOneWorker)->Apply(bench::sizes<1000, 10000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int status = bench::runBenchmarks(argc, argv);
    return status;
}
