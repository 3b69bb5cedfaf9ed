/*
 * Removes a month's payroll run and tells beforehand whether there is anything built from it. Both
 * deleteRun() forms end in the one that reports progress, where undoing the loan advances and all
 * removals share a single transaction.
 */
#include "payslips/deletion.h"

#include "data/tables.h"
#include "payslips/instalments.h"

namespace payslips {

namespace {

// The tables whose rows are built from the run's pay slips.
const QList<const mz::TableDef *> &derivedTables()
{
    // The PLACA header is not listed, so a month that has only its header counts as having no
    // derived rows, although deleteRun() removes the header too.
    static const QList<const mz::TableDef *> t{
        &LISTA::table(),    &POSTAVKELISTA::table(), &POSTAVKELISTAPRISPEVKI::table(),    &POSTAVKEREK::table(),
        &PLACAZBIR::table(), &PLACAREKAPITULACIJA::table(), &SPPRISPEVKIREK::table(),
    };
    return t;
}

} // namespace

QString derivedRowsExistText(data::Period period)
{
    return QStringLiteral(" Podatki plače za %1 že obstajajo.|Ali želiš brisati obstoječe podatke plače?")
        .arg(period.text());
}

QString deletionDoneText() { return QStringLiteral("Brisanje plač je končano!"); }

bool runHasDerivedRows(mz::Store &store, data::Period period)
{
    for (const mz::TableDef *t : derivedTables())
        if (store.count(*t, period.rows()) > 0)
            return true;
    return false;
}

DeletedRows deleteRun(mz::Store &store, data::Period period)
{
    // A local job control takes the progress reports for callers that show none.
    mz::JobControl quiet;
    return deleteRun(store, period, quiet);
}

DeletedRows deleteRun(mz::Store &store, data::Period period, mz::JobControl &job)
{
    auto step = [&](int n) { job.progress(n, kDeletionSteps); };
    const mz::Where run = period.rows();

    DeletedRows d;
    // Everything up to commit() belongs together: slips removed without their loan advances undone
    // would leave the month half deleted.
    mz::Transaction t(store);
    undoLoanAdvances(store, period.year, period.month);
    step(1);
    d.slips = store.removeWhere(LISTA::table(), run);
    step(2);
    d.items = store.removeWhere(POSTAVKELISTA::table(), run);
    step(3);
    d.contributionLines = store.removeWhere(POSTAVKELISTAPRISPEVKI::table(), run);
    d.headers = store.removeWhere(PLACA::table(), run);
    step(4);
    d.rek1Lines = store.removeWhere(POSTAVKEREK::table(), run);
    step(5);
    d.totals = store.removeWhere(PLACAZBIR::table(), run);
    step(6);
    d.recapitulation = store.removeWhere(PLACAREKAPITULACIJA::table(), run);
    d.soleProprietor = store.removeWhere(SPPRISPEVKIREK::table(), run);
    t.commit();
    return d;
}

} // namespace payslips
