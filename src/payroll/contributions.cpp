#include "payroll/contributions.h"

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

mz::Decimal contributionAmount(const PRISPEVKI &pri, const mz::Decimal &employerBase,
                               const mz::Decimal &employeeBase, const mz::Decimal &unpaidDifference,
                               const mz::Decimal &unpaidAbsence)
{
    const mz::Decimal rate = pri.PROCENT;
    auto charge = [&rate](const mz::Decimal &base) { return base * rate / 100; };
    const ContributionSide side = contributionSide(pri);
    if (side == ContributionSide::Employer) {
        switch (pri.SIFRA) {
        case 401: return charge(employerBase) + charge(unpaidDifference) + charge(unpaidAbsence);
        case 402: return charge(employerBase) + charge(unpaidAbsence);
        case 404: return charge(employerBase) + charge(unpaidDifference);
        default: return charge(employerBase);
        }
    }
    if (side == ContributionSide::Employee) {
        if (chargesOnlyUnpaid(pri)) {
            mz::Decimal amount;
            if (pri.NEPLACANAODSOTNOST == 1)
                amount += charge(unpaidAbsence);
            if (pri.NEIZPLACANARAZLIKA == 1)
                amount += charge(unpaidDifference);
            return amount;
        }
        switch (pri.SIFRA) {
        case 301: return charge(employeeBase) + charge(unpaidAbsence);
        case 303: return charge(employeeBase) + charge(unpaidDifference) + charge(unpaidAbsence);
        default: return charge(employeeBase);
        }
    }
    return {};
}

mz::Fixed<11, 2> workerContribution(const PRISPEVKI &pri, const mz::Decimal &employerBase,
                                    const mz::Decimal &employeeBase, const mz::Decimal &unpaidDifference,
                                    const mz::Decimal &unpaidAbsence)
{
    return contributionAmount(pri, employerBase, employeeBase, unpaidDifference, unpaidAbsence);
}

} // namespace payroll
