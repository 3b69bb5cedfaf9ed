#include "payroll/contributions.h"

namespace payroll {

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
        if (chargesOnlyUnpaid(pri)) {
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

mz::Fixed<11, 2> workerContribution(const PRISPEVKI &pri, const mz::Decimal &E, const mz::Decimal &Z,
                                    const mz::Decimal &U, const mz::Decimal &A)
{
    return contributionAmount(pri, E, Z, U, A);
}

} // namespace payroll
