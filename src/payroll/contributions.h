#pragma once
// A worker's social-security contributions, one amount per contribution. The
// calculation, the pay slip's contribution lines and the run's REK-1 lines all take
// the same amounts, rounded to the cent once per worker and contribution, so that
// every total is the sum of the lines it prints.

#include "data/contributionbases.h"
#include "data/tables.h"
#include "platform/core/decimal.h"

namespace payroll {

// Who bears a contribution (its kind, PRI:TIP): the employer on top of the pay ("1"),
// the employee, withheld from the pay ("2"); any other kind charges nothing.
enum class ContributionSide { Employer, Employee, None };
ContributionSide contributionSide(const PRISPEVKI &pri);
// The same for the kind a slip's or a return's contribution line keeps.
ContributionSide contributionSide(QStringView kind);

// The base one contribution of the worker is charged on (data::chargedBases names which):
// the employer's base E or the employee's base Z, with the unpaid difference U and unpaid
// absence A the code or the contribution's fields add; an employee's contribution with
// either field set takes only the bases they name.
mz::Decimal chargedBase(const PRISPEVKI &pri, const mz::Decimal &employerBase, const mz::Decimal &employeeBase,
                        const mz::Decimal &unpaidDifference, const mz::Decimal &unpaidAbsence);

// The worker's amount of one contribution, exact: its rate of chargedBase, i.e.
// the employer's charge the employer's base E (code 401 E + U + A, 402 E + A, 404 E + U);
// the employee's with a flag charge only unpaid absence A and/or the unpaid difference U;
// the employee's without flags charge the employee's base Z (code 301 Z + A, 303 Z + U + A).
mz::Decimal contributionAmount(const PRISPEVKI &pri, const mz::Decimal &employerBase, const mz::Decimal &employeeBase,
                               const mz::Decimal &unpaidDifference, const mz::Decimal &unpaidAbsence);

// The same amount rounded to the cent: what the worker's line holds and every total adds.
mz::Fixed<11, 2> workerContribution(const PRISPEVKI &pri, const mz::Decimal &employerBase,
                                    const mz::Decimal &employeeBase, const mz::Decimal &unpaidDifference,
                                    const mz::Decimal &unpaidAbsence);

// One contribution's rule as its row gives it, worked out once for a run of many
// workers: its side, who bears it, the bases it charges and its rate.
struct ContributionRule {
    explicit ContributionRule(const PRISPEVKI &pri);
    ContributionSide side;     // contributionSide()
    ContributionSide bearer;   // contributionBearer()
    data::ChargedBases bases;
    mz::Decimal percent;       // PRI:PROCENT
    qint64 percentUnits;       // the same in thousandths of a percent, as it is kept
    quint8 unpaidDifferenceFlag, unpaidAbsenceFlag;   // PRI:NEIZPLACANARAZLIKA, PRI:NEPLACANAODSOTNOST

    // chargedBase(), contributionAmount() and workerContribution() of the rule's row.
    mz::Decimal chargedBase(const mz::Decimal &employerBase, const mz::Decimal &employeeBase,
                            const mz::Decimal &unpaidDifference, const mz::Decimal &unpaidAbsence) const;
    mz::Decimal amount(const mz::Decimal &employerBase, const mz::Decimal &employeeBase,
                       const mz::Decimal &unpaidDifference, const mz::Decimal &unpaidAbsence) const;
    mz::Fixed<11, 2> workerAmount(const mz::Decimal &employerBase, const mz::Decimal &employeeBase,
                                  const mz::Decimal &unpaidDifference, const mz::Decimal &unpaidAbsence) const;
};

// Whether an employee's contribution is one of those charged only on unpaid absence or the
// unpaid difference (kept apart from the employee contributions withheld from the pay).
inline bool chargesOnlyUnpaid(const PRISPEVKI &pri)
{
    return pri.NEIZPLACANARAZLIKA != 0 || pri.NEPLACANAODSOTNOST != 0;
}

// Who bears a contribution: the one rule the calculation of every kind of run, the
// pay-slip run's contribution lines and REK-1 lines, the recapitulation and the ledger
// posting go by.
//  - Employee: an employee's contribution (kind "2") without either flag, withheld from
//    the pay. It is in the slip's contributions from the pay (LIS:PRISPEVKIIZPLACE) and
//    lowers the net, it is on the slip's and the REK-1's employee lines (side "2") and in
//    the recapitulation's employee subtotals "310" and "320".
//  - Employer: the employer's own contributions (kind "1"), and an employee's
//    contribution flagged "also on the unpaid difference" or "also on unpaid absence":
//    that one is charged on the flagged base alone and the worker is never charged it,
//    so the employer pays it on top of the pay. Both are on the employer's lines
//    (side "1") of the slip and of the REK-1, in the recapitulation's subtotal "410" and
//    the employer's cost; the calculation keeps a flagged one's amount in
//    OBR:NEIZPLACANARAZLIKAPRISPEVKI and OBR:NEPLACANAODSOTNOSTPRISPEVKI, the employer's
//    own in OBR:PRISPEVKINAPLACO.
//  - None: any other kind charges nothing.
ContributionSide contributionBearer(const PRISPEVKI &pri);
// The base a holiday-allowance row (`run` of kind 2 or 3) bears contributions on: the
// whole allowance (OBR:K026) above the part free of contributions (PLA:REGRESBREZ) and,
// in a second part, less what its first part (OBR:REGRESENABOD) bore already, so that
// the two parts together are charged once on the whole. The calculation charges it and
// the pay-slip run's contribution lines and REK-1 lines take the same base; a holiday
// allowance has no unpaid absence or unpaid difference of its own.
mz::Decimal holidayContributionBase(const PLACA &run, const OBRACUN &row);

// The bases a worker's contributions are charged on in a run of `run`'s kind, as the
// calculation charged them and the pay-slip run's lines take them: in a regular run the
// gross with the benefits in kind, the unpaid difference and unpaid absence; in either
// part of a holiday allowance holidayContributionBase and neither unpaid base; none in a
// run of another kind.
struct RowContributionBases {
    mz::Decimal pay, unpaidDifference, unpaidAbsence;
};
RowContributionBases rowContributionBases(const PLACA &run, const OBRACUN &row);

// The side the slip's and the REK-1's line of the contribution keep: "1" borne by the
// employer, "2" withheld from the worker, the contribution's own kind otherwise.
QString bearerSide(const PRISPEVKI &pri);

} // namespace payroll
