#pragma once
// The windows of the item listings (union dues for one union, self-contributions for
// one local community or municipality, every loan instalment) and the registration of
// every listing window of this folder.

#include "payments/listings/items.h"
#include "data/listing/ui/listingwindow.h"

namespace payments::listings::ui {

data::listing::ui::ListingSpec itemListingSpec(const ItemListing &listing);

// Registers every listing window by its procedure name.
void registerProcedures();

} // namespace payments::listings::ui
