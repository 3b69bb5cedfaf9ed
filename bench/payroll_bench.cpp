// The month's calculation of a generated company (1,000, 10,000 and 50,000 workers)
// through the program, beside the limit probe doing the same database work through
// SQLite's C API (bench/month_probe.h), the two taking turns three times in one run
// from the same month and keeping their best. Prints the program's and the probe's
// milliseconds, their ratio, the rows written and how much the process's peak memory
// grew while the program first ran. The reported time is the program's.

#include "size.h"
#include "month_company.h"
#include "month_probe.h"
#include "payroll/engine/calculation_run.h"

#include <benchmark/benchmark.h>

namespace {

// What the calculation reads besides its rows and their workers: the month's header,
// code lists, rates and brackets once, loans and the year's earlier leave in one query each.
const probe::Reads kCalculationReads{{
    "SELECT * FROM PLACA WHERE LETO = 2012 AND MESEC = 6",
    "SELECT * FROM PODJETJE",
    "SELECT * FROM KODEPLAC",
    "SELECT * FROM PRISPEVKI ORDER BY SIFRA",
    "SELECT * FROM DAVCNALESTVICA WHERE MESECLETO = 62012",
    "SELECT * FROM DAVEKNAPLACE",
    "SELECT * FROM MALICA",
    "SELECT * FROM DNEVNICA",
    "SELECT * FROM KILOMETRINE",
    "SELECT * FROM RELACIJE",
    "SELECT * FROM RELACIJESTROSKI",
    "SELECT * FROM MINULODELO",
    "SELECT * FROM STALNOST",
    "SELECT * FROM SINDIKAT",
    "SELECT * FROM OBCINA",
    "SELECT * FROM KRAJEVNESKUPNOSTI",
    "SELECT * FROM KREDIT ORDER BY DELAVEC",
    "SELECT * FROM POSTAVKELISTA WHERE LETO = 2012 AND MESEC <> 6 AND KODA = '010' ORDER BY ID",
}};

// Every calculation row calculated (a gross and a net), and the loan instalments the
// month's rows deduct the instalments of the workers' loans.
const std::vector<probe::Expected> kCalculationFigures{
    {"the rows calculated", "SELECT COUNT(*) FROM OBRACUN",
     "SELECT COUNT(*) FROM OBRACUN WHERE BOD > 0 AND NETO > 0"},
    {"the loan instalments", "SELECT COUNT(*), SUM(OBROK1) FROM KREDIT WHERE STEVILOPREOSTALIH > 0",
     "SELECT COUNT(*), SUM(KREDIT) FROM OBRACUN WHERE KREDIT <> 0"},
};

void CalculateMonth(benchmark::State &state)
{
    bench::MonthCompany company(int(state.range(0)));
    for (auto _ : state)
        probe::measureInTurns(state, *company.store, company.dbPath(), company.copyPath(), kCalculationReads, [&] {
            payroll::CalculationRun run(*company.ctx, 2012, 6);
            if (!run.run())
                state.SkipWithError("the calculation did not run");
        }, 3, kCalculationFigures);
}

} // namespace

BENCHMARK(CalculateMonth)->Apply(bench::sizes<1000, 10000, 50000>)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK_MAIN();
