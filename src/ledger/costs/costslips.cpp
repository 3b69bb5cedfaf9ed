/*
 * Selects pay slips by the code their worker has now and turns their amounts into euros.
 * CostSlipReader runs the filter over LISTA, adds the worker from its cache and the allowances
 * from its AllowanceReader, and slipInEuros joins the three into a CostSlip. The costSlipOf
 * overloads reach the same slipInEuros from a LISTA record already in hand. costSlipSql states the
 * same amounts as SQL, so a change to a conversion or an allowance code has to be made on both
 * sides.
 */
#include "ledger/costs/costslips.h"

#include "data/currency.h"
#include "platform/store/readtransaction.h"

namespace ledger::costs {

QString workerCodeField(CostDimension d)
{
    // The name is put into SQL text as a column of DELAVCI, so it has to stay a fixed identifier.
    return d == CostDimension::Carrier ? QStringLiteral("STROSKOVNINOSILEC") : QStringLiteral("SIFRAMESTA");
}

mz::Where costSlipFilter(CostDimension d, const data::listing::Selection &selection)
{
    // With recipient 0 the filter selects the slips of workers whose code is 0 or null as well as
    // the slips without a worker record.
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

namespace {

// The slip's amounts as stored, in the order of CostSlip's.
struct StoredAmounts {
    // The fields are filled by position and share one type, so two swapped values would still
    // compile. The employer's contributions come before the employee's.
    mz::Decimal gross, net, employerContributions, employeeContributions, payrollTax, incomeTax;
};

CostSlip slipInEuros(qint32 year, int month, const SlipWorker *worker, const StoredAmounts &a,
                     const Allowances &allowances)
{
    CostSlip s;
    s.year = year;
    s.month = month;
    // Without a worker the defaults stay: worker 0, blank name, code 0. That is the code
    // costSlipFilter gives such a slip.
    if (worker) {
        s.worker = worker->id;
        s.name = worker->name;
        s.code = worker->code;
    }
    const qint32 y = year;
    s.gross = inEuros(y, a.gross);
    s.net = inEuros(y, a.net);
    s.employerContributions = inEuros(y, a.employerContributions);
    s.employeeContributions = inEuros(y, a.employeeContributions);
    s.payrollTax = inEuros(y, a.payrollTax);
    s.incomeTax = inEuros(y, a.incomeTax);
    s.allowances = {inEuros(y, allowances.meal), inEuros(y, allowances.commute), inEuros(y, allowances.mileage),
                    inEuros(y, allowances.perDiems)};
    return s;
}

} // namespace

CostSlip costSlipOf(const LISTA &slip, const SlipWorker *worker, const Allowances &a)
{
    return slipInEuros(slip.LETO, slip.MESEC, worker,
                       {slip.BOD, slip.NETO, slip.PRISPEVKINAPLACO, slip.PRISPEVKIIZPLACE, slip.DAVEKNAPLACE,
                        slip.DOHODNINA},
                       a);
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
    // Each term has its own coalesce because a null in an SQL addition makes the whole sum null: a
    // slip with an item 072 but none of 073 would otherwise lose its per diems.
    for (const char *code : codes)
        terms << QStringLiteral("coalesce((SELECT p.\"NETO\" FROM \"POSTAVKELISTA\" p WHERE p.\"LETO\" = "
                                "\"LISTA\".\"LETO\" AND p.\"MESEC\" = \"LISTA\".\"MESEC\" AND p.\"ID\" = "
                                "\"LISTA\".\"ID\" AND p.\"KODA\" = '%1' ORDER BY p.\"ROW_ID\" LIMIT 1), 0)")
                     .arg(QLatin1String(code));
    // The items are added as stored and converted once, just as slipInEuros converts the per diems
    // as one amount. Converting each item first could round to a different cent.
    return data::runAmountInEurosSqlOf(terms.join(QStringLiteral(" + ")), QStringLiteral("\"LISTA\".\"LETO\""));
}

} // namespace

const CostSlipSql &costSlipSql()
{
    static const CostSlipSql sql = [] {
        auto column = [](const char *name) {
            return data::runAmountInEurosSql(QString::fromLatin1(name), QStringLiteral("LETO"));
        };
        // Filled by position, in the order CostSlipSql declares its fields. The texts hold neither
        // a dimension nor a bound value, so one set made at the first call serves all callers.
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
    : store_(store), dim_(d), where_(costSlipFilter(d, selection)), allowances_(store)
{
}

// A statement of its own over the same filter, so it does not move the position of next().
qint64 CostSlipReader::count() { return store_.count(LISTA::table(), where_); }

const SlipWorker *CostSlipReader::workerOf(qint32 id)
{
    // A missing worker is cached too, as an empty optional, so its id is looked up only once
    // however many slips carry it.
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
    // Points into the hash, where a later insert may move the entries: use it before the next
    // call, as next() does.
    return it->has_value() ? &**it : nullptr;
}

std::optional<CostSlip> CostSlipReader::next()
{
    // The slip statement opens at the first call. where_.sql() fills the binds while it writes the
    // condition, so it has to run before the statement is made.
    if (!slips_) {
        QVariantList binds;
        const QString where = where_.sql(LISTA::table(), binds);
        slips_ = std::make_unique<mz::Rows>(
            store_,
            QStringLiteral("SELECT \"LETO\", \"MESEC\", \"ID\", \"BOD\", \"NETO\", \"PRISPEVKINAPLACO\", "
                           "\"PRISPEVKIIZPLACE\", \"DAVEKNAPLACE\", \"DOHODNINA\" FROM \"LISTA\" WHERE %1 "
                           "ORDER BY \"LETO\", \"MESEC\", \"ID\"")
                .arg(where),
            binds);
    }
    if (!slips_->next())
        return std::nullopt;
    const qint32 year = qint32(slips_->integer(0));
    const int month = int(slips_->integer(1));
    const qint32 id = qint32(slips_->integer(2));
    // The column numbers follow the SELECT list above, and the order has to match StoredAmounts as
    // well.
    const StoredAmounts stored{slips_->amount(3), slips_->amount(4), slips_->amount(5),
                               slips_->amount(6), slips_->amount(7), slips_->amount(8)};
    // The allowances are looked up by the slip's own id, so a slip whose worker is missing still
    // gets them.
    return slipInEuros(year, month, workerOf(id), stored, allowances_.of(year, month, id));
}

std::vector<CostSlip> readCostSlips(mz::Store &store, CostDimension d, const data::listing::Selection &selection)
{
    // Declared before the reader so that it is destroyed after it, when the reader's statements
    // are gone.
    mz::ReadTransaction reading(store);   // one picture, and no lock taken per read
    CostSlipReader reader(store, d, selection);
    std::vector<CostSlip> rows;
    while (auto r = reader.next())
        rows.push_back(std::move(*r));
    return rows;
}

} // namespace ledger::costs
