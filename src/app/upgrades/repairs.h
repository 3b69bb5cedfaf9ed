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

// The message for a step that failed: names the step and the store's reason.
QString repairFailedText(qint32 version, const QString &reason);

} // namespace app::upgrades
