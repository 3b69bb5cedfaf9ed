// The pay-slip run of a generated, calculated month (1,000, 10,000 and 50,000 workers)
// as the program runs it (totals, loan instalments and returns fields included),
// beside the limit probe doing the same database work through SQLite's C API
// (bench/month_probe.h), the two taking turns three times in one run from the same
// month and keeping their best. Prints the program's and the probe's milliseconds,
// their ratio, the rows written and how much the process's peak memory grew while the
// program first ran. The reported time is the program's.

#include "size.h"
#include "main.h"
#include "month_company.h"
#include "month_probe.h"
#include "payroll/engine/calculation_run.h"
#include "payslips/run.h"

#include <benchmark/benchmark.h>

namespace {

// What the run reads besides the calculation rows and their workers: the month's
// header, the company, code lists and settings once, loans and the month's earlier
// instalments in one query each.
const probe::Reads kPayslipReads{{
    "SELECT * FROM PLACA WHERE LETO = 2012 AND MESEC = 6",
    "SELECT * FROM PODJETJE",
    "SELECT * FROM POSTA",
    "SELECT * FROM KODEPLAC",
    "SELECT * FROM PRISPEVKI ORDER BY SIFRA",
    "SELECT * FROM DAVEKNAPLACE",
    "SELECT * FROM VIRMANINASTAVITEV",
    "SELECT * FROM KREDIT ORDER BY DELAVEC",
    "SELECT * FROM KREDITPREMIK WHERE LETO = 2012 AND MESEC = 6",
}};

// A slip per calculation row, each with the worker's name and the row's gross, net,
// tax, contributions, deductions, allowances and transfer; the loan items each row's
// instalments.
const std::vector<probe::Expected> kPayslipFigures{
    {"the slips",
     "SELECT o.ID, RTRIM(d.IME), o.BOD, o.NETO, o.DOHODNINA, o.NAKAZILO, o.PRISPEVKIIZPLACE, o.PRISPEVKINAPLACO, "
     "o.ODBITKI, o.OSTALIDODATKI FROM OBRACUN o JOIN DELAVCI d ON d.ID = o.ID ORDER BY o.ID",
     "SELECT ID, RTRIM(IME), BOD, NETO, DOHODNINA, NAKAZILO, PRISPEVKIIZPLACE, PRISPEVKINAPLACO, ODBITKI, OSTALIDODATKI "
     "FROM LISTA WHERE LETO = 2012 AND MESEC = 6 ORDER BY ID"},
    {"the loan items", "SELECT ID, KREDIT FROM OBRACUN WHERE KREDIT <> 0 ORDER BY ID",
     "SELECT ID, SUM(NETO) FROM POSTAVKELISTA WHERE LETO = 2012 AND MESEC = 6 AND KODA = '199' GROUP BY ID ORDER BY ID"},
};

void PayslipRun(benchmark::State &state)
{
    bench::MonthCompany company(int(state.range(0)));
    if (!payroll::CalculationRun(*company.ctx, 2012, 6).run())
        state.SkipWithError("the calculation did not run");
    payslips::RunInput in;
    in.period.year = 2012;
    in.period.month = 6;
    in.paymentDate = QDate(2012, 7, 5);
    in.company = fixtures::kCompany;
    for (auto _ : state)
        probe::measureInTurns(state, *company.store, company.dbPath(), company.copyPath(), kPayslipReads, [&] {
            mz::Transaction tx(*company.store);
            payslips::PayslipRun run(*company.ctx, in);
            if (run.run() != payslips::PayslipRun::Done)
                state.SkipWithError("the pay-slip run did not finish");
            tx.commit();
        }, 3, kPayslipFigures);
}

} // namespace

BENCHMARK(PayslipRun)->Apply(bench::sizes<1000, 10000, 50000>)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
MZ_BENCH_MAIN()
