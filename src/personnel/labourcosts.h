#pragma once
// Labour costs: one STROSKIDELA row per pay slip, of what the worker cost in that
// month (gross pay by kind, the net, reimbursements, both sides' contributions), built
// from the slip's items and contribution lines. Reads the slips and the worker; writes
// only STROSKIDELA. No windows.

#include "platform/core/decimal.h"
#include "platform/core/job.h"
#include "platform/store/store.h"
#include "data/tables.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <optional>

namespace personnel {

using CostAmount = mz::Fixed<11, 2>;

// A field of the labour-cost row and the pay codes whose item amounts add up in it.
struct PayCodeField {
    CostAmount STROSKIDELA::*field;
    QStringList codes;
};
// A field of the labour-cost row and the contribution it takes from the slip.
struct ContributionField {
    CostAmount STROSKIDELA::*field;
    qint16 code;
};
// What goes where: an item of a code counts in every field whose list holds it ("030"
// and "031" in the gross pay and in personal performance); a code in no list nowhere.
const QList<PayCodeField> &payCodeFields();
const QList<ContributionField> &contributionFields();

// S_PRISPEVEK_ZNESEK: the amount of contribution `code` on the worker's slip of
// `year`/`month`; 0 when the slip has no such line.
mz::Decimal contributionAmount(mz::Store &store, qint32 year, qint32 month, qint32 worker, qint16 code);

// The labour-cost row of the worker's slip of `year`/`month`, or nothing when there is
// no slip. A missing worker leaves the account blank.
std::optional<STROSKIDELA> labourCostOfSlip(mz::Store &store, qint32 worker, qint32 year, qint32 month);

// S_STROSKIDELA_IZLISTE: adds that row. True when it was added; no slip, or a row of the
// same year, month and worker already there (kept as it is), adds nothing.
bool addLabourCost(mz::Store &store, qint32 worker, qint32 year, qint32 month);

// A year and a range of months of it (a year's further runs numbered past 12 included
// when the range reaches them).
struct CostRange {
    qint32 year = 0;
    qint32 fromMonth = 1;
    qint32 toMonth = 12;

    mz::Where rows() const;
};

// Whether labour-cost rows of the range exist.
bool labourCostsExist(mz::Store &store, const CostRange &range);

// Every labour-cost row of the year, digested: whether they changed between the
// question and the preparation.
QByteArray labourCostsDigest(mz::Store &store, qint32 year);

struct PreparationResult {
    qint64 slips = 0;     // pay slips of the range
    qint64 added = 0;     // rows added
    qint64 deleted = 0;   // rows of the range deleted first
    bool changedMeanwhile = false;   // the year's rows were no longer as asked: nothing written
};

// The preparation over the slips of the range, progress over the slips. With `replace`
// the range's rows go first (also of workers without a slip now); without it every
// existing row stays and only the missing ones are added. With `digestAsked`
// (labourCostsDigest() when the clerk was asked) nothing is written when the year's
// rows have changed since. Run it in one transaction (mz::runJob).
PreparationResult prepareLabourCosts(mz::Store &store, const CostRange &range, bool replace, mz::JobControl &control,
                                     const std::optional<QByteArray> &digestAsked = std::nullopt);

// What the labour-cost list says above its rows when `year`'s pay slips have not been
// prepared into labour costs yet (slips of the year, none of its labour-cost rows);
// empty otherwise. Throws mz::StoreError.
QString notPreparedNotice(mz::Store &store, qint32 year);

// The window's text when another clerk prepared or changed the year's rows meanwhile.
QString labourCostsChangedMeanwhileText(qint32 year);

} // namespace personnel
