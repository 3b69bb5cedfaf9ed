#pragma once
// The recapitulation of a period's pay per cost carrier or per cost place: one build
// adds every pay slip of the period into one TEMP row per code of its worker (the code
// the worker's record holds now, 0 for a worker without one and for a slip whose worker
// is missing), under a run id of its own. The rows stay while the run's list is shown
// and are deleted when it closes. The period and the code are those of the cost
// listings (ledger/costs/costslips.h), so a row sums exactly the slips the listing of
// its code lists, in euros.

#include "data/listing/selection.h"
#include "data/tables.h"
#include "ledger/costs/costslips.h"
#include "platform/core/job.h"
#include "platform/report/layout.h"
#include "platform/store/store.h"

namespace ledger::recap {

using costs::CostDimension;

// The series of TEMP's run ids in the numbering table.
inline const QString kRunSeries = QStringLiteral("TEMP");

// Takes a run id that no row of TEMP holds and no run was given before, in the
// caller's transaction. Throws mz::StoreError.
qint32 takeRunId(mz::Store &store);

struct RecapBuild {
    qint32 run = 0;     // the run id the rows are under
    qint64 slips = 0;   // pay slips added
    qint64 rows = 0;    // TEMP rows written
};

// Builds the run of `period` (its recipient is not read), in the caller's transaction
// (a job run by mz::runJob): takes the run id, reads the period's slips in the order of
// LISTA::KEY_LETOMESEC with the progress over their count, and writes one row per code.
// Throws mz::StoreError, mz::JobCancelled.
RecapBuild buildRecap(mz::Store &store, CostDimension d, const data::listing::Selection &period,
                      mz::JobControl &job);

// TEMP's code field of the dimension ("SIFRANOSILEC", "SIFRAMESTA") and the key that
// orders a run's rows by it.
QString tempCodeField(CostDimension d);
mz::KeyRef runKey(CostDimension d);
// The rows of one run.
mz::Where runRows(qint32 run);

// A row of a run with its code's name (blank when the code list has no such code).
struct RecapRow {
    qint32 code = 0;
    QString name;
    mz::Decimal gross, net, employeeContributions, employerContributions;
};
RecapRow recapRowOf(CostDimension d, const TEMP &row);

// The rows of a run in the order of their code, each with its name.
mz::report::RecordSource<RecapRow> recapRows(mz::Store &store, CostDimension d, qint32 run);
std::vector<RecapRow> readRecapRows(mz::Store &store, CostDimension d, qint32 run);

// Deletes the rows of a run in a transaction of its own; how many there were.
qint64 deleteRun(mz::Store &store, qint32 run);

} // namespace ledger::recap
