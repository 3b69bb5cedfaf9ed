#pragma once
// Pay codes: the three-character codes that name every kind of pay, supplement,
// allowance, deduction and result. The code list KODEPLAC keeps each code's text;
// the table below is the one place that says, for each code, which fields of the
// calculation row OBRACUN hold it (K001, K001_URE, K060_OSNOVA), what the calculation
// and the preparation do with it, how the pay-slip run writes its item, where the
// printed slip lists the item and where it adds in the month's recapitulation. Every
// step of the month reads it.

#include "data/tables.h"
#include "platform/store/context.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <array>

#include <vector>

namespace payroll {

using RowAmount = mz::Fixed<11, 2>;
using RowHours = mz::Fixed<5, 1>;
using AmountField = RowAmount OBRACUN::*;
using HoursField = RowHours OBRACUN::*;

// How a regular run treats a code's amount.
enum class PayCodeRole : char {
    Gross = 'G',         // part of the gross pay
    Other = 'O',         // allowance paid beside the net (OBR:OSTALIDODATKI)
    Deduction = 'D',     // deducted from the net (OBR:ODBITKI)
    Result = 'R',        // written by the calculation
    Input = 'I',         // entered and kept; not a part of the gross pay
    UnpaidAbsence = 'U', // 020: hours x base, outside the gross pay; the base of the
                         // contributions on unpaid absence
};

// How the preparation prices a code's hours into a provisional amount.
enum class HoursPricing : char {
    None,       // no hours, or hours the preparation does not price
    Rate,       // hours x the hourly rate
    Supplement, // hours x rate x the supplement percent of the code's slot
    Overtime,   // hours x rate x the overtime percent of the code's slot
    SickWithin, // sick pay within the employer's period, from a monthly base
    SickBeyond, // sick pay beyond it (refunded), from a monthly base
    Disability, // hours x rate, priced only from a contract gross pay
};

// How the pay-slip run writes the code's item (POSTAVKELISTA).
enum class SlipItem : char {
    None,          // never an item of its own (loans are written by their own step)
    Split,         // the gross, its net and contributions split by the employee percent
    Benefit,       // benefits in kind: the gross and the contributions on it, no net
    GrossAsNet,    // the holiday allowance: the gross paid whole as net
    Net,           // paid or withheld beside the pay: the amount in the net column
    Tax,           // the amount in the tax column
    SecondAdvance, // a second income-tax advance item ("196"), the amount in the tax column
    Gross,         // the payroll tax: the amount in the gross column
};

// Which value decides that the item is written at all. A code the gross counts
// (PayCodeRole::Gross) is written whenever it has an amount, hours or none: every amount
// of the gross is an item of the slip, so the slips, the recapitulation built from their
// items and the voucher built from it all hold the gross the calculation worked out.
enum class SlipWhen : char {
    Amount,           // a non-zero amount
    Quantity,         // a non-zero quantity (hours or count), whatever the amount
    QuantityOrAmount, // either
};

// Where an item of the code adds in the month's recapitulation.
enum class RecapGroup : char {
    GrossPay,          // its own line, the gross and the "110" subtotal
    Benefit,           // its own line and the contribution base beside the gross
    PayBeside,         // its own line, outside the gross
    Allowance,         // the allowances line and their total
    Deduction,         // the deductions line and their total
    IncomeTax,         // the income-tax line
    PayrollTax,        // the payroll-tax total, no line
    TaxBase,           // nothing
    OtherCosts,        // a line of no class; the amount is the "other costs" total
    CompulsoryPension, // a line of no class; the compulsory supplementary pension total
    VoluntaryPension,  // a line of no class; the voluntary supplementary pension total
    None,              // a line of no class
};

// Where the printed pay slip lists an item of the code, and which of the slip's totals
// the item adds to.
enum class SlipSection : char {
    Gross,      // among the gross items; in "1. Bruto plača:" and the contribution base
    Benefit,    // among the gross items, and again under the benefits in kind; in the
                // contribution base, not in "1. Bruto plača:"
    PaidBeside, // among the gross items; in neither the gross nor the contribution base
    Allowance,  // under the allowances and deductions, raising their total
    Deduction,  // under the allowances and deductions, lowering their total
    Loan,       // under the net pay, taken from the pay for payout
    Pension,    // under the additional pension insurance, in the company's gross
    None,       // not listed: the slip prints the tax base, the income tax and the
                // payroll tax from the slip's own figures
};

struct PayCode {
    using Quantity = mz::Decimal (*)(const OBRACUN &, const DELAVCI &);

    QString code; // "001"
    int number;   // 1
    QString text; // what the worker form shows as the amount's tip
    PayCodeRole role;
    AmountField amount; // OBR:K001
    HoursField hours;   // OBR:K001_URE; null when the code has no hours
    AmountField base;   // OBR:K060_OSNOVA (sick pay); null when none
    HoursPricing pricing;
    int percentSlot;      // the settings' percent of a supplement, overtime or sick code
    bool monthHours;      // the hours count in the month's hours (OBR:STEVILOUR) and in
                          // the printed slip's hours beside "1. Bruto plača:"
    bool grossLineHours;  // the item's quantity adds into the recapitulation's "110"
    bool bodComputed;     // with "Vnos BOD" 1 the form works the amount out, not the clerk
    bool holidayRunsOnly; // 026: gross of the holiday-allowance runs, 0 in a regular run
    SlipItem slip;
    SlipWhen slipWhen;
    Quantity slipQuantity; // the item's quantity; null: the hours, or 0 without hours
    RecapGroup recap;
    SlipSection section; // where the printed slip lists the item
    QString totalName;   // the month's total (PLACAZBIR) each slip adds the amount to; empty: none

    bool hasHours() const { return hours != nullptr; }
    // Whether the pay-slip run writes an item of the code with this amount and quantity.
    bool writesItem(const mz::Decimal &amount, const mz::Decimal &quantity) const
    {
        switch (slipWhen) {
        case SlipWhen::Amount:
            return !amount.isZero();
        case SlipWhen::Quantity:
            return !quantity.isZero();
        case SlipWhen::QuantityOrAmount:
            return !quantity.isZero() || !amount.isZero();
        }
        return false;
    }
    bool hasBase() const { return base != nullptr; }
    mz::Decimal quantityOf(const OBRACUN &obr, const DELAVCI &del) const
    {
        return slipQuantity ? slipQuantity(obr, del) : hours ? mz::Decimal(obr.*hours) : mz::Decimal();
    }
    // The field names, as the form and the record buffer know them.
    QString amountName() const { return QStringLiteral("K") + code; }
    QString hoursName() const { return hours ? amountName() + QStringLiteral("_URE") : QString(); }
    QString baseName() const { return base ? amountName() + QStringLiteral("_OSNOVA") : QString(); }
};

// Codes a step of the month treats on their own. The income-tax advance: the run adds
// up its items, and the child allowance is written as a second item of it. The payroll
// tax: its total keeps a base and the bracket. The union dues and the two local levies:
// their totals are kept per recipient. Loans: written by their own step. Annual leave:
// its hours on the year's slips give the leave days taken.
inline const QString kIncomeTaxAdvanceCode = QStringLiteral("196");
inline const QString kPayrollTaxCode = QStringLiteral("197");
inline const QString kUnionDuesCode = QStringLiteral("190");
inline const QString kMunicipalLevyCode = QStringLiteral("191");
inline const QString kLocalCommunityLevyCode = QStringLiteral("192");
inline const QString kLoanCode = QStringLiteral("199");
inline const QString kAnnualLeaveCode = QStringLiteral("010");

// Whether an allowance run's calculation pays the code: the allowance (026), its tax base
// (195) and its tax (196), the codes it writes on the row. Whatever else such a row
// holds (the parts of awards, severance and aid above the regulation, 051-055, stand on
// it for the regular months) is not the allowance's: its slip, its totals and all that
// is made of its items carry none of it.
bool paidByAllowanceRun(const PayCode &code);

// Every code of the calculation row, in code order.
const QList<PayCode> &payCodes();
// The numbers of the codes of one role, in code order.
const std::vector<short> &codesOfRole(PayCodeRole role);
// The hours fields of the codes whose hours count in the month's hours.
const std::vector<HoursField> &monthHoursFields();
// The benefits in kind a clerk enters on the row, a) to h) (č included): "Bonitete" of
// the worker form. Their sum is the row's 000 ("Znesek bonitete"): the form shows it, the
// preparation sets it and the calculation charges it, always worked from the parts, so
// no row shows parts that are not charged.
const std::array<AmountField, 9> &benefitParts();
mz::Decimal benefitsInKind(const OBRACUN &row);
// OBR:K000 := benefitsInKind(row).
void sumBenefits(OBRACUN &row);
// The code's entry, or null for a code the calculation does not know.
const PayCode *findPayCode(QStringView code);
// The code's role; a code the calculation does not know counts as Input.
PayCodeRole payCodeRole(QStringView code);
// Where an item of the code adds in the recapitulation. A code the table does not know
// (an item typed by hand) adds as the block its number falls in: 000-069 pay,
// 070-079 allowances, 190-193 deductions, any other nothing.
RecapGroup recapGroup(QStringView code);

// Where the printed slip lists an item of the code. A code the table does not know (an
// item typed by hand) is listed among the gross items, except 193, which the slip adds
// to the allowances.
SlipSection slipSection(QStringView code);

// The amount and hours fields of code number `code` (1 for "001"), for the calculation's
// arithmetic by number; null when the row has none.
AmountField amountField(int code);
HoursField hoursField(int code);

// The rows of KODEPLAC that S_KODEPLAC_OPIS adds when they are missing.
struct DefaultPayCodeText {
    QString code;
    QString text;
};
const QList<DefaultPayCodeText> &defaultPayCodeTexts();

// The text a new data folder's code list gives the code (at most the 30 characters
// KOD:OPIS holds): the default row's text where the code has one, else the code's
// own text, in a shorter wording where that would not fit.
QString codeListText(const PayCode &code);
// Adds every code of payCodes() that KODEPLAC lacks, with its code-list text, in code
// order; a code that exists keeps its text. Answers the number of rows added. Throws
// mz::StoreError when the store fails (the caller's transaction keeps the list whole).
int addMissingPayCodes(mz::Store &store);

// The code, one blank and its 30-character text from KODEPLAC (read into the
// Context's KOD buffer). A missing default code is added with its default text; any
// other missing code answers "Ni kode " and the code, and nothing is added. Throws
// mz::StoreError when the store fails.
QString S_KODEPLAC_OPIS(mz::Context &ctx, const QString &code);

} // namespace payroll
