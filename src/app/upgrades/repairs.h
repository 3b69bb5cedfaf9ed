#pragma once
// The one-time repairs of a company's data, run by the main frame's start: they bring
// the payroll data version (CFG:PLACAVERZIJAPODATKOV) from 0 up to 3.
//
//   0 -> 1  every pay slip gets its worker's name (a blank one when the worker is gone)
//   1 -> 2  the pay codes the calculation needs, those that are missing; then every
//           other code of the calculation with its default text, those missing
//   2 -> 3  the income types of the annual income-tax return, those that are missing
//
// Each step is one transaction together with its raise of the version: a step that
// fails leaves neither its changes nor the raised version, and the steps after it do
// not run. A company at version 3 or above is not touched. Without a stored company
// row the version moves only in the buffer, so the steps run again at the next start;
// they do no harm when repeated.
//
// Beside the versioned steps, at every start: a company without a single row of the
// reliefs by tax year (OLAJSAVELETA) gets the years the program carries
// (data::fillCarriedReliefsWhenEmpty), in a transaction of its own; the regular pay's
// posting line 063 that
// still stands as an earlier default set added it (credit) is turned to the debit side
// (ledger::repairRefundLine), in a transaction of its own; then a posting type whose
// lines are still as an earlier default set left them gets the default set's new lines
// (ledger::repairNewDefaultLines), in a transaction of its own.

#include "platform/store/context.h"

#include <QString>

namespace app::upgrades {

// The version the repairs bring the data to.
inline constexpr qint32 kRepairedVersion = 3;

struct RepairResult {
    qint32 fromVersion = 0;
    qint32 toVersion = 0;   // the version reached (in the buffer when the row is missing)
    QString error;          // empty when every step that was due succeeded
    bool ok() const { return error.isEmpty(); }
};

// Runs the steps that are due on the company row in ctx.buf<PODJETJE>() (as the frame
// has read it; a cleared buffer when the row is missing). The buffer holds the row as
// written afterwards. Never throws: a failure is answered in RepairResult::error.
RepairResult runOneTimeRepairs(mz::Context &ctx);

// The settings file's own repair: the 2012 upgrade once wrote the additional general
// relief of band 1 as 262.06 (3,144.79 / 12 cut to the cent, not rounded). A file whose
// band 1 is that 2012 band (up to 885.17) at 262.06 gets 262.07; any other value, a
// clerk's own included, stays. Answers whether it wrote; never throws (a file that
// cannot be written stays as it is and is tried again at the next start).
bool repairReliefSettings(const QString &iniPath);

// The message for a step that failed: names the step and the store's reason.
QString repairFailedText(qint32 version, const QString &reason);

} // namespace app::upgrades
