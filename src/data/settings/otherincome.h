#pragma once
// The rates of income outside employment (section "Prejemki" of Mezdovar.INI), as one
// snapshot of their globals taken when a form or a return builder starts: what it
// primes or sums with does not change under it when the settings window is saved.

#include "platform/core/decimal.h"

namespace data::settings {

struct OtherIncomeSettings {
    mz::Fixed<9, 2> rentCosts, rentTax;                 // percents
    mz::Fixed<9, 2> authorCosts, authorTax;
    mz::Fixed<9, 2> contractCosts, contractTax;
    mz::Fixed<9, 2> contractAccident;                   // percent of the contribution for injuries at work
    mz::Fixed<7, 2> contractHealthAmount;               // its health part: euros per payment
    mz::Fixed<9, 2> contractSpecialTax;                 // percent
    mz::Fixed<9, 5> contractNetToGross;
    mz::Fixed<7, 2> profitTax;
    mz::Fixed<7, 2> managementTax;                      // a management payment that is not the main income
    mz::Fixed<7, 2> managementPension;                  // percent of the pension contribution
    mz::Fixed<7, 2> flatRateCosts, flatRateTax;
};

// The fifteen globals as they stand now.
OtherIncomeSettings otherIncomeSettings();

} // namespace data::settings
