#include "payslips/contributions.h"

namespace payslips {

mz::Decimal contributionAmount(const PRISPEVKI &pri, const mz::Decimal &E, const mz::Decimal &Z,
                               const mz::Decimal &U, const mz::Decimal &A)
{
    const mz::Decimal r = pri.PROCENT;
    auto charge = [&r](const mz::Decimal &base) { return base * r / 100; };
    if (pri.TIP == QLatin1String("1")) {
        switch (pri.SIFRA) {
        case 401: return charge(E) + charge(U) + charge(A);
        case 402: return charge(E) + charge(A);
        case 404: return charge(E) + charge(U);
        default: return charge(E);
        }
    }
    if (pri.TIP == QLatin1String("2")) {
        if (pri.NEIZPLACANARAZLIKA != 0 || pri.NEPLACANAODSOTNOST != 0) {
            mz::Decimal amount;
            if (pri.NEPLACANAODSOTNOST == 1)
                amount += charge(A);
            if (pri.NEIZPLACANARAZLIKA == 1)
                amount += charge(U);
            return amount;
        }
        switch (pri.SIFRA) {
        case 301: return charge(Z) + charge(A);
        case 303: return charge(Z) + charge(U) + charge(A);
        default: return charge(Z);
        }
    }
    return {};
}

Split splitByPercent(const mz::Decimal &amount, const mz::Decimal &percent)
{
    Split s;
    s.net = (mz::Decimal(100) - percent) * amount / 100;
    s.contributions = amount * percent / 100;
    return s;
}

} // namespace payslips
