#pragma once
// Which loans take an instalment in a month and what is still owed on them: one rule for
// the calculation, which counts a worker's instalments into OBR:K199, for the pay-slip
// run, which takes them, and for the loan's form, which says when a loan takes none.

#include "data/tables_payslips.h"

namespace data {

// Instalments still to pay before this month's: total less those repaid before the
// payroll took the loan over and those paid through the payroll.
inline qint32 instalmentsStillToPay(const KREDIT &k)
{
    return k.STEVILOOBROKOV - k.STEVILOPREJPLACANIH - k.STEVILOPLACANIH;
}

// Whether the run works out the remainder of a loan that is not graduated: only when
// the loan has a total count. One without (0) is a standing deduction that the clerk
// ends by hand; its remainder is whatever the clerk typed.
inline bool plainLoanWithCount(const KREDIT &k) { return k.STOPNJEVANO != 1 && k.STEVILOOBROKOV > 0; }

// Whether the loan takes an instalment this month: its current stage has one left (a
// graduated loan whose stages are all used up has 0 left and takes nothing), and a
// loan that is not graduated has not yet been repaid, so that a worker is not charged
// for a loan paid off.
inline bool takesInstalment(const KREDIT &k)
{
    return k.STEVILOOBROKOV1 > 0 && (!plainLoanWithCount(k) || instalmentsStillToPay(k) > 0);
}

// Whether a loan as entered never takes an instalment: its first stage ("1. stopnja:
// obrokov") has none, whatever its count ("Število obrokov"). A graduated loan whose
// stages the payroll has used up is paid off, not one of these.
inline bool takesNoInstalmentAsEntered(const KREDIT &k)
{
    return k.STEVILOOBROKOV1 <= 0 && !(k.STOPNJEVANO == 1 && k.STEVILOPLACANIH > 0);
}

} // namespace data
