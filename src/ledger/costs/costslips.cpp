#include "ledger/costs/costslips.h"

#include "data/currency.h"
#include "platform/store/readtransaction.h"

namespace ledger::costs {

QString workerCodeField(CostDimension d)
{
    return d == CostDimension::Carrier ? QStringLiteral("STROSKOVNINOSILEC") : QStringLiteral("SIFRAMESTA");
}

mz::Where costSlipFilter(CostDimension d, const data::listing::Selection &selection)
{
    mz::Where w = selection.period();
    // The worker's code through the slip's worker alone (no code list joined), so a code
    // the code list lacks still selects; a missing worker has code 0.
    w.expr(QStringLiteral("coalesce((SELECT d.\"%1\" FROM \"DELAVCI\" d WHERE d.\"ID\" = \"LISTA\".{ID}), 0) = ?")
               .arg(workerCodeField(d)),
           {selection.recipient});
    return w;
}

mz::Decimal inEuros(qint32 year, const mz::Decimal &stored)
{
    return data::runStoredInTolars(year) ? data::tolarsToEuros(stored).roundPlaces(2) : stored;
}

SlipWorker slipWorkerOf(CostDimension d, const DELAVCI &worker)
{
    return {worker.ID, QString(worker.IME).trimmed(),
            d == CostDimension::Carrier ? qint32(worker.STROSKOVNINOSILEC) : qint32(worker.SIFRAMESTA)};
}

CostSlip costSlipOf(const LISTA &slip, const SlipWorker *worker, const Allowances &a)
{
    CostSlip s;
    s.year = slip.LETO;
    s.month = slip.MESEC;
    if (worker) {
        s.worker = worker->id;
        s.name = worker->name;
        s.code = worker->code;
    }
    const qint32 y = slip.LETO;
    s.gross = inEuros(y, slip.BOD);
    s.net = inEuros(y, slip.NETO);
    s.employerContributions = inEuros(y, slip.PRISPEVKINAPLACO);
    s.employeeContributions = inEuros(y, slip.PRISPEVKIIZPLACE);
    s.payrollTax = inEuros(y, slip.DAVEKNAPLACE);
    s.incomeTax = inEuros(y, slip.DOHODNINA);
    s.allowances = {inEuros(y, a.meal), inEuros(y, a.commute), inEuros(y, a.mileage), inEuros(y, a.perDiems)};
    return s;
}

CostSlip costSlipOf(mz::Store &store, const LISTA &slip, const SlipWorker *worker)
{
    return costSlipOf(slip, worker, allowancesOf(store, slip.LETO, slip.MESEC, slip.ID));
}

CostSlipReader::CostSlipReader(mz::Store &store, CostDimension d, const data::listing::Selection &selection)
    : store_(store), dim_(d), where_(costSlipFilter(d, selection)), allowances_(store)
{
}

qint64 CostSlipReader::count() { return store_.count(LISTA::table(), where_); }

std::optional<CostSlip> CostSlipReader::next()
{
    if (!cursor_)
        cursor_.emplace(store_.read(LISTA::KEY_LETOMESEC, where_));
    LISTA slip;
    if (!cursor_->next(slip))
        return std::nullopt;
    auto it = workers_.find(slip.ID);
    if (it == workers_.end()) {
        DELAVCI del;
        del.ID = slip.ID;
        it = workers_.insert(slip.ID, store_.fetch(DELAVCI::KEY_SIFRA, del) ? std::optional(slipWorkerOf(dim_, del))
                                                                            : std::nullopt);
    }
    return costSlipOf(slip, it->has_value() ? &**it : nullptr, allowances_.of(slip.LETO, slip.MESEC, slip.ID));
}

std::vector<CostSlip> readCostSlips(mz::Store &store, CostDimension d, const data::listing::Selection &selection)
{
    mz::ReadTransaction reading(store);   // one picture, and no lock taken per read
    CostSlipReader reader(store, d, selection);
    std::vector<CostSlip> rows;
    while (auto r = reader.next())
        rows.push_back(std::move(*r));
    return rows;
}

} // namespace ledger::costs
