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
    return data::runAmountInEuros(year, stored);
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

namespace {

// The slip's allowance of these codes: of each code the net amount of its first item
// in key order, as the keyed read finds it (0 when there is none), added up.
QString allowanceSql(std::initializer_list<const char *> codes)
{
    QStringList terms;
    for (const char *code : codes)
        terms << QStringLiteral("coalesce((SELECT p.\"NETO\" FROM \"POSTAVKELISTA\" p WHERE p.\"LETO\" = "
                                "\"LISTA\".\"LETO\" AND p.\"MESEC\" = \"LISTA\".\"MESEC\" AND p.\"ID\" = "
                                "\"LISTA\".\"ID\" AND p.\"KODA\" = '%1' ORDER BY p.\"ROW_ID\" LIMIT 1), 0)")
                     .arg(QLatin1String(code));
    return data::runAmountInEurosSqlOf(terms.join(QStringLiteral(" + ")), QStringLiteral("\"LISTA\".\"LETO\""));
}

} // namespace

const CostSlipSql &costSlipSql()
{
    static const CostSlipSql sql = [] {
        auto column = [](const char *name) {
            return data::runAmountInEurosSql(QString::fromLatin1(name), QStringLiteral("LETO"));
        };
        return CostSlipSql{column("BOD"),
                           column("NETO"),
                           column("PRISPEVKINAPLACO"),
                           column("PRISPEVKIIZPLACE"),
                           column("DAVEKNAPLACE"),
                           column("DOHODNINA"),
                           allowanceSql({"071"}),
                           allowanceSql({"070"}),
                           allowanceSql({"075"}),
                           allowanceSql({"072", "073", "074"})};
    }();
    return sql;
}

CostSlipReader::CostSlipReader(mz::Store &store, CostDimension d, const data::listing::Selection &selection)
    : store_(store), dim_(d), where_(costSlipFilter(d, selection))
{
}

qint64 CostSlipReader::count() { return store_.count(LISTA::table(), where_); }

const SlipWorker *CostSlipReader::workerOf(qint32 id)
{
    auto it = workers_.find(id);
    if (it == workers_.end()) {
        // As a keyed read finds it: of two rows of one id the first.
        const QVariantList key{id};
        if (!worker_)
            worker_ = std::make_unique<mz::Rows>(
                store_,
                QStringLiteral("SELECT \"ID\", \"IME\", \"%1\" FROM \"DELAVCI\" WHERE \"ID\" = ? "
                               "ORDER BY \"ROW_ID\" LIMIT 1")
                    .arg(workerCodeField(dim_)),
                key);
        else
            worker_->restart(key);
        std::optional<SlipWorker> w;
        if (worker_->next()) {
            w = SlipWorker{qint32(worker_->integer(0)), worker_->text(1).trimmed(), qint32(worker_->integer(2))};
            worker_->next();   // the end: the statement let go
        }
        it = workers_.insert(id, w);
    }
    return it->has_value() ? &**it : nullptr;
}

std::optional<CostSlip> CostSlipReader::next()
{
    if (!slips_) {
        const CostSlipSql &e = costSlipSql();
        QVariantList binds;
        const QString where = where_.sql(LISTA::table(), binds);
        slips_ = std::make_unique<mz::Rows>(
            store_,
            QStringLiteral("SELECT \"LETO\", \"MESEC\", \"ID\", %1 FROM \"LISTA\" WHERE %2 "
                           "ORDER BY \"LETO\", \"MESEC\", \"ID\"")
                .arg(QStringList{e.gross, e.net, e.employerContributions, e.employeeContributions, e.payrollTax,
                                 e.incomeTax, e.meal, e.commute, e.mileage, e.perDiems}
                         .join(u','),
                     where),
            binds);
    }
    if (!slips_->next())
        return std::nullopt;
    CostSlip s;
    s.year = qint32(slips_->integer(0));
    s.month = int(slips_->integer(1));
    if (const SlipWorker *w = workerOf(qint32(slips_->integer(2)))) {
        s.worker = w->id;
        s.name = w->name;
        s.code = w->code;
    }
    s.gross = slips_->amount(3);
    s.net = slips_->amount(4);
    s.employerContributions = slips_->amount(5);
    s.employeeContributions = slips_->amount(6);
    s.payrollTax = slips_->amount(7);
    s.incomeTax = slips_->amount(8);
    s.allowances = {slips_->amount(9), slips_->amount(10), slips_->amount(11), slips_->amount(12)};
    return s;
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
