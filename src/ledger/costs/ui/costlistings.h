#pragma once
// The pay slips of one cost carrier (T_VudarSN) or one cost place (T_VudarSM) over a
// period, with the totals of the whole selection, printed with F9.

#include "data/listing/ui/listingwindow.h"
#include "ledger/costs/costslips.h"

namespace ledger::costs::ui {

data::listing::ui::ListingSpec costListingSpec(CostDimension d);

void registerCostListings();

} // namespace ledger::costs::ui
