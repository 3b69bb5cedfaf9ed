#include "payslips/instalments.h"

#include "payroll/paycodes.h"
#include "payslips/loans.h"
#include "payslips/totals.h"

#include <algorithm>

namespace payslips {

namespace {

mz::Where monthWhere(qint32 year, qint32 month) { return mz::Where().eq("LETO", year).eq("MESEC", month); }

// The remaining count and amount of a loan, worked out from its counters. A loan that
// is not graduated takes no instalment once its count is used up, so its remaining
// count stops at 0.
void recomputeRemaining(KREDIT &k)
{
    k.STEVILOPREOSTALIH = instalmentsStillToPay(k);
    if (k.STOPNJEVANO != 1)
        k.STEVILOPREOSTALIH = std::max<qint32>(k.STEVILOPREOSTALIH, 0);
    k.ZNESEKPREOSTALIH = k.ZNESEKKREDITA - k.ZNESEKPREJPLACANIH - k.ZNESEKPLACANIH;
}

// The loan a record was made for: its row, when that still holds the same worker's
// loan at the same creditor and account; otherwise the worker's first loan with that
// creditor and account.
bool findLoan(mz::Store &store, const KREDITPREMIK &krp, KREDIT &k)
{
    auto same = [&](const KREDIT &l) {
        return l.DELAVEC == krp.DELAVEC && l.IDKREDITORJA == krp.IDKREDITORJA && l.PARTIJAKREDITA == krp.PARTIJAKREDITA;
    };
    if (krp.KREDIT > 0 && store.fetchRow(k, krp.KREDIT) && same(k))
        return true;
    for (const KREDIT &l : workerLoans(store, krp.DELAVEC))
        if (same(l)) {
            k = l;
            return true;
        }
    return false;
}

} // namespace

void takeInstalments(mz::Context &ctx, qint32 year, qint32 month, bool testRun, const OBRACUN &obr,
                     MonthTotals &totals)
{
    mz::Store &store = ctx.store();
    POSTAVKELISTA &pli = ctx.buf<POSTAVKELISTA>();
    for (KREDIT k : workerLoans(store, obr.ID)) {
        if (!takesInstalment(k))
            continue;

        // The remaining count before this month's instalment, less this one in a real run.
        const qint32 before = instalmentsStillToPay(k);
        pli.clear();
        pli.LETO = year;
        pli.MESEC = quint8(month);
        pli.ID = obr.ID;
        pli.KODA = payroll::kLoanCode;
        pli.NETO = k.OBROK1;
        pli.IDKREDITORJA = k.IDKREDITORJA;
        pli.PARTIJAKREDITA = k.PARTIJAKREDITA;
        pli.PREOSTALIHOBROKOVKREDITA = qint16(std::clamp<qint32>(testRun ? before : before - 1, 0, 32767));
        store.add(pli);
        totals.add(payroll::kLoanCode, pli.IDKREDITORJA, pli.PARTIJAKREDITA, pli.NETO);

        if (testRun)
            continue;

        KREDITPREMIK krp;
        krp.LETO = year;
        krp.MESEC = quint8(month);
        krp.KREDIT = qint32(k.rowId);
        krp.DELAVEC = k.DELAVEC;
        krp.IDKREDITORJA = k.IDKREDITORJA;
        krp.PARTIJAKREDITA = k.PARTIJAKREDITA;
        krp.OBROK = k.OBROK1;
        krp.STOPNJEVANO = k.STOPNJEVANO;
        krp.STEVILOPREOSTALIH = k.STEVILOPREOSTALIH;
        krp.ZNESEKPREOSTALIH = k.ZNESEKPREOSTALIH;

        k.STEVILOPLACANIH = qint16(k.STEVILOPLACANIH + 1);
        k.ZNESEKPLACANIH += k.OBROK1;
        if (k.STOPNJEVANO == 1) {
            k.STEVILOOBROKOV1 = qint16(k.STEVILOOBROKOV1 - 1);
            if (k.STEVILOOBROKOV1 == 0) {
                k.STEVILOOBROKOV1 = k.STEVILOOBROKOV2;
                k.OBROK1 = k.OBROK2;
                k.STEVILOOBROKOV2 = k.STEVILOOBROKOV3;
                k.OBROK2 = k.OBROK3;
                k.STEVILOOBROKOV3 = k.STEVILOOBROKOV4;
                k.OBROK3 = k.OBROK4;
                k.STEVILOOBROKOV4 = 0;
                k.OBROK4 = 0;
                krp.PREMIKSTOPENJ = 1;
            }
        }
        if (k.STOPNJEVANO == 1 || plainLoanWithCount(k))
            recomputeRemaining(k);
        store.put(k);

        krp.STEVILOPREOSTALIHPO = k.STEVILOPREOSTALIH;
        krp.ZNESEKPREOSTALIHPO = k.ZNESEKPREOSTALIH;
        store.add(krp);
    }
}

void undoLoanAdvances(mz::Store &store, qint32 year, qint32 month)
{
    const mz::Where run = monthWhere(year, month);
    QList<KREDITPREMIK> advances;
    KREDITPREMIK krp;
    for (mz::Cursor c = store.read(KREDITPREMIK::KEY_LETOMESECKREDIT, run); c.next(krp);)
        advances.append(krp);

    for (const KREDITPREMIK &a : std::as_const(advances)) {
        KREDIT k;
        if (!findLoan(store, a, k))
            continue;
        const bool remainingAsLeft =
            k.STEVILOPREOSTALIH == a.STEVILOPREOSTALIHPO && k.ZNESEKPREOSTALIH == a.ZNESEKPREOSTALIHPO;
        k.STEVILOPLACANIH = qint16(k.STEVILOPLACANIH - 1);
        k.ZNESEKPLACANIH -= a.OBROK;
        if (a.STOPNJEVANO == 1) {
            if (a.PREMIKSTOPENJ == 1) {
                k.STEVILOOBROKOV4 = k.STEVILOOBROKOV3;
                k.OBROK4 = k.OBROK3;
                k.STEVILOOBROKOV3 = k.STEVILOOBROKOV2;
                k.OBROK3 = k.OBROK2;
                k.STEVILOOBROKOV2 = k.STEVILOOBROKOV1;
                k.OBROK2 = k.OBROK1;
                k.STEVILOOBROKOV1 = 1;
                k.OBROK1 = a.OBROK;
            } else {
                k.STEVILOOBROKOV1 = qint16(k.STEVILOOBROKOV1 + 1);
            }
        }
        // The remainder the run left is put back as it was before; one the clerk has
        // changed since is worked out anew from the counters, for the loans whose
        // remainder the run keeps.
        if (a.STOPNJEVANO == 1 || plainLoanWithCount(k)) {
            if (remainingAsLeft) {
                k.STEVILOPREOSTALIH = a.STEVILOPREOSTALIH;
                k.ZNESEKPREOSTALIH = a.ZNESEKPREOSTALIH;
            } else {
                recomputeRemaining(k);
            }
        }
        store.put(k);
    }
    store.removeWhere(KREDITPREMIK::table(), run);
}

} // namespace payslips
