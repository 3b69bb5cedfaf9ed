/*
 * Computes net and contributions separately from the full amount, not one as the other's
 * remainder.
 */
#include "payslips/contributions.h"

namespace payslips {

Split splitByPercent(const mz::Decimal &amount, const mz::Decimal &percent)
{
    Split s;
    s.net = (mz::Decimal(100) - percent) * amount / 100;
    s.contributions = amount * percent / 100;
    return s;
}

} // namespace payslips
