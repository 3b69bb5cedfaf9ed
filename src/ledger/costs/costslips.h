#pragma once
// The pay slips of one cost carrier or one cost place over a period: the one selection
// that the listings, their printed reports and the recapitulation all read. A slip
// belongs to the code its worker's record holds now (0 for a worker without one and
// for a slip whose worker is missing), not to one stored with the slip.

#include "data/listing/selection.h"
#include "data/tables.h"
#include "ledger/costs/allowances.h"
#include "platform/store/rows.h"

#include <QHash>

#include <memory>
#include <optional>

namespace ledger::costs {

enum class CostDimension {
    Carrier,   // DEL:STROSKOVNINOSILEC
    Place,     // DEL:SIFRAMESTA
};

// The worker's field that names the slip's code.
QString workerCodeField(CostDimension d);

// The slips of the selection's period (Selection::period()) whose worker's current
// code of the dimension is the selection's recipient; every value bound. Over LISTA,
// read in the order of LISTA::KEY_LETOMESEC.
mz::Where costSlipFilter(CostDimension d, const data::listing::Selection &selection);

// A stored amount of a run in euros: the runs of 2006 and before were kept in tolars.
mz::Decimal inEuros(qint32 year, const mz::Decimal &stored);

struct CostSlip {
    qint32 year = 0;
    int month = 0;
    qint32 worker = 0;        // the slip's worker, 0 when the worker's record is missing
    QString name;             // blank when the worker's record is missing
    qint32 code = 0;          // the worker's code of the dimension
    // In euros.
    mz::Decimal gross, net, employerContributions, employeeContributions, payrollTax, incomeTax;
    Allowances allowances;
};

// What a slip takes of its worker.
struct SlipWorker {
    qint32 id = 0;
    QString name;
    qint32 code = 0;   // of the dimension
};
SlipWorker slipWorkerOf(CostDimension d, const DELAVCI &worker);

// The slip with its worker and allowances, every amount in euros. `worker` is null
// when the slip's worker is missing.
CostSlip costSlipOf(mz::Store &store, const LISTA &slip, const SlipWorker *worker);
// The same with the slip's allowances as stored.
CostSlip costSlipOf(const LISTA &slip, const SlipWorker *worker, const Allowances &stored);

// The amounts of a slip as the database works them out over its row of LISTA (the
// outer query's table, named "LISTA"), in euro cents: each equal to the CostSlip's, a
// run kept in tolars converted and rounded as inEuros does, so that a whole
// selection's sums come from one statement.
struct CostSlipSql {
    QString gross, net, employerContributions, employeeContributions, payrollTax, incomeTax;
    QString meal, commute, mileage, perDiems;
};
const CostSlipSql &costSlipSql();

// Reads the selected slips in the order of year, month and worker: their amounts in one
// statement, each slip's allowances in one read of its allowance items, each worker
// once. Throws mz::StoreError.
class CostSlipReader {
public:
    CostSlipReader(mz::Store &store, CostDimension d, const data::listing::Selection &selection);
    qint64 count();
    std::optional<CostSlip> next();

private:
    const SlipWorker *workerOf(qint32 id);

    mz::Store &store_;
    CostDimension dim_;
    mz::Where where_;
    std::unique_ptr<mz::Rows> slips_, worker_;
    QHash<qint32, std::optional<SlipWorker>> workers_;
    AllowanceReader allowances_;
};

std::vector<CostSlip> readCostSlips(mz::Store &store, CostDimension d, const data::listing::Selection &selection);

} // namespace ledger::costs
