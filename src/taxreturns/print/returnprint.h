#pragma once
// What the printed returns of a pay run share: the font, the amounts of tolar runs
// printed in euros, and the company record they print from.

#include "data/tables.h"
#include "platform/core/decimal.h"
#include "platform/report/pagemodel.h"

namespace mz {
class Store;
}

namespace taxreturns::print {

// Liberation Sans: the metric twin of the form's Arial.
mz::report::FontSpec returnFont(double size = 8, bool bold = false);

// A run amount as a return prints it: in euros, rounded to the cent, for a run of 2006
// kept in tolars (the December run and any further run of that year); else as stored.
// Works on the copy, never on the stored row.
mz::Decimal printedAmount(const mz::Decimal &stored, int year, int month);

// The company record `company`; cleared when it is missing.
PODJETJE readCompany(mz::Store &store, qint16 company);

} // namespace taxreturns::print
