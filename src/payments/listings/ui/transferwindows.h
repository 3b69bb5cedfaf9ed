#pragma once
// The windows of the one-recipient transfer lists: the instalments for one creditor
// over a period (T_Krediti_Za_Kreditorja) and the payouts one bank receives in a month
// (T_NakazilaZaBanko, with their total under the list).

#include "payments/listings/transfers.h"
#include "data/listing/ui/listingwindow.h"

namespace payments::listings::ui {

data::listing::ui::ListingSpec creditorTransferSpec();
data::listing::ui::ListingSpec bankTransferSpec();

} // namespace payments::listings::ui
