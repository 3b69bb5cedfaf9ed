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
#include "platform/core/daycount.h"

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

// A slip per calculation row, every field of it from the row, its worker and the run's
// payment date; each loan that takes an instalment its item (the instalment, creditor,
// account and the instalments left after it), its record of the month and the loan's
// counters moved on by one instalment; every item on its worker's cost carrier.
std::vector<probe::Expected> payslipFigures()
{
    const std::string paid = std::to_string(mz::dayNumber(QDate(2012, 7, 5)));
    return {
        {"the slips",
         "SELECT 2012, 6, o.ID, d.IME, 0, o.BOD, o.BOD_OBRACUN, o.NETO, o.REFUNDACIJA, o.PRISPEVKINAPLACO, "
         "o.PRISPEVKIIZPLACE, o.PRISPEVKIIZPLACEREFUNDACIJA, d.TOCKE, o.OSEBNAOCEN, o.NORMA, o.OSTALIDODATKI, o.ODBITKI, "
         "o.NAKAZILO, o.K195, o.DOHODNINA, o.DOHODNINA_BREZ_REFUNDACIJE, o.PROCENTOLAJSAVE, o.OSNOVADAVEKNAPLACE, o.K197, "
         "o.SIFRADAVKANAPLACE, d.STROSKOVNINOSILEC, " + paid + ", o.ZNESEKOLAJSAVEOTROK, MIN(MAX(o.STEVILOOTROK, 0), 255), "
         "o.DELOVNADOBAMESECEV, o.DELOVNADOBALET, o.URNAPOSTAVKA, o.NEIZPLACANARAZLIKA, o.NEIZPLACANARAZLIKAPRISPEVKI, "
         "o.NEPLACANAODSOTNOST, o.NEPLACANAODSOTNOSTPRISPEVKI, MIN(d.DOPUST + d.DOPUSTPRENOS, 255), d.DOPUSTPORABLJEN, "
         "d.DOPUSTNAVOLJO, d.SIFRABANKE, o.ZNESEKDODATNEOLAJSAVE, 0 FROM OBRACUN o JOIN DELAVCI d ON d.ID = o.ID ORDER BY o.ID",
         "SELECT LETO, MESEC, ID, IME, STATUS, BOD, BOD_OBRACUN, NETO, REFUNDACIJA, PRISPEVKINAPLACO, PRISPEVKIIZPLACE, "
         "PRISPEVKIIZPLACEREFUNDACIJA, TOCKE, OSEBNAOCEN, NORMA, OSTALIDODATKI, ODBITKI, NAKAZILO, OSNOVADOHODNINA, "
         "DOHODNINA, DOHODNINA_BREZ_REFUNDACIJE, PROCENTOLAJSAVE, OSNOVADAVEKNAPLACE, DAVEKNAPLACE, RAZREDDAVKANAPLACE, "
         "SIFRANOSILEC, DATUMNAKAZILA, ZNESEKOLAJSAVEOTROK, STEVILOOTROK, DELOVNADOBAMESECEV, DELOVNADOBALET, "
         "URNAPOSTAVKA, NEIZPLACANARAZLIKA, NEIZPLACANARAZLIKAPRISPEVKI, NEPLACANAODSOTNOST, NEPLACANAODSOTNOSTPRISPEVKI, "
         "DOPUST, DOPUSTPORABLJEN, DOPUSTNAVOLJO, SIFRABANKE, ZNESEKDODATNEOLAJSAVE, REGRESPROCENTDAVKA FROM LISTA "
         "ORDER BY ID"},
        {"the loan items",
         "SELECT 2012, 6, DELAVEC, OBROK1, IDKREDITORJA, PARTIJAKREDITA, MAX(STEVILOOBROKOV - STEVILOPREJPLACANIH - "
         "STEVILOPLACANIH - 1, 0) FROM KREDIT WHERE STEVILOOBROKOV1 > 0 ORDER BY DELAVEC, ROW_ID",
         "SELECT LETO, MESEC, ID, NETO, IDKREDITORJA, PARTIJAKREDITA, PREOSTALIHOBROKOVKREDITA FROM POSTAVKELISTA "
         "WHERE KODA = '199' ORDER BY ID, ROW_ID"},
        {"the loans' records of the month",
         "SELECT 2012, 6, ROW_ID, DELAVEC, IDKREDITORJA, PARTIJAKREDITA, OBROK1, STOPNJEVANO, STEVILOPREOSTALIH, "
         "ZNESEKPREOSTALIH, STEVILOPREOSTALIH, ZNESEKPREOSTALIH FROM KREDIT WHERE STEVILOOBROKOV1 > 0 AND STOPNJEVANO = 0 "
         "ORDER BY ROW_ID",
         "SELECT LETO, MESEC, KREDIT, DELAVEC, IDKREDITORJA, PARTIJAKREDITA, OBROK, STOPNJEVANO, STEVILOPREOSTALIH, "
         "ZNESEKPREOSTALIH, STEVILOPREOSTALIHPO, ZNESEKPREOSTALIHPO FROM KREDITPREMIK ORDER BY KREDIT"},
        {"the loans' counters",
         "SELECT ROW_ID, DELAVEC, STEVILOPLACANIH + (STEVILOOBROKOV1 > 0), ZNESEKPLACANIH + CASE WHEN STEVILOOBROKOV1 > 0 "
         "THEN OBROK1 ELSE 0 END FROM KREDIT ORDER BY ROW_ID",
         "SELECT ROW_ID, DELAVEC, STEVILOPLACANIH, ZNESEKPLACANIH FROM KREDIT ORDER BY ROW_ID"},
        {"the items' cost carrier", "SELECT 0",
         "SELECT COUNT(*) FROM POSTAVKELISTA p JOIN DELAVCI d ON d.ID = p.ID WHERE p.SIFRANOSILEC <> d.STROSKOVNINOSILEC"},
    };
}

// What no figure works out from the source rows yet, replayed by the probe alone: the
// amounts of the items other than the loans' (each code's split of the gross into net,
// contributions and tax), the run's return lines and payroll-tax figures on its header,
// and the month's recapitulations and contribution lines.
const std::vector<std::string> kPayslipReplayed{
    "POSTAVKELISTA.KOLICINA", "POSTAVKELISTA.BRUTO", "POSTAVKELISTA.PRISPEVKI", "POSTAVKELISTA.DOHODNINA", "PLACA.*",
    "PLACAREKAPITULACIJA.*", "PLACAZBIR.*", "POSTAVKELISTAPRISPEVKI.*", "POSTAVKEREK.*", "SPPRISPEVKIREK.*",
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
        }, 3, payslipFigures(), kPayslipReplayed);
}

} // namespace

BENCHMARK(PayslipRun)->Apply(bench::sizes<1000, 10000, 50000>)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
MZ_BENCH_MAIN()
