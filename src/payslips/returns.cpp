/*
 * Sums the calculated pay of a run's workers and turns the sums into the tax, statistical and
 * quota fields of the month's header row. addWorkerToTotals takes one worker per call and
 * accumulates into a RunTotals that the caller owns and starts at zero. Once the last worker is
 * in, writeReturnsFields reads the header afresh, has fillReturnsFields compute the fields in
 * memory and stores the row. The filling step blanks the old values first, then branches on the
 * header's TIP, so a field that the branch does not set stays blank rather than showing an earlier
 * run's figure.
 */
#include "payslips/returns.h"

#include "data/rek1form.h"
#include "payroll/payrun.h"
#include "platform/core/daycount.h"
#include "platform/core/text.h"

#include <algorithm>

namespace payslips {

namespace {

using mz::Decimal;

// Searches the table definition by name. An unknown name trips the assertion in builds that have
// assertions on; elsewhere it yields -1, which makes the clearing loop skip that range.
int fieldIndex(const char *name)
{
    const QList<mz::FieldDef> &fields = PLACA::table().fields;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name == QLatin1String(name))
            return i;
    Q_ASSERT_X(false, "fieldIndex", name);
    return -1;
}

// The returns fields the run clears, as ranges of the header's fields in their order.
// REK1_011A, REK1_406R, REK1_607 and the header's own fields are not among them.
void clearReturnsFields(PLACA &pla)
{
    // Both ends are inclusive and positions come from the order of the table's fields, not from
    // the numbers in the names. A field inserted or moved between two ends is therefore cleared
    // too.
    static const std::pair<const char *, const char *> ranges[] = {
        {"REK1_3", "REK1_44S"},   {"AOP01", "AOP11"},       {"OBR_PL1", "OBR_PL4"},   {"REK1_001", "REK1_011"},
        {"REK1_012", "REK1_015"}, {"REK1_101", "REK1_124"}, {"REK1_201", "REK1_204"}, {"REK1_301", "REK1_308"},
        {"REK1_401", "REK1_406"}, {"REK1_501", "REK1_507"}, {"REK1_601", "REK1_606"},
        {"REK1_801", "REK1_803_STEVILO"}, {"AOP001", "AOP028"},
    };
    const PLACA blank;
    for (const auto &[first, last] : ranges)
        for (int i = fieldIndex(first), end = fieldIndex(last); i >= 0 && i <= end; ++i)
            pla.setSqlValue(i, blank.sqlValue(i));
}

// A quotient rounded to cents; 0 when there is nothing to divide by.
Decimal quotient(const Decimal &a, const Decimal &b) { return b.isZero() ? Decimal() : (a / b).roundPlaces(2); }

} // namespace

// The sums before the test on `kind` are gathered for every run; a kind other than 1, 2 or 3 adds
// nothing beyond them.
void addWorkerToTotals(RunTotals &t, quint8 kind, const OBRACUN &obr, const DELAVCI &del, const Decimal &minimumPay)
{
    if (del.INVALID == 1)
        t.disabled += del.INVALIDDVOJNO == 1 ? 2 : 1;

    // With a BOD of 2000 and 300 under the refunded codes, gross grows by 2000 and grossCharged by
    // 1700; the difference of 300 later becomes REK1_105.
    const Decimal refunded = obr.K063 + obr.K064 + obr.K065 + obr.K066;
    t.gross += obr.BOD;
    t.grossCharged += obr.BOD - refunded;
    t.net += obr.NETO;
    t.employeeContributions += obr.PRISPEVKIIZPLACE;
    t.refundContributions += obr.PRISPEVKIIZPLACEREFUNDACIJA;
    const bool mainEmployer = del.DOHODNINAPAVSAL == 0;
    (mainEmployer ? t.taxBaseMain : t.taxBaseOther) += obr.K195;
    (mainEmployer ? t.taxMain : t.taxOther) += obr.K196;
    // K198 enters here but not the split above, so the advance equals taxMain plus taxOther only
    // while the K198 amounts sum to zero.
    t.taxAdvance += obr.K196 + obr.K198;
    if (!obr.K401.isZero()) {
        t.pension401 += obr.K401;
        ++t.count401;
    }
    if (!obr.K402.isZero()) {
        t.pension402 += obr.K402;
        ++t.count402;
    }

    const bool covered = del.DODATEKVZNESKU == 1;
    if (kind == 1) {
        t.benefits += obr.K000;
        t.unpaidAbsence += obr.K020;
        t.sickPayDifference += obr.K091;
        t.refundedPay += refunded;
        t.overtimeAmounts += obr.K040 + obr.K041 + obr.K042 + obr.K043;
        // Refunded and unpaid hours are taken out: 176 hours with 16 under K063 and 8 under K020
        // count as 152. notCoveredHoursWhole below keeps the full 176.
        const Decimal hours = obr.STEVILOUR - obr.K063_URE - obr.K064_URE - obr.K065_URE - obr.K066_URE - obr.K020_URE;
        if (covered) {
            t.coveredGross += obr.BOD;
            t.coveredHours += hours;
            const Decimal overtime = obr.K040_URE + obr.K041_URE + obr.K042_URE + obr.K043_URE;
            t.coveredOvertimeHours += overtime;
            if (overtime > Decimal())
                ++t.coveredWithOvertime;
            // The flag is needed because the lowest gross starts at 0, which no positive gross
            // would undercut. Grosses of 1500, 1200 and 1800 in turn leave 1500, 1200 and 1200.
            if (!t.anyCovered || obr.BOD < t.coveredLowestGross)
                t.coveredLowestGross = obr.BOD;
            t.anyCovered = true;
            // Compares the calculated gross, not BOD, and a worker exactly at the minimum counts.
            if (obr.BOD_OBRACUN <= minimumPay)
                ++t.coveredAtMinimum;
        } else {
            t.notCoveredGross += obr.BOD;
            t.notCoveredHours += hours;
            t.notCoveredHoursWhole += obr.STEVILOUR;
            t.notCoveredCalculatedGross += obr.BOD_OBRACUN;
        }
    } else if (kind == 2 || kind == 3) {
        if (covered) {
            ++t.regresCovered;
            t.regresCoveredGross += obr.BOD;
            t.regresCoveredFirst += obr.REGRESENABOD;
        } else {
            ++t.regresNotCovered;
            t.regresNotCoveredGross += obr.BOD;
            t.regresNotCoveredFirst += obr.REGRESENABOD;
        }
    }
}

QString rek1Address(const PODJETJE &company, const QString &postOffice)
{
    // A short postal code is padded, so "1000" is followed by four blanks and the separating one;
    // a code longer than 8 characters is not shortened by the padding call.
    return mz::cutText(mz::rightTrimmed(company.NASLOVULICA) + QStringLiteral(", ")
                           + company.SIFRAPOSTA.leftJustified(8, u' ') + u' ' + postOffice,
                       50);
}

// Reads TIP, LETO, MESEC, STEVILOUR, STEVILOIZPLACIL and MINIMALNAPLACA from the row itself, so
// these must be filled in beforehand.
void fillReturnsFields(PLACA &pla, const RunTotals &t, const ReturnsInput &in)
{
    clearReturnsFields(pla);
    const PODJETJE &cfg = in.company;

    // Every kind of run.
    pla.REK1_001 = cfg.NAZIV;
    pla.REK1_002 = rek1Address(cfg, in.postOffice);
    pla.REK1_003 = cfg.DAVCNASTEVILKA;
    pla.REK1_004 = QStringLiteral("NE");
    // Falls back to the header's own year and month when rek1Month gives no period.
    pla.REK1_011 = data::rek1PeriodText(data::rek1Month(pla).value_or(data::Period{pla.LETO, pla.MESEC}));
    pla.REK1_011A = 1;
    pla.REK1_012 = in.paymentDate;
    pla.REK1_013 = in.residents;
    pla.REK1_014 = in.nonResidents;
    pla.REK1_015 = t.net;

    const Decimal taxBase = t.taxBaseMain + t.taxBaseOther;
    // Lines a regular run and a holiday allowance fill alike. The tax bases are split by
    // employer as the tax is: a worker taxed at a flat rate (this company is not his main
    // employer) has his base on 202 beside his tax on 403, whatever the kind of run.
    auto common = [&] {
        pla.REK1_201 = t.taxBaseMain;
        pla.REK1_202 = t.taxBaseOther;
        pla.REK1_401 = t.taxMain;
        pla.REK1_403 = t.taxOther;
        pla.REK1_406 = t.taxAdvance;
        pla.REK1_20 = t.taxAdvance;
        pla.REK1_406R = in.incomeTaxPayment;
        pla.REK1_3 = in.period;
        pla.REK1_5 = in.paymentDate.isValid() ? mz::dayNumber(in.paymentDate) : 0;
        // Clamped before narrowing, so 40000 rows are stored as 32767 instead of wrapping to a
        // negative number. The two counts below need only the upper bound because they start at 0
        // and only grow.
        pla.REK1_8 = qint16(std::clamp<qint32>(in.rows, -32768, 32767));
        pla.REK1_9 = t.net;
        pla.REK1_43Z = t.pension401;
        pla.REK1_44Z = t.pension402;
        pla.REK1_43S = qint16(std::min(t.count401, 32767));
        pla.REK1_44S = qint16(std::min(t.count402, 32767));
    };

    if (pla.TIP == payroll::RegularRun) {
        common();
        const Decimal paid = t.gross + t.sickPayDifference + t.unpaidAbsence;
        pla.REK1_010 = QStringLiteral("1001 Plača in nadomestilo plače");
        pla.REK1_101 = paid + t.benefits;
        pla.REK1_301 = paid + t.benefits;
        pla.REK1_104 = t.sickPayDifference;
        pla.REK1_11C = t.sickPayDifference;
        pla.REK1_105 = t.gross - t.grossCharged;
        pla.REK1_107 = t.unpaidAbsence;
        pla.REK1_13 = t.unpaidAbsence;
        pla.REK1_108 = t.benefits;
        pla.REK1_801 = t.pension401;
        pla.REK1_801_STEVILO = t.count401;
        pla.REK1_802 = t.pension402;
        pla.REK1_802_STEVILO = t.count402;
        pla.REK1_10 = paid;
        pla.REK1_18 = paid;
        pla.REK1_11D = t.refundedPay;
        pla.REK1_14 = taxBase;

        // Obrazec 1, over the month's hours H.
        const Decimal H = int(pla.STEVILOUR);
        // Hours become full-time equivalents: 3300 covered hours over a month of 176 give 18.75.
        pla.AOP01 = quotient(t.coveredHours, H);
        pla.AOP02 = t.grossCharged;
        pla.AOP03 = t.coveredLowestGross;
        pla.AOP04 = t.coveredAtMinimum;
        // Uses the whole hours, whereas AOP006 below divides the reduced ones, so the two can
        // differ for the same workers.
        pla.AOP05 = quotient(t.notCoveredHoursWhole, H);
        pla.AOP06 = t.notCoveredCalculatedGross;
        // Adds up unlike values (equivalents, amounts and a count), so it has to come after all
        // six are set.
        pla.AOP11 = pla.AOP01 + pla.AOP02 + pla.AOP03 + pla.AOP04 + pla.AOP05 + pla.AOP06;

        // 1-ZAP/M.
        pla.AOP002 = t.coveredGross;
        pla.AOP003 = t.notCoveredGross;
        pla.AOP001 = pla.AOP002 + pla.AOP003;
        pla.AOP005 = quotient(t.coveredHours, H);
        pla.AOP006 = quotient(t.notCoveredHours, H);
        pla.AOP004 = pla.AOP005 + pla.AOP006;
        pla.AOP007 = t.coveredLowestGross;
        pla.AOP008 = t.coveredAtMinimum;
        pla.AOP009 = t.overtimeAmounts;
        pla.AOP024 = t.net;
        pla.AOP025 = pla.STEVILOIZPLACIL;
        pla.AOP026 = t.coveredWithOvertime;
        pla.AOP027 = t.coveredHours + t.notCoveredHours;
        pla.AOP028 = t.coveredOvertimeHours;

        // The disabled-workers quota.
        pla.STEVILOINVALIDOV = t.disabled;
        // Both limits are inclusive. By the default rules and a company share of 6, 40 payouts use
        // 5 percent and give a quota of 2, while 60 payouts keep 6 percent, and 3.6 rounds to 4.
        if (pla.STEVILOIZPLACIL >= in.quota.minimumPayouts) {
            Decimal share = cfg.DELEZKVOTEINVALIDI;
            if (Decimal(pla.STEVILOIZPLACIL) <= in.quota.reducedUpTo)
                share -= in.quota.reducedBy;
            pla.DELEZKVOTEINVALIDI = share;
            pla.KVOTAINVALIDOV =
                qint32((Decimal(pla.STEVILOIZPLACIL) * pla.DELEZKVOTEINVALIDI / 100).roundPlaces(0).toInt());
            // Disabled workers beyond the quota give 0, not a negative count that would turn the
            // amount into a credit.
            pla.KVOTAOBRACUN = std::max(pla.KVOTAINVALIDOV - pla.STEVILOINVALIDOV, 0);
            // With a quota of 4, one disabled worker, a minimum pay of 1200 and the default 70
            // percent, 840 is owed for each of 3 places, 2520 in all.
            pla.ZNESEKKVOTEINVALIDI =
                Decimal(in.quota.minimumPayShare) / 100 * pla.MINIMALNAPLACA * pla.KVOTAOBRACUN;
        } else {
            // Too few payouts for a quota: the run owes none, and its statement shows the
            // company's share beside the quota of 0 (a run made again with fewer payouts
            // keeps nothing of before).
            pla.DELEZKVOTEINVALIDI = cfg.DELEZKVOTEINVALIDI;
            pla.KVOTAINVALIDOV = 0;
            pla.KVOTAOBRACUN = 0;
            pla.ZNESEKKVOTEINVALIDI = Decimal();
        }
    } else if (pla.TIP == payroll::HolidayAllowanceRun || pla.TIP == payroll::HolidayAllowanceSecondPart) {
        common();
        pla.REK1_010 = QStringLiteral("1090 Regres za letni dopust");
        pla.REK1_113 = t.gross;
        pla.REK1_122 = t.gross;
        pla.REK1_17C = taxBase;

        // Obrazec 3.
        const Decimal gc = t.regresCoveredGross, fc = t.regresCoveredFirst;
        const Decimal gn = t.regresNotCoveredGross, fn = t.regresNotCoveredFirst;
        // Averages over both groups together, not over the two group averages. Three covered
        // workers with 3000 in all and one not covered with 600 give 900, not 800.
        pla.AOP01 = quotient(gc + fc + gn + fn, t.regresCovered + t.regresNotCovered);
        pla.AOP02 = t.regresCovered;
        pla.AOP03 = gc;
        pla.AOP04 = fc;
        pla.AOP05 = quotient(gc + fc, t.regresCovered);
        pla.AOP06 = t.regresNotCovered;
        pla.AOP07 = gn;
        pla.AOP08 = fn;
        pla.AOP09 = quotient(gn + fn, t.regresNotCovered);
    }

    // OBR-PL, every kind of run.
    pla.OBR_PL1 = t.grossCharged;
    pla.OBR_PL2 = t.taxAdvance;
    // Contributions on refunded pay are left out because OBR_PL1 already excludes that pay. With
    // 1700 charged, 200 tax and contributions of 440 less 60, OBR_PL4 is 1120.
    pla.OBR_PL3 = t.employeeContributions - t.refundContributions;
    pla.OBR_PL4 = pla.OBR_PL1 - pla.OBR_PL2 - pla.OBR_PL3;
}

void writeReturnsFields(mz::Context &ctx, qint32 year, qint32 month, const RunTotals &t, const ReturnsInput &in)
{
    // This is the Context's shared PLACA buffer: clearing and fetching replace whatever the caller
    // had in it, so unsaved changes there are lost. Fetching first also means that put writes back
    // the other columns as they are stored now.
    PLACA &pla = ctx.buf<PLACA>();
    pla.clear();
    pla.LETO = year;
    pla.MESEC = quint8(month);
    if (!ctx.store().fetch(PLACA::KEY_LETOMESEC, pla))
        return;   // removed meanwhile: not added again
    fillReturnsFields(pla, t, in);
    ctx.store().put(pla);
}

} // namespace payslips
