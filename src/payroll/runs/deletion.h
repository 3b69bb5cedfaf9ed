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
// the workers' leave counters stay as they are. What the pay-slip run advanced on the
// workers' loans is undone through the loan hook below, before the items go.

#include "data/period.h"
#include "platform/store/store.h"

#include <functional>

namespace payroll::runs {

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

// Whether the run has pay slips (LISTA rows).
bool runHasSlips(mz::Store &store, data::Period period);
// Whether the run has any rows built from it: pay slips, items, contribution lines,
// REK-1 lines, totals, recapitulation or sole-proprietor summary.
bool runHasDerivedRows(mz::Store &store, data::Period period);

// Deletes the run. `progress` is told each numbered step (1 to kDeletionSteps) as it
// starts. Throws mz::StoreError (the run then stays whole once the caller's
// transaction, if any, rolls back; without one nothing is changed at all).
DeletedRows deleteRun(mz::Store &store, data::Period period,
                      const std::function<void(int step)> &progress = {});

// Undoing a run's loan advances. The pay-slip run advances the counters of the loans
// (KREDIT) it takes an instalment from; deleting the run must put them back, or a new
// run of the month would take the instalments a second time. The pay-slip run knows
// what it advanced: it registers the undo here (at start-up). The hook runs inside the
// deletion's transaction, before any row of the run is deleted; a throw undoes the
// whole deletion. Without a hook the loans stay as they are.
using LoanAdvanceUndo = std::function<void(mz::Store &store, qint32 year, qint32 month)>;
void setLoanAdvanceUndo(LoanAdvanceUndo undo);
bool hasLoanAdvanceUndo();

} // namespace payroll::runs
