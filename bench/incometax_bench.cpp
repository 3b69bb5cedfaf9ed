// Gathering the income-tax year of 10,000 workers (year_company.h: 120,000 pay slips
// with four items each) into the annual totals and items, beside the limit probe
// (month_probe.h) that reads the same slips and items in one pass each and writes the
// same rows through SQLite's C API. "ratio" is program / probe.

#include "annual/incometax/gathering.h"
#include "month_probe.h"
#include "year_company.h"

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

} // namespace

BENCHMARK_MAIN();
