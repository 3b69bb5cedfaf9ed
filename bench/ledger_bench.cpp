// The preparation of a month's posting amounts of the regular pay (June 2012, 10,000
// workers, calculated and through the pay-slip run), every line that can be split
// split by cost place, as the program runs it (one job, one transaction), beside the
// limit probe doing the same database work through SQLite's C API
// (bench/month_probe.h), the two taking turns three times in one run from the same
// month and keeping their best. Prints the program's and the probe's milliseconds,
// their ratio, the rows written and how much the peak memory grew while the program
// first ran. The reported time is the program's.

#include "size.h"
#include "main.h"
#include "ledger/postinglines.h"
#include "ledger/preparation.h"
#include "month_company.h"
#include "month_probe.h"
#include "payroll/engine/calculation_run.h"
#include "payslips/run.h"
#include "platform/core/daycount.h"
#include "platform/store/jobrun.h"

#include <benchmark/benchmark.h>

namespace {

// What the preparation reads: the month's recapitulation and the posting lines once,
// every worker's cost place, the month's pay slips with their contribution lines, and
// the items the splits take.
const probe::Reads kPreparationReads{
    {
        "SELECT * FROM PLACAREKAPITULACIJA WHERE LETO = 2012 AND MESEC = 6 ORDER BY KODA",
        "SELECT * FROM PLACAKNJIZENJE ORDER BY TIP, ROW_ID",
        "SELECT ID, SIFRAMESTA FROM DELAVCI",
        "SELECT * FROM LISTA WHERE LETO = 2012 AND MESEC = 6",
        "SELECT * FROM POSTAVKELISTAPRISPEVKI WHERE LETO = 2012 AND MESEC = 6",
        "SELECT * FROM POSTAVKELISTA WHERE LETO = 2012 AND MESEC = 6 AND KODA IN ('060', '061', '062', '063', "
        "'064', '065', '066', '070', '071', '072', '073', '074', '075', '076', '081', '082', '083', '084', '085', "
        "'086', '087', '088', '089')",
    },
    false};

// The gross and the employer's contributions split by cost place as the month's slips
// of each place sum them; the gross line's debit, the net line's credit (the net less
// the loan instalments and what else is withheld for others) and the loans' credit as
// the slips and their items sum them.
const std::vector<probe::Expected> kPostingFigures{
    {"the split by cost place",
     "SELECT '110', d.SIFRAMESTA, SUM(l.BOD) FROM LISTA l JOIN DELAVCI d ON d.ID = l.ID WHERE l.LETO = 2012 AND "
     "l.MESEC = 6 GROUP BY 2 UNION ALL SELECT '410', d.SIFRAMESTA, SUM(l.PRISPEVKINAPLACO) FROM LISTA l JOIN DELAVCI d "
     "ON d.ID = l.ID WHERE l.LETO = 2012 AND l.MESEC = 6 GROUP BY 2 ORDER BY 1, 2",
     "SELECT KODA, SIFRAMESTA, SUM(ZNESEK) FROM PLACAKNJIZENJESM WHERE KODA IN ('110', '410') GROUP BY 1, 2 "
     "ORDER BY 1, 2"},
    {"the split's kind", "SELECT 1, 1", "SELECT MIN(TIP), MAX(TIP) FROM PLACAKNJIZENJESM"},
    {"the posting lines",
     "SELECT SUM(BOD), SUM(NETO) - (SELECT COALESCE(SUM(NETO), 0) FROM POSTAVKELISTA WHERE LETO = 2012 AND "
     "MESEC = 6 AND KODA IN ('199', '080', '190', '191', '192', '200')), (SELECT SUM(NETO) FROM POSTAVKELISTA "
     "WHERE LETO = 2012 AND MESEC = 6 AND KODA = '199') "
     "FROM LISTA WHERE LETO = 2012 AND MESEC = 6",
     "SELECT (SELECT DEBET FROM PLACAKNJIZENJE WHERE KODA = '110'), (SELECT KREDIT FROM PLACAKNJIZENJE WHERE "
     "KODA = '360'), (SELECT KREDIT FROM PLACAKNJIZENJE WHERE KODA = '199')"},
};

// The preparation's record: the first, of June 2012's regular pay, by the clerk and at
// the moment the preparation was given.
std::vector<probe::Expected> recordFigures()
{
    return {{"the preparation's record",
             "SELECT COALESCE((SELECT MAX(ID) FROM PLACAKNJIZENJEPRIPRAVA), 0) + 1, 2012, 6, 1, 'bench', "
                 + std::to_string(mz::dayNumber(QDate(2012, 7, 6))) + ", " + std::to_string(9 * 3600),
             "SELECT ID, LETO, MESEC, TIP, RTRIM(UPORABNIK), DATUM, CAS FROM PLACAKNJIZENJEPRIPRAVA ORDER BY ID DESC "
             "LIMIT 1"}};
}

void PostingPreparation(benchmark::State &state)
{
    bench::MonthCompany company(int(state.range(0)));
    if (!payroll::CalculationRun(*company.ctx, 2012, 6).run())
        state.SkipWithError("the calculation did not run");
    {
        payslips::RunInput in;
        in.period = {2012, 6};
        in.paymentDate = QDate(2012, 7, 5);
        in.company = fixtures::kCompany;
        mz::Transaction tx(*company.store);
        if (payslips::PayslipRun(*company.ctx, in).run() != payslips::PayslipRun::Done)
            state.SkipWithError("the pay-slip run did not finish");
        tx.commit();
    }
    ledger::addDefaultLines(*company.store, ledger::RegularPay);
    company.store->exec(QStringLiteral("UPDATE PLACAKNJIZENJE SET SM = 1"));
    // One moment for every round, so each round writes the same record.
    const ledger::PreparationInput in{{2012, 6}, ledger::RegularPay, QStringLiteral("bench"),
                                      QDateTime(QDate(2012, 7, 6), QTime(9, 0))};
    for (auto _ : state)
        probe::measureInTurns(state, *company.store, company.dbPath(), company.copyPath(), kPreparationReads, [&] {
            mz::JobControl control;
            const mz::JobResult r = mz::runJob(
                *company.store, [&](mz::Store &s, mz::JobControl &c) { return ledger::preparePosting(s, c, in); },
                control);
            const ledger::PreparationResult *out = r.valueAs<ledger::PreparationResult>();
            if (!out || out->outcome != ledger::PreparationResult::Prepared)
                state.SkipWithError("the preparation did not finish");
        }, 3, [] {
            auto figures = kPostingFigures;
            for (auto &f : recordFigures())
                figures.push_back(f);
            return figures;
        }());
}

} // namespace

BENCHMARK(PostingPreparation)->Apply(bench::sizes<10000>)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
MZ_BENCH_MAIN()
