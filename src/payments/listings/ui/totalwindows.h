#pragma once
// The windows of the run totals by recipient over a period (union, creditor, bank,
// local community, municipality); the creditor and bank windows also print, with F8,
// the transfer lists of every creditor or bank for the period they show.

#include "payments/listings/totals.h"
#include "data/listing/ui/listingwindow.h"

namespace payments::listings::ui {

data::listing::ui::ListingSpec totalsListingSpec(const TotalsListing &listing);

} // namespace payments::listings::ui
