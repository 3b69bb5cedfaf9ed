#pragma once
// The returns fields of the pay-run header PLACA and the disabled-workers quota: the
// run gathers its totals worker by worker and, after its main pass, fills the REK-1
// lines, the statistical forms (Obrazec 1, Obrazec 3, 1-ZAP/M), OBR-PL and the quota
// of the month's header from them.

#include "data/tables.h"
#include "platform/store/context.h"

#include <QDate>

namespace payslips {

// The run's totals; zero at the start of every run. "Covered" workers have
// DEL:DODATEKVZNESKU 1 (covered by the collective agreement on the statistical forms).
struct RunTotals {
    qint32 disabled = 0;                    // 1 per disabled worker, 2 when counted twice
    mz::Decimal gross;                      // OBR:BOD
    mz::Decimal grossCharged;               // OBR:BOD less the refunded codes 063 to 066
    mz::Decimal net;
    mz::Decimal employeeContributions;
    mz::Decimal refundContributions;
    mz::Decimal taxBaseMain, taxBaseOther;  // OBR:K195 by DEL:DOHODNINAPAVSAL 0 / not 0
    mz::Decimal taxMain, taxOther;          // OBR:K196 likewise
    mz::Decimal taxAdvance;                 // OBR:K196 + OBR:K198
    mz::Decimal pension401, pension402;
    qint32 count401 = 0, count402 = 0;

    // Regular runs (kind 1).
    mz::Decimal benefits;                   // OBR:K000
    mz::Decimal unpaidAbsence;              // OBR:K020
    mz::Decimal sickPayDifference;          // OBR:K091
    mz::Decimal refundedPay;                // OBR:K063 to K066
    mz::Decimal overtimeAmounts;            // OBR:K040 to K043
    mz::Decimal coveredGross, notCoveredGross;
    mz::Decimal coveredHours, notCoveredHours, notCoveredHoursWhole;
    mz::Decimal notCoveredCalculatedGross;
    mz::Decimal coveredOvertimeHours;
    qint32 coveredWithOvertime = 0;
    bool anyCovered = false;
    mz::Decimal coveredLowestGross;         // 0 until the first covered worker
    qint32 coveredAtMinimum = 0;

    // Holiday-allowance runs (kinds 2 and 3).
    qint32 regresCovered = 0, regresNotCovered = 0;
    mz::Decimal regresCoveredGross, regresCoveredFirst, regresNotCoveredGross, regresNotCoveredFirst;
};

// Adds an active worker of the main pass; `minimumPay` is the header's PLA:MINIMALNAPLACA.
void addWorkerToTotals(RunTotals &t, quint8 kind, const OBRACUN &obr, const DELAVCI &del,
                       const mz::Decimal &minimumPay);

// The disabled-workers quota's settings as the job found them when it started; the
// defaults are the program's own.
struct QuotaRules {
    qint32 minimumPayouts = 20;               // below this many payouts there is no quota
    mz::Fixed<7, 2> reducedUpTo = 50;         // up to this many payouts the share is reduced
    mz::Fixed<7, 2> reducedBy = 1;            // by this many percentage points
    mz::Fixed<7, 2> minimumPayShare = 70;     // % of the minimum pay per unfilled place
};

// What the returns fields take besides the run's totals.
struct ReturnsInput {
    quint8 kind = 0;                 // PLA:TIP
    QDate paymentDate;               // LOC:DATUMIZPLACILA
    QString period;                  // LOC:OBDOBJE
    qint32 rows = 0;                 // every row of the sheet
    qint32 residents = 0;
    qint32 nonResidents = 0;
    PODJETJE company;                // blank when missing
    QString postOffice;              // POS:NAZIV of the company's postal code
    QString incomeTaxPayment;        // 406R: the account, model and reference of the order
                                     // that pays the tax advance, as the REK-1 files them
                                     // (codelists::FiledLevies); blank when none can be made
    QuotaRules quota;
};

// Clears the header's returns fields and fills them, with the quota in regular runs.
// A quotient whose divisor is 0 (no hours in the month, no covered or no not covered
// worker) is 0.
void fillReturnsFields(PLACA &pla, const RunTotals &t, const ReturnsInput &in);


// REK-1 line 002: the company's street, its postal code as stored (8 characters) and
// the post office's name, cut to 50 characters.
QString rek1Address(const PODJETJE &company, const QString &postOffice);

// Fetches the month's header again and writes the fields into it; a header removed
// meanwhile is not added again.
void writeReturnsFields(mz::Context &ctx, qint32 year, qint32 month, const RunTotals &t, const ReturnsInput &in);

} // namespace payslips
