#pragma once
// A payment of income outside employment (a DRUGIPREJEMKI row): its kinds, the priming
// of a new row, the calculation of each kind, its number and the rule that a payment a
// return has reported is no longer changed.
//
// Each calculation stores every result into its field before the next step reads it,
// so later steps work with the stored two-place amounts (rounded half away from zero).

#include "data/period.h"
#include "data/settings/otherincome.h"
#include "data/tables.h"
#include "platform/store/context.h"
#include "platform/store/store.h"

#include <QDate>
#include <QString>

namespace otherincome {

enum Kind : quint8 {
    Rent = 1,
    AuthorsFee = 2,
    ContractWork = 3,
    ProfitPayout = 4,
    Management = 5,
    FlatRate = 6,
};

bool isKind(int kind);

// A new row of `kind`: the period `period` (the working one) and its day nearest to
// `today` as the date, the kind's rates from `settings`, everything else 0 (the number
// is given when the row is added).
void primeRow(DRUGIPREJEMKI &row, quint8 kind, const data::Period &period, const QDate &today,
              const data::settings::OtherIncomeSettings &settings);

// Kinds 1, 2, 3 and 6: standardised costs, tax base, tax and net; for contract work
// (kind 3) also the contribution for injuries at work, the special tax and the payer's
// obligations, which do not lower the net.
void calculateStandard(DRUGIPREJEMKI &row);

// Kind 4: the tax at one rate of the whole income.
void calculateProfit(DRUGIPREJEMKI &row);

// Kind 5. The main income (POSLOVODENJEPRETEZNIDOHODEK set): the general relief of the
// pay run of the payment's year and month (0 without one), the base of income and
// benefits less both reliefs (not floored), the tax by the monthly scale with the
// recipient's flat-rate flag. Otherwise the flat rate on the income, the reliefs left
// as they are. The pension contribution on the income in both.
void calculateManagement(mz::Context &ctx, DRUGIPREJEMKI &row, quint8 recipientFlatRate);

// Any kind, by its own calculation.
void calculate(mz::Context &ctx, DRUGIPREJEMKI &row, quint8 recipientFlatRate);

// Row numbers: one series over every kind, never given twice (not even after the row
// that had it was deleted).
qint32 peekRowNumber(mz::Store &store);
qint32 takeRowNumber(mz::Store &store);

// Why a reported row is not changed or deleted ("" when no return has reported it):
// the filed return and its e-filing items would no longer agree with it.
QString reportedRefusal(const DRUGIPREJEMKI &row);

// Adds `row` under the next number (set into it), in one transaction.
void addPayment(mz::Store &store, DRUGIPREJEMKI &row);

// Writes `row` back, refusing (and writing nothing) when the stored row has been
// reported meanwhile: answers the refusal, "" when written.
QString writePayment(mz::Store &store, DRUGIPREJEMKI &row);

// Deletes `row`, refusing a reported one the same way.
QString deletePayment(mz::Store &store, DRUGIPREJEMKI &row);

} // namespace otherincome
