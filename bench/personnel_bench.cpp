// Personnel jobs at volume, each beside the limit probe (month_probe.h) that does the
// same database work through SQLite's C API, the two taking turns three times from the
// same data and keeping their best:
// - LabourCostPreparation: June 2012's labour costs of 10,000 workers, each with an
//   account, after the real calculation and pay-slip run (month_company.h), the probe
//   reading the month's slips, items, contribution lines and workers in one pass each
//   and writing the same rows;
// - LeaveClosing: the year's leave closing of 10,000 active workers with leave left,
//   the probe reading the active workers once and writing the same counters and the
//   closing's record.
// "ratio" is program / probe.

#include "main.h"
#include "month_company.h"
#include "month_probe.h"
#include "payroll/engine/calculation_run.h"
#include "payslips/run.h"
#include "personnel/labourcosts.h"
#include "personnel/leave.h"
#include "platform/core/daycount.h"
#include "size.h"

#include <benchmark/benchmark.h>

namespace {

const probe::Reads kPreparationReads{
    {
        "SELECT * FROM LISTA WHERE LETO = 2012 AND MESEC BETWEEN 6 AND 6",
        "SELECT * FROM POSTAVKELISTA WHERE LETO = 2012 AND MESEC BETWEEN 6 AND 6",
        "SELECT * FROM POSTAVKELISTAPRISPEVKI WHERE LETO = 2012 AND MESEC BETWEEN 6 AND 6",
        "SELECT * FROM DELAVCI ORDER BY ID",
        "SELECT * FROM STROSKIDELA WHERE LETO = 2012 AND MESEC BETWEEN 6 AND 6",
    },
    false};

// One labour-cost row per slip of the month, its gross the slip's.
const std::vector<probe::Expected> kLabourCostFigures{
    {"the labour costs", "SELECT ID, BOD FROM LISTA WHERE LETO = 2012 AND MESEC = 6 ORDER BY ID",
     "SELECT SDELAVEC, BOD FROM STROSKIDELA WHERE LETO = 2012 AND MESEC = 6 ORDER BY SDELAVEC"},
};

// The rest of each labour-cost row: the worker's account, the employer's gross and the
// net of the slip, and each contribution as the slip's line of its code holds it.
std::vector<probe::Expected> labourCostFields()
{
    std::string lines;
    for (int code : {402, 401, 404, 403, 302, 301, 304, 303})
        lines +=
            ", COALESCE((SELECT c.ZNESEK FROM POSTAVKELISTAPRISPEVKI c WHERE c.LETO = l.LETO AND c.MESEC = l.MESEC "
            "AND c.ID = l.ID AND c.SIFRA = " +
            std::to_string(code) + " ORDER BY c.ROW_ID DESC LIMIT 1), 0)";
    return {
        {"the labour costs' other fields",
         "SELECT l.LETO, l.MESEC, l.ID, RTRIM(COALESCE(d.TRANSAKCIJSKIRACUN, '')), l.BOD, l.NETO" + lines +
             " FROM LISTA l LEFT JOIN DELAVCI d ON d.ID = l.ID WHERE l.LETO = 2012 AND l.MESEC = 6 ORDER BY l.ID",
         "SELECT LETO, MESEC, SDELAVEC, RTRIM(TRR), BODDELODAJALEC, PLACA, DE_POKOJINA, DE_ZDRAVSTVO, DE_STARSEVSTVO, "
         "DE_ZAPOSLOVANJE, ZA_POKOJINA, ZA_ZDRAVSTVO, ZA_STARSEVSTVO, ZA_ZAPOSLOVANJE FROM STROSKIDELA WHERE LETO = "
         "2012 "
         "AND MESEC = 6 ORDER BY SDELAVEC"}};
}

void LabourCostPreparation(benchmark::State &state)
{
    bench::MonthCompany company(int(state.range(0)));
    {
        // Every generated worker with an account of their own, of different lengths, so
        // that every labour-cost row's account is one a wrong copy changes.
        mz::Transaction tx(*company.store);
        DELAVCI w;
        for (mz::Cursor c =
                 company.store->read(DELAVCI::KEY_SIFRA, mz::Where().ge("ID", fixtures::kFirstGeneratedWorker));
             c.next(w);) {
            w.TRANSAKCIJSKIRACUN = QStringLiteral("SI56%1").arg(qint64(w.ID) * 7919, 15 + w.ID % 4, 10, QChar('0'));
            company.store->put(w);
        }
        tx.commit();
    }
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
    const personnel::CostRange range{2012, 6, 6};
    qint64 added = 0;
    for (auto _ : state)
        probe::measureInTurns(
            state, *company.store, company.dbPath(), company.copyPath(), kPreparationReads,
            [&] {
                mz::JobControl control;
                mz::Transaction tx(*company.store);
                added = personnel::prepareLabourCosts(*company.store, range, false, control).added;
                tx.commit();
            },
            3,
            [] {
                auto figures = kLabourCostFigures;
                for (auto &f : labourCostFields())
                    figures.push_back(f);
                return figures;
            }());
    state.counters["rows"] = double(added);
}
BENCHMARK(LabourCostPreparation)
    ->Apply(bench::sizes<10000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

const probe::Reads kClosingReads{{
                                     "SELECT * FROM ZAKLJUCEKDOPUSTA WHERE LETO = 2012",
                                     // in the codes' order through their index, as the program reads them
                                     "SELECT * FROM DELAVCI WHERE +STATUS = 1 ORDER BY ID",
                                 },
                                 false};

// Every active worker's carry-over: entitlement - taken - used + the old carry-over,
// between 0 and 255; taken and used back at 0.
const std::vector<probe::Expected> kClosingFigures{
    {"the carry-over",
     "SELECT ID, MIN(255, MAX(0, DOPUST - DOPUSTIZRABLJEN - DOPUSTPORABLJEN + DOPUSTPRENOS)), 0, 0 FROM DELAVCI "
     "WHERE STATUS = 1 ORDER BY ID",
     "SELECT ID, DOPUSTPRENOS, DOPUSTIZRABLJEN, DOPUSTPORABLJEN FROM DELAVCI WHERE STATUS = 1 ORDER BY ID"},
    {"the leave available",
     "SELECT ID, MIN(255, DOPUST + MIN(255, MAX(0, DOPUST - DOPUSTIZRABLJEN - DOPUSTPORABLJEN + "
     "DOPUSTPRENOS))) FROM DELAVCI WHERE STATUS = 1 ORDER BY ID",
     "SELECT ID, DOPUSTNAVOLJO FROM DELAVCI WHERE STATUS = 1 ORDER BY ID"},
};

// The closing's record: the year, the clerk and the moment the closing was given.
std::vector<probe::Expected> closingRecord()
{
    return {{"the closing's record",
             "SELECT 2012, 'Janez Novak', " + std::to_string(mz::dayNumber(QDate(2012, 12, 31))) + ", " +
                 std::to_string(10 * 3600 + 15 * 60),
             "SELECT LETO, RTRIM(UPORABNIK), DATUM, CAS FROM ZAKLJUCEKDOPUSTA"}};
}

void LeaveClosing(benchmark::State &state)
{
    QTemporaryDir dir;
    fixtures::setDefaultGlobals(dir.path());
    mz::Store store(dir.filePath(QStringLiteral("data.db")));
    store.ensureSchema(data::allTables());
    fixtures::buildCompany(store);
    fixtures::addGeneratedWorkers(store, int(state.range(0)));
    {
        // Leave used and carried over, so that every active worker's counters change.
        mz::Transaction tx(store);
        DELAVCI w;
        for (mz::Cursor c = store.read(DELAVCI::KEY_SIFRA, mz::Where().eq("STATUS", 1)); c.next(w);) {
            w.DOPUST = 20;
            w.DOPUSTPORABLJEN = quint8(w.ID % 21);
            w.DOPUSTPRENOS = quint8(w.ID % 5);
            store.put(w);
        }
        tx.commit();
    }
    const personnel::LeaveClosing closing{2012, QStringLiteral("Janez Novak"),
                                          QDateTime(QDate(2012, 12, 31), QTime(10, 15))};
    qint64 closed = 0;
    for (auto _ : state)
        probe::measureInTurns(
            state, store, dir.filePath(QStringLiteral("data.db")), dir.filePath(QStringLiteral("probe.db")),
            kClosingReads,
            [&] {
                mz::JobControl control;
                mz::Transaction tx(store);
                closed = personnel::closeLeave(store, closing, control);
                tx.commit();
            },
            3,
            [] {
                auto figures = kClosingFigures;
                for (auto &f : closingRecord())
                    figures.push_back(f);
                return figures;
            }());
    state.counters["workers"] = double(closed);
}
BENCHMARK(LeaveClosing)->Apply(bench::sizes<10000>)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

MZ_BENCH_MAIN()
