#pragma once
// The deletion of one pay run (year and month): its pay slips and everything built
// from them, and its header. The rows of the run go from the eight tables in this
// order, inside one transaction of their own (a savepoint inside the caller's), so
// the run is deleted whole or not at all:
//
//   1 LISTA, 2 POSTAVKELISTA, 3 POSTAVKELISTAPRISPEVKI, PLACA (the header),
//   4 POSTAVKEREK, 5 PLACAZBIR, 6 PLACAREKAPITULACIJA, SPPRISPEVKIREK
//
// (the numbers are the steps the progress counts). The calculation rows OBRACUN and
// the workers' leave counters stay as they are. First of all, the instalments the run
// took are given back to the workers' loans (KREDIT), or a new run of the month would
// take them a second time.

#include "data/period.h"
#include "data/runheader.h"
#include "platform/core/job.h"
#include "platform/store/store.h"

#include <functional>

namespace payslips {

// Steps of the deletion that the progress counts.
constexpr int kDeletionSteps = 6;

// Rows deleted from each table.
struct DeletedRows {
    qint64 slips = 0;               // LISTA
    qint64 items = 0;               // POSTAVKELISTA
    qint64 contributionLines = 0;   // POSTAVKELISTAPRISPEVKI
    qint64 headers = 0;             // PLACA
    qint64 rek1Lines = 0;           // POSTAVKEREK
    qint64 totals = 0;              // PLACAZBIR
    qint64 recapitulation = 0;      // PLACAREKAPITULACIJA
    qint64 soleProprietor = 0;      // SPPRISPEVKIREK
};

// Whether the run has any rows built from it: pay slips, items, contribution lines,
// REK-1 lines, totals, recapitulation or sole-proprietor summary.
bool runHasDerivedRows(mz::Store &store, data::Period period);

// The texts of the deletion. Before a run with pay slips is deleted the clerk is asked
// the pay-slip run's own question (slipsExistText); a run with other derived rows only
// is asked about with derivedRowsExistText ("|" a line break).
QString derivedRowsExistText(data::Period period);
QString deletionDoneText();   // "Brisanje plač je končano!"

// Deletes the run. `job` is told each numbered step (1 to kDeletionSteps) as it
// starts, and stops the deletion when cancelled. Throws mz::StoreError (the run then
// stays whole once the caller's transaction, if any, rolls back; without one nothing
// is changed at all).
DeletedRows deleteRun(mz::Store &store, data::Period period, mz::JobControl &job);
DeletedRows deleteRun(mz::Store &store, data::Period period);

} // namespace payslips
