#pragma once
// The loan instalments of a regular pay-slip run. For each loan of the worker that
// takes an instalment this month the run writes an item "199", adds it to the
// creditor's total "199" and, unless it is a test run, advances the loan: one more
// instalment paid, and for a graduated loan one less in the current stage, the next
// stage becoming current when this one is used up.
//
// Each advance is recorded in KREDITPREMIK under the run's year and month. A new run
// of the month first undoes the month's advances (a test run too, which then
// advances nothing), and so does the deletion of the month's run, so a month never
// takes an instalment twice and a deleted month gives its instalments back.

#include "data/tables.h"
#include "payslips/totals.h"
#include "platform/store/context.h"

namespace payslips {

// The worker's instalments: items "199", the run's totals "199" and, in a real run,
// the loans' advances with their records.
void takeInstalments(mz::Context &ctx, qint32 year, qint32 month, bool testRun, const OBRACUN &obr,
                     MonthTotals &totals);

// Puts the loans back as they were before the run of (year, month) advanced them and
// forgets the month's records. A loan deleted since is passed over. Each advance is
// undone on the loan as it is now: one instalment less paid, and for a graduated loan
// the instalment given back to its stage (the stages moved back down when the run had
// moved them up); its remaining count and amount get back their values from before
// the run unless something else has changed them since, when they are worked out anew.
void undoLoanAdvances(mz::Store &store, qint32 year, qint32 month);

} // namespace payslips
