#pragma once
// The income codes of the annual income-tax return: each code's text, who adds its
// PREJEMEK row when it is missing, which income the yearly gathering fills it from and
// which amounts that income fills. The start-up upgrade, the gathering and the
// income-tax windows read this one table.

#include <QString>
#include <span>

namespace mz {
class Store;
}

namespace data {

constexpr qint32 kSalaryIncome = 1101;            // pay slips of the regular runs
constexpr qint32 kBenefitsIncome = 1102;          // benefits in kind (pay code "000")
constexpr qint32 kHolidayAllowanceIncome = 1103;  // pay slips of holiday-allowance runs
constexpr qint32 kManagementIncome = 1108;        // management contracts
constexpr qint32 kContractWorkIncome = 1230;
constexpr qint32 kRentIncome = 4100;
constexpr qint32 kAuthorsFeesIncome = 4200;

// Where the gathering takes a code's income from.
enum class IncomeSource {
    None,               // typed by hand only
    PaySlips,           // the slip's gross, contributions, tax, self-contributions and dues
    BenefitsInKind,     // the slip's "000" items
    HolidayAllowance,   // as PaySlips, for the runs of kind 2 and 3
    OtherIncome,        // DRUGIPREJEMKI of `otherIncomeKind`
};

// The amounts of a total or an item, as flags.
enum IncomeAmount : unsigned {
    kGross = 1u << 0,
    kCosts = 1u << 1,
    kAdvance = 1u << 2,
    kAdvanceAbroad = 1u << 3,
    kContributions = 1u << 4,
    kSelfContributions = 1u << 5,
    kUnionDues = 1u << 6,
};

// Who adds a code's PREJEMEK row when it is missing.
enum IncomeCodeAdder : unsigned {
    kAddedByGathering = 1u << 0,
    kAddedByUpgrade = 1u << 1,
};

struct IncomeCode {
    qint32 code;
    const char *text;        // UTF-8; empty: nobody adds its row
    unsigned addedBy;        // IncomeCodeAdder flags
    IncomeSource source;
    int otherIncomeKind;     // DRU:TIPPREJEMEK for IncomeSource::OtherIncome, else 0
    unsigned amounts;        // IncomeAmount flags the source fills
};

// Every code, in ascending order.
std::span<const IncomeCode> incomeCodes();
// The code's row of the table, or nullptr.
const IncomeCode *findIncomeCode(qint32 code);
// The text a code's PREJEMEK row is added with ("" for a code without one).
QString incomeCodeText(qint32 code);
// The income code other income of `kind` is gathered into; 0 for the kinds never
// gathered (profit payouts, flat-rate earners).
qint32 otherIncomeCode(int kind);

// Adds, in the table's order, the PREJEMEK rows of the codes `adder` adds that are
// missing; rows there keep their texts. Throws mz::StoreError.
void addMissingIncomeCodes(mz::Store &store, IncomeCodeAdder adder);

} // namespace data
