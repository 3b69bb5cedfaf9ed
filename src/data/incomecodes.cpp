/*
 * Keeps the income codes in one constant table and answers questions from it: the row of a code,
 * its text, and the code for a kind of other income. addMissingIncomeCodes() walks the same table
 * to fill gaps in the stored code list, so a new row here reaches the lookups and the store
 * together.
 */
#include "data/incomecodes.h"

#include "data/tables.h"
#include "platform/store/store.h"

namespace data {

namespace {

constexpr unsigned kSlipAmounts = kGross | kContributions | kAdvance | kSelfContributions | kUnionDues;

constexpr IncomeCode kCodes[] = {
    {kSalaryIncome, "Plače, nadomestilo plače in povračila stroškov v zvezi z delom",
     kAddedByGathering | kAddedByUpgrade, IncomeSource::PaySlips, 0, kSlipAmounts},
    {kBenefitsIncome, "Bonitete", kAddedByGathering | kAddedByUpgrade, IncomeSource::BenefitsInKind, 0, kGross},
    {kHolidayAllowanceIncome, "Regres za letni dopust", kAddedByGathering | kAddedByUpgrade,
     IncomeSource::HolidayAllowance, 0, kSlipAmounts},
    {1104, "Ljubilejne nagrade, odpravnine ob upokojitvi in solidarnostne pomoči", kAddedByUpgrade,
     IncomeSource::None, 0, 0},
    {kManagementIncome, "", 0, IncomeSource::OtherIncome, 5, kGross | kCosts | kAdvance | kContributions},
    {1109, "Drugi dohodki iz delovnega razmerja", kAddedByUpgrade, IncomeSource::None, 0, 0},
    {kContractWorkIncome, "Preostali dohodki iz drugega pogodbenega razmerja", kAddedByGathering | kAddedByUpgrade,
     IncomeSource::OtherIncome, 3, kGross | kCosts | kAdvance},
    {kRentIncome, "Dohodek iz oddajanja premoženja v najem", kAddedByGathering, IncomeSource::OtherIncome, 1,
     kGross | kCosts | kAdvance},
    {kAuthorsFeesIncome, "Dohodek iz prenosa premoženjske pravice", kAddedByGathering, IncomeSource::OtherIncome, 2,
     kGross | kCosts | kAdvance},
};

} // namespace

std::span<const IncomeCode> incomeCodes() { return kCodes; }

// The pointer leads into the constant table, so it stays valid and is not the caller's to delete;
// it is null for an unknown code.
const IncomeCode *findIncomeCode(qint32 code)
{
    for (const IncomeCode &c : kCodes)
        if (c.code == code)
            return &c;
    return nullptr;
}

QString incomeCodeText(qint32 code)
{
    const IncomeCode *c = findIncomeCode(code);
    // An empty text does not prove the code unknown, because the kManagementIncome row has an
    // empty text of its own.
    return c ? QString::fromUtf8(c->text) : QString();
}

qint32 otherIncomeCode(int kind)
{
    // The source is tested too, since rows of other sources carry kind 0 as a filler. Kind 3 gives
    // kContractWorkIncome; kind 4 has no row and gives 0.
    for (const IncomeCode &c : kCodes)
        if (c.source == IncomeSource::OtherIncome && c.otherIncomeKind == kind)
            return c.code;
    return 0;
}

void addMissingIncomeCodes(mz::Store &store, IncomeCodeAdder adder)
{
    PREJEMEK pre;
    for (const IncomeCode &c : kCodes) {
        // addedBy is a set of bits: 1104 carries only kAddedByUpgrade, and the kManagementIncome
        // row has none, so it is not added by either.
        if (!(c.addedBy & adder))
            continue;
        pre.clear();
        pre.SIFRA = c.code;
        // A stored row is left as it is, so its text is kept and a repeated call adds nothing
        // twice.
        if (store.fetch(PREJEMEK::KEY_SIFRA, pre))
            continue;
        // The failed fetch may have changed the record, so the key is set again before the row is
        // added.
        pre.clear();
        pre.SIFRA = c.code;
        pre.OPIS = QString::fromUtf8(c.text);
        store.add(pre);
    }
}

} // namespace data
