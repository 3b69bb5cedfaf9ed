#pragma once
// The preparation of a month's posting amounts: the recapitulation of one pay run
// (PLACAREKAPITULACIJA) becomes the debit and credit amounts of the posting lines of one
// posting type, and the lines flagged for it are split by cost place from the pay
// slips (PLACAKNJIZENJESM). One preparation replaces the amounts of every line of every
// type and every split row, and is recorded (PLACAKNJIZENJEPRIPRAVA).

#include "data/period.h"
#include "data/tables.h"
#include "payroll/contributions.h"
#include "platform/core/decimal.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace mz {
class JobControl;
class Store;
} // namespace mz

namespace ledger {

// One step of a posting type: an amount added to or subtracted from posting line `line`
// on its side; `split` names the line split by cost place right after the step. The
// amount is, by the step's source, the recapitulation line `recapitulation` (the
// company's column, or the employees'), or what the month's pay slips carry: the sum of
// the contributions the employer bears, each contribution on its own line, or the net
// pay the slips pay.
struct PreparationStep {
    const char *recapitulation;
    bool employees;
    const char *line;
    bool subtract;
    const char *split;
    // What is withheld from the net pay and paid to others (the loan instalments, union
    // dues, levies, maintenance, other deductions): the step's amount is added to the sum
    // withheld when its line exists, and the net pay's step takes that sum off.
    enum Withheld { NotWithheld, ForOthers, LessWithheld } withheld = NotWithheld;
    enum Source {
        Recapitulation,
        EmployerContributions, // the REK-1 lines the employer bears, summed (line `line`)
        Contributions,         // each REK-1 line on its contribution's line (contributionLine)
        NetPay,                // the gross (110) less the REK-1 lines the workers bear and the
                               // income tax (196): the slips' net pay (line `line`)
    } source = Recapitulation;
};

// The steps of `type` in order: 54 of the regular pay, 5 of the holiday allowance,
// none of the supplementary payment.
QList<PreparationStep> preparationSteps(int type);

// The contributions of `period` as its REK-1 lines file them: each with who bears it
// (its row of the contributions list; one no longer listed by the side its line keeps)
// and the amount paid; in the lines' order. Throws mz::StoreError.
struct MonthContribution {
    qint16 code = 0;
    payroll::ContributionSide bearer = payroll::ContributionSide::None;
    mz::Decimal amount;
};
QList<MonthContribution> monthContributions(mz::Store &store, data::Period period);

// The posting line that owes a contribution, on the side of who bears it: withheld from
// the worker, 301-306 their own ("311" to "316") and any other "319"; borne by the
// employer, 401-406 their own ("411" to "416"), 305 and 306 (charged on the unpaid
// difference or unpaid absence) "417" and "418", any other "419".
QString contributionLine(qint16 code, payroll::ContributionSide bearer);

// One pass of a split over the month's pay slips: per slip, the source's amount added
// (or subtracted) on the worker's current cost place.
struct SplitPass {
    enum Source {
        Gross,                 // LIS:BOD
        EmployerAndPayrollTax, // the slip's contributions the employer bears (POSTAVKELISTAPRISPEVKI)
                               // + LIS:DAVEKNAPLACE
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

// The codes of `period` whose amounts no posting line of `type` takes: a recapitulation
// code a step reads whose line is missing or on no side ("410" and "360" for the
// contributions the employer bears and the net pay), a contribution whose line is
// missing or on no side, and an allowance that no step reads; in code order. What a
// voucher that does not balance is missing. Throws mz::StoreError.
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
