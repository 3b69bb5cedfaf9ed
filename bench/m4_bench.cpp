// Over the year of 10,000 workers (year_company.h): gathering its 120,000 pay slips with
// four items each into the M-4 year rows and month rows, beside the limit probe
// (month_probe.h) that reads the same slips, items and workers in one pass each and
// writes the same rows through SQLite's C API. "ratio" is program / probe.

#include "annual/m4/gathering.h"
#include "month_probe.h"
#include "year_company.h"

#include <benchmark/benchmark.h>

namespace {

const probe::Reads kGatheringReads{{
                                       "SELECT * FROM PODJETJE",
                                       "SELECT * FROM DELAVCI",
                                       "SELECT * FROM LISTA WHERE LETO = 2012 ORDER BY LETO, MESEC, ID",
                                       "SELECT * FROM POSTAVKELISTA ORDER BY LETO, MESEC, ID, ROW_ID",
                                   },
                                   false};

void M4Gathering(benchmark::State &state)
{
    bench::YearCompany &year = bench::yearCompany();
    annual::m4::GatheringInput in;
    in.year = bench::kYear;
    const QString program = year.store->path();
    const QString before = year.dir.filePath("before.db");
    for (auto _ : state)
        probe::measureInTurns(state, *year.store, program, before, kGatheringReads, [&] {
            in.digestAsked = annual::m4::yearDigest(*year.store, in.year);
            mz::JobControl control;
            mz::Transaction tx(*year.store);
            const annual::m4::GatheringResult r = annual::m4::gatherYear(*year.store, in, control);
            tx.commit();
            if (r.slips != bench::kYearWorkers * bench::kYearMonths)
                state.SkipWithError("not every slip was gathered");
        });
    state.counters["slips"] = bench::kYearWorkers * bench::kYearMonths;
}
BENCHMARK(M4Gathering)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
