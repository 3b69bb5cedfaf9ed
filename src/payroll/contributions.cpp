/*
 * Turns a contribution row and a worker's bases into the amount charged, and decides who bears it.
 * A ContributionRule reads the row once, taking the set of bases from data::chargedBases; its
 * methods then add up the bases in that set and apply the rate. The free functions with the same
 * arguments build such a rule for a single call. rowContributionBases supplies the bases from a
 * calculated row, by the kind of run.
 */
#include "payroll/contributions.h"

#include "data/contributionbases.h"
#include "payroll/payrun.h"

namespace payroll {

ContributionSide contributionSide(QStringView kind)
{
    // The match is exact, so an empty or padded kind ends as None.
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
    // The side is tested too because chargesOnlyUnpaid looks at the flags alone: a flagged row of
    // an unknown kind must stay None.
    if (side == ContributionSide::Employee && chargesOnlyUnpaid(pri))
        return ContributionSide::Employer;
    return side;
}

mz::Decimal holidayContributionBase(const PLACA &run, const OBRACUN &row)
{
    const mz::Decimal free = run.REGRESBREZ;
    // The free part comes off the whole allowance and off the first part separately. With 1000
    // free, a whole of 1500 and a first part of 1200, the second part bears 500 - 200 = 300; after
    // a first part of 800 it bears the full 500.
    auto above = [&free](const mz::Decimal &amount) { return amount > free ? amount - free : mz::Decimal(); };
    mz::Decimal base = above(row.K026);
    if (run.TIP == HolidayAllowanceSecondPart)
        base -= above(row.REGRESENABOD);
    // A first part larger than the whole would leave a negative base, so it stops at zero.
    return base > mz::Decimal() ? base : mz::Decimal();
}

RowContributionBases rowContributionBases(const PLACA &run, const OBRACUN &row)
{
    switch (run.TIP) {
    case RegularRun: return {mz::Decimal(row.BOD) + row.K000, row.NEIZPLACANARAZLIKA, row.NEPLACANAODSOTNOST};
    case HolidayAllowanceRun:
    case HolidayAllowanceSecondPart: return {holidayContributionBase(run, row), {}, {}};
    default: return {};
    }
}

QString bearerSide(const PRISPEVKI &pri)
{
    // A flagged row of kind "2" gives "1" here, so contributionSide() reads the bearer back from
    // the kept line.
    switch (contributionBearer(pri)) {
    case ContributionSide::Employer: return QStringLiteral("1");
    case ContributionSide::Employee: return QStringLiteral("2");
    case ContributionSide::None: break;
    }
    return pri.TIP;
}

ContributionRule::ContributionRule(const PRISPEVKI &pri)
    : side(contributionSide(pri)), bearer(contributionBearer(pri)),
      bases(data::chargedBases(pri.SIFRA, QStringView(pri.TIP), pri.NEIZPLACANARAZLIKA != 0,
                               pri.NEPLACANAODSOTNOST != 0)),
      percent(pri.PROCENT), percentUnits(pri.PROCENT.toUnits(3)), unpaidDifferenceFlag(pri.NEIZPLACANARAZLIKA),
      unpaidAbsenceFlag(pri.NEPLACANAODSOTNOST)
{
}

mz::Decimal ContributionRule::chargedBase(const mz::Decimal &employerBase, const mz::Decimal &employeeBase,
                                          const mz::Decimal &unpaidDifference, const mz::Decimal &unpaidAbsence) const
{
    mz::Decimal base;
    // The side picks the base, not the bearer: a flagged employee's contribution is borne by the
    // employer but is never measured on the employer's base.
    if (bases.pay)
        base += side == ContributionSide::Employer ? employerBase : employeeBase;
    if (bases.unpaidDifference)
        base += unpaidDifference;
    if (bases.unpaidAbsence)
        base += unpaidAbsence;
    return base;
}

mz::Decimal ContributionRule::amount(const mz::Decimal &employerBase, const mz::Decimal &employeeBase,
                                     const mz::Decimal &unpaidDifference, const mz::Decimal &unpaidAbsence) const
{
    // Left unrounded, so sums of it can differ from sums of workerAmount: 0.125 twice is 0.25, but
    // 0.13 twice is 0.26.
    return chargedBase(employerBase, employeeBase, unpaidDifference, unpaidAbsence) * percent / 100;
}

mz::Fixed<11, 2> ContributionRule::workerAmount(const mz::Decimal &employerBase, const mz::Decimal &employeeBase,
                                                const mz::Decimal &unpaidDifference,
                                                const mz::Decimal &unpaidAbsence) const
{
    // A base in whole cents (every row's) times the rate in its thousandths is the exact
    // amount in 10^-7, rounded once to the cent, half away from zero: the same amount as
    // the rate of the base taken in full, in whole numbers.
    const mz::Decimal base = chargedBase(employerBase, employeeBase, unpaidDifference, unpaidAbsence);
    // Below this bound the cents stay under 10^14, well within a qint64.
    static constexpr mz::Decimal kWithinCents(1'000'000'000'000LL);
    if (base < kWithinCents && base > -kWithinCents) {
        const qint64 cents = base.toUnits(2);
        qint64 product;
        // A base with a fraction of a cent fails the round trip, and a product too large for a
        // qint64 is caught; both fall through to the decimal calculation.
        if (mz::Decimal::fromUnits(cents, 2) == base && !__builtin_mul_overflow(cents, percentUnits, &product)) {
            const quint64 size = product < 0 ? 0 - quint64(product) : quint64(product);
            // The division truncates, so half a cent is added to the magnitude and the sign put
            // back afterwards. For 1234.56 at 8.85 %, 123456 * 8850 = 1092585600, which gives
            // 10926 cents, or 109.26.
            const qint64 rounded = qint64((size + 50'000) / 100'000);
            return mz::Decimal::fromUnits(product < 0 ? -rounded : rounded, 2);
        }
    }
    return base * percent / 100;
}

mz::Decimal chargedBase(const PRISPEVKI &pri, const mz::Decimal &employerBase, const mz::Decimal &employeeBase,
                        const mz::Decimal &unpaidDifference, const mz::Decimal &unpaidAbsence)
{
    // The rule is worked out anew on each call; a loop over many workers should hold one
    // ContributionRule instead.
    return ContributionRule(pri).chargedBase(employerBase, employeeBase, unpaidDifference, unpaidAbsence);
}

mz::Decimal contributionAmount(const PRISPEVKI &pri, const mz::Decimal &employerBase,
                               const mz::Decimal &employeeBase, const mz::Decimal &unpaidDifference,
                               const mz::Decimal &unpaidAbsence)
{
    return ContributionRule(pri).amount(employerBase, employeeBase, unpaidDifference, unpaidAbsence);
}

mz::Fixed<11, 2> workerContribution(const PRISPEVKI &pri, const mz::Decimal &employerBase,
                                    const mz::Decimal &employeeBase, const mz::Decimal &unpaidDifference,
                                    const mz::Decimal &unpaidAbsence)
{
    return ContributionRule(pri).workerAmount(employerBase, employeeBase, unpaidDifference, unpaidAbsence);
}

} // namespace payroll
