#pragma once
// The preparation of a month's posting amounts: the recapitulation of one pay run
// (PLACAREKAPITULACIJA) becomes the debit and credit amounts of the posting lines of one
// posting type, and the lines flagged for it are split by cost place from the pay
// slips (PLACAKNJIZENJESM). One preparation replaces the amounts of every line of every
// type and every split row, and is recorded (PLACAKNJIZENJEPRIPRAVA).

#include "data/period.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace mz {
class JobControl;
class Store;
} // namespace mz

namespace ledger {

// One step of a posting type: the amount of recapitulation line `recapitulation` (the
// company's column, or the employees') added to or subtracted from posting line `line`
// on its side; `split` names the line split by cost place right after the step.
struct PreparationStep {
    const char *recapitulation;
    bool employees;
    const char *line;
    bool subtract;
    const char *split;
    // The loan instalments: the step's amount is kept as the loan sum when its line
    // exists (line 199), and the net pay's step takes it off.
    enum Loan { NoLoan, KeepsLoanSum, LessLoanSum } loan = NoLoan;
};

// The steps of `type` in order: 52 of the regular pay, 16 of the holiday allowance,
// none of the supplementary payment.
QList<PreparationStep> preparationSteps(int type);

// One pass of a split over the month's pay slips: per slip, the source's amount added
// (or subtracted) on the worker's current cost place.
struct SplitPass {
    enum Source {
        Gross,                 // LIS:BOD
        EmployerAndPayrollTax, // LIS:PRISPEVKINAPLACO + LIS:DAVEKNAPLACE
        ItemGross,             // PLI:BRUTO of item `item`
        ItemNet,               // PLI:NETO of item `item`
    } source;
    const char *item;
    bool subtract;
};

// The passes of posting line `code` of `type`; none for a line that is not split.
QList<SplitPass> splitPasses(int type, const QString &code);

// Splits posting line (`type`, `code`) by cost place over the pay slips of `period`
// into PLACAKNJIZENJESM, adding to rows already there; nothing when `flag` is 0. Works
// in the caller's transaction. Throws mz::StoreError.
void S_PLACAKNJIZENJESM_NAPOLNI(mz::Store &store, const QString &code, data::Period period, int type, int flag);

struct PreparationInput {
    data::Period period;
    int type = 1;
    QString user;
    QDateTime when;
};

// What a preparation did.
struct PreparationResult {
    enum Outcome { Prepared, NoRecapitulation } outcome = Prepared;
    qint32 id = 0; // PLAKPR:ID of the record
};

// The preparation as a job: every amount of every line cleared, every split row
// deleted, the steps of the input's type, the record. A type 1 or 2 month without
// recapitulation lines changes nothing (NoRecapitulation). Run it with mz::runJob (one
// transaction). Throws mz::StoreError.
PreparationResult preparePosting(mz::Store &store, mz::JobControl &control, const PreparationInput &in);

// The recapitulation codes of `period` whose amounts no posting line of `type` takes: a
// code a step reads whose line is missing or on no side, and a contribution or an
// allowance that no step reads; in code order. What a voucher that does not balance is
// missing. Throws mz::StoreError.
QStringList untakenCodes(mz::Store &store, data::Period period, int type);

// The last preparation recorded; false when none.
struct PreparationRecord {
    qint32 id = 0;
    data::Period period;
    int type = 0;
};
bool lastPreparation(mz::Store &store, PreparationRecord &out);

// What the posting lines hold, for the posting window's head: the pay run and posting
// type the last preparation took them from, or that nothing is prepared yet. Throws
// mz::StoreError.
QString preparedText(mz::Store &store);
// The period a transfer proposes: the one last prepared, `working` before any
// preparation. Throws mz::StoreError.
data::Period proposedTransferPeriod(mz::Store &store, const data::Period &working);

QString preparationDoneText();
// A month without a recapitulation ("|" a line break).
QString noRecapitulationText(data::Period period);

} // namespace ledger
