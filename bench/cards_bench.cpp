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
    {"the card's summary rows", "SELECT DISTINCT ID FROM LISTA WHERE LETO = 2012 ORDER BY ID",
     "SELECT ID_DELAVEC FROM KARTONDELAVCA WHERE KODA = '999' ORDER BY ID_DELAVEC"},
};

// Every card row whole, worked out from the year's items and runs: a row per worker and
// pay code its items name, and the worker's summary row ("999" for the regular runs,
// "998" for the others); in each the month's column (1 to 15) and the total (16) of
// the gross, the net and the quantity. A code row counts the items of the regular runs
// and the holiday allowance ("026") of every run, the tax base and the tax ("195",
// "196") with their tax as the gross; the summary row counts the same items but their
// gross only where it is pay (not "000" nor "197"). Every row under the build's mark.
std::vector<probe::Expected> cardFigures()
{
    std::string cells, columns;
    for (const char *of : {"b", "n", "q"})
        for (int c = 1; c <= 16; ++c) {
            cells += std::string(", COALESCE(SUM(") + (c == 16 ? "" : "CASE WHEN col = " + std::to_string(c) + " THEN ") + of
                     + (c == 16 ? "" : " END") + "), 0)";
            columns += std::string(", ") + (of[0] == 'b' ? "BOD_" : of[0] == 'n' ? "NETO_" : "KOLICINA_") + std::to_string(c);
        }
    const std::string items =
        "(SELECT p.ID, TRIM(p.KODA) AS k, MIN(p.MESEC, 15) AS col, p.BRUTO, p.NETO, p.KOLICINA, p.DOHODNINA, "
        "COALESCE(r.TIP, 0) = 1 OR TRIM(p.KODA) = '026' AS counted, COALESCE(r.TIP, 0) = 1 AS regular FROM POSTAVKELISTA p "
        "LEFT JOIN PLACA r ON r.LETO = p.LETO AND r.MESEC = p.MESEC WHERE p.LETO = 2012 AND p.MESEC BETWEEN 1 AND 15)";
    const std::string rows =
        "SELECT ID, k AS KODA, col, CASE WHEN counted THEN CASE WHEN k IN ('195', '196') THEN DOHODNINA ELSE BRUTO END "
        "END AS b, CASE WHEN counted THEN NETO END AS n, CASE WHEN counted THEN KOLICINA END AS q FROM " + items
        + " UNION ALL SELECT ID, CASE WHEN regular THEN '999' ELSE '998' END, col, CASE WHEN counted AND k NOT IN "
          "('000', '197') THEN BRUTO END, CASE WHEN counted THEN NETO END, CASE WHEN counted THEN KOLICINA END FROM " + items;
    return {
        {"every card row", "SELECT ID, KODA, ''" + cells + ", 1, 1 FROM (" + rows + ") GROUP BY ID, KODA ORDER BY ID, KODA",
         "SELECT ID_DELAVEC, KODA, RTRIM(OPIS)" + columns + ", MIN(GRADNJA), MAX(GRADNJA) FROM KARTONDELAVCA "
         "GROUP BY ID_DELAVEC, KODA ORDER BY ID_DELAVEC, KODA"},
    };
}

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
            turns, [] {
                auto figures = kCardFigures;
                for (auto &f : cardFigures())
                    figures.push_back(f);
                return figures;
            }());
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
