// Over the year of 10,000 workers (year_company.h):
// - gathering its 120,000 pay slips with four items each into the annual totals and
//   items, beside the limit probe (month_probe.h) that reads the same slips and items in
//   one pass each and writes the same rows through SQLite's C API;
// - VIR.DAT of a year of three income codes per worker, beside a probe reading the same
//   totals and each one's worker through SQLite's C API (each keeps its best of three).
// - deleting months 1-15 of that gathered year (every item goes, every total with it),
//   beside the probe reading the same items and totals and doing the same deletes
//   through SQLite's C API.
// "ratio" is program / probe.

#include "annual/incometax/deletion.h"
#include "annual/incometax/gathering.h"
#include "annual/incometax/taxfiles.h"
#include "month_probe.h"
#include "year_company.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

const probe::Reads kGatheringReads{{
                                       "SELECT * FROM PODJETJE",
                                       "SELECT * FROM PREJEMEK",
                                       "SELECT * FROM PLACA WHERE LETO = 2012",
                                       "SELECT * FROM DELAVCI",
                                       "SELECT * FROM LISTA ORDER BY DATUMNAKAZILA, ROW_ID",
                                       "SELECT * FROM POSTAVKELISTA ORDER BY LETO, MESEC, ID, ROW_ID",
                                   },
                                   false};

void IncomeTaxGathering(benchmark::State &state)
{
    bench::YearCompany &year = bench::yearCompany();
    annual::incometax::GatheringInput in;
    in.taxYear = bench::kYear;
    in.from = QDate(bench::kYear, 1, 1);
    in.to = QDate(bench::kYear + 1, 1, 31);
    in.slips = true;
    const QString program = year.store->path();
    const QString before = year.dir.filePath("before.db");
    for (auto _ : state)
        probe::measureInTurns(state, *year.store, program, before, kGatheringReads, [&] {
            in.digestAsked = annual::incometax::yearDigest(*year.store, in.taxYear);
            mz::JobControl control;
            mz::Transaction tx(*year.store);
            const annual::incometax::GatheringResult r = annual::incometax::gatherIncome(*year.store, in, control);
            tx.commit();
            if (r.slips != bench::kYearWorkers * bench::kYearMonths)
                state.SkipWithError("not every slip was gathered");
        });
    state.counters["slips"] = bench::kYearWorkers * bench::kYearMonths;
}
BENCHMARK(IncomeTaxGathering)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The totals of 2013: three codes for every worker of the year company.
void addTotals(mz::Store &store)
{
    if (store.count(DOHODNINA::table(), mz::Where().eq("LETO", 2013)) > 0)
        return;
    mz::Transaction tx(store);
    DOHODNINA d;
    for (int i = bench::kFirstYearWorker; i < bench::kFirstYearWorker + bench::kYearWorkers; ++i)
        for (qint32 code : {1101, 1102, 1103}) {
            d.clear();
            d.LETO = 2013;
            d.ID_DELAVEC = i;
            d.ID_PREJEMEK = code;
            d.DAVCNASTEVILKA = QStringLiteral("12345678");
            d.BRUTO = mz::Decimal::fromUnits(1800000 + i, 2);
            d.PRISPEVKI = mz::Decimal::fromUnits(400000 + i, 2);
            d.AKONTACIJA = mz::Decimal::fromUnits(200000 + i, 2);
            store.add(d);
        }
    tx.commit();
}

double probeVirFile(const QString &path, qint64 *lines)
{
    probe::Db db(path);
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt *rows = db.prepare("SELECT * FROM DOHODNINA WHERE LETO = 2013 ORDER BY LETO, ID_DELAVEC, ID_PREJEMEK");
    sqlite3_stmt *worker = db.prepare("SELECT * FROM DELAVCI WHERE ID = ? ORDER BY ROW_ID LIMIT 1");
    qint64 sink = 0, n = 0;
    const int idColumn = [&] {
        for (int c = 0, count = sqlite3_column_count(rows); c < count; ++c)
            if (qstrcmp(sqlite3_column_name(rows, c), "ID_DELAVEC") == 0)
                return c;
        return 0;
    }();
    while (sqlite3_step(rows) == SQLITE_ROW) {
        for (int c = 0, count = sqlite3_column_count(rows); c < count; ++c)
            sink += sqlite3_column_type(rows, c) == SQLITE_TEXT ? sqlite3_column_bytes(rows, c)
                                                                : sqlite3_column_int64(rows, c);
        sqlite3_bind_int64(worker, 1, sqlite3_column_int64(rows, idColumn));
        sink += probe::consume(worker);
        ++n;
    }
    sqlite3_finalize(rows);
    sqlite3_finalize(worker);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    benchmark::DoNotOptimize(sink);
    *lines = n;
    return ms;
}

void VirFileOfAYear(benchmark::State &state)
{
    bench::YearCompany &year = bench::yearCompany();
    addTotals(*year.store);
    year.store->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    double programMs = 0, probeMs = 0;
    qint64 lines = 0, rows = 0;
    for (auto _ : state)
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer timer;
            timer.start();
            const annual::incometax::TaxFile file = annual::incometax::buildVirFile(*year.store, 2013);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            lines = file.lines;
            const double limit = probeVirFile(year.store->path(), &rows);
            programMs = round == 0 ? ms : std::min(programMs, ms);
            probeMs = round == 0 ? limit : std::min(probeMs, limit);
        }
    if (lines != rows + 3)
        state.SkipWithError("VIR.DAT has another number of lines");
    state.SetIterationTime(programMs / 1000);
    state.counters["program_ms"] = programMs;
    state.counters["probe_ms"] = probeMs;
    state.counters["ratio"] = programMs / probeMs;
    state.counters["lines"] = double(lines);
}
BENCHMARK(VirFileOfAYear)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The year 2012 gathered from the year company's pay slips, once.
void gatherYear(bench::YearCompany &year)
{
    if (year.store->count(DOHODNINAPOSTAVKA::table(), mz::Where().eq("LETO", bench::kYear)) > 0)
        return;
    annual::incometax::GatheringInput in;
    in.taxYear = bench::kYear;
    in.from = QDate(bench::kYear, 1, 1);
    in.to = QDate(bench::kYear + 1, 1, 31);
    in.slips = true;
    in.digestAsked = annual::incometax::yearDigest(*year.store, in.taxYear);
    mz::JobControl control;
    mz::Transaction tx(*year.store);
    annual::incometax::gatherIncome(*year.store, in, control);
    tx.commit();
}

const probe::Reads kDeletionReads{{
                                      "SELECT * FROM DOHODNINAPOSTAVKA WHERE LETO = 2012 AND MESEC BETWEEN 1 AND 15 "
                                      "ORDER BY LETO, MESEC, ID_DELAVEC, ID_PREJEMEK, ROW_ID",
                                      "SELECT * FROM DOHODNINA WHERE LETO = 2012 ORDER BY LETO, ID_DELAVEC, ID_PREJEMEK",
                                  },
                                  false};

void IncomeTaxDeletionOfAYear(benchmark::State &state)
{
    bench::YearCompany &year = bench::yearCompany();
    gatherYear(year);
    const qint64 items = year.store->count(DOHODNINAPOSTAVKA::table(), mz::Where().eq("LETO", bench::kYear));
    const QString program = year.store->path();
    const QString before = year.dir.filePath("before-deletion.db");
    annual::incometax::DeletionInput in;
    in.taxYear = bench::kYear;
    in.fromMonth = 1;
    in.toMonth = 15;
    for (auto _ : state)
        probe::measureInTurns(state, *year.store, program, before, kDeletionReads, [&] {
            mz::JobControl control;
            mz::Transaction tx(*year.store);
            const annual::incometax::DeletionResult r = annual::incometax::deleteMonths(*year.store, in, control);
            tx.commit();
            if (r.items != items)
                state.SkipWithError("not every item was deleted");
        });
    // the year as gathered, for the benchmarks that follow
    probe::restore(*year.store, before);
    state.counters["items"] = double(items);
}
BENCHMARK(IncomeTaxDeletionOfAYear)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
