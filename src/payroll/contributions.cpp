#include "payroll/contributions.h"

#include "data/contributionbases.h"
#include "payroll/payrun.h"

namespace payroll {

ContributionSide contributionSide(QStringView kind)
{
    if (kind == u"1")
        return ContributionSide::Employer;
    if (kind == u"2")
        return ContributionSide::Employee;
    return ContributionSide::None;
}

ContributionSide contributionSide(const PRISPEVKI &pri) { return contributionSide(QStringView(pri.TIP)); }

ContributionSide contributionBearer(const PRISPEVKI &pri)
{
    const ContributionSide side = contributionSide(pri);
    if (side == ContributionSide::Employee && chargesOnlyUnpaid(pri))
        return ContributionSide::Employer;
    return side;
}

mz::Decimal holidayContributionBase(const PLACA &run, const OBRACUN &row)
{
    const mz::Decimal free = run.REGRESBREZ;
    auto above = [&free](const mz::Decimal &amount) { return amount > free ? amount - free : mz::Decimal(); };
    mz::Decimal base = above(row.K026);
    if (run.TIP == HolidayAllowanceSecondPart)
        base -= above(row.REGRESENABOD);
    return base > mz::Decimal() ? base : mz::Decimal();
}

QString bearerSide(const PRISPEVKI &pri)
{
    switch (contributionBearer(pri)) {
    case ContributionSide::Employer: return QStringLiteral("1");
    case ContributionSide::Employee: return QStringLiteral("2");
    case ContributionSide::None: break;
    }
    return pri.TIP;
}

mz::Decimal chargedBase(const PRISPEVKI &pri, const mz::Decimal &employerBase, const mz::Decimal &employeeBase,
                        const mz::Decimal &unpaidDifference, const mz::Decimal &unpaidAbsence)
{
    const data::ChargedBases b =
        data::chargedBases(pri.SIFRA, QStringView(pri.TIP), pri.NEIZPLACANARAZLIKA != 0, pri.NEPLACANAODSOTNOST != 0);
    mz::Decimal base;
    if (b.pay)
        base += contributionSide(pri) == ContributionSide::Employer ? employerBase : employeeBase;
    if (b.unpaidDifference)
        base += unpaidDifference;
    if (b.unpaidAbsence)
        base += unpaidAbsence;
    return base;
}

mz::Decimal contributionAmount(const PRISPEVKI &pri, const mz::Decimal &employerBase,
                               const mz::Decimal &employeeBase, const mz::Decimal &unpaidDifference,
                               const mz::Decimal &unpaidAbsence)
{
    return chargedBase(pri, employerBase, employeeBase, unpaidDifference, unpaidAbsence) * pri.PROCENT / 100;
}

mz::Fixed<11, 2> workerContribution(const PRISPEVKI &pri, const mz::Decimal &employerBase,
                                    const mz::Decimal &employeeBase, const mz::Decimal &unpaidDifference,
                                    const mz::Decimal &unpaidAbsence)
{
    return contributionAmount(pri, employerBase, employeeBase, unpaidDifference, unpaidAbsence);
}

} // namespace payroll
