#pragma once
// T_DopustPregled ("Pregled dopusta"): the annual-leave items of one worker over a
// period, with the days their hours make and the sums of both under the list, printed
// through R_DopustPregled. The period is the listings' shared selection (January of the
// year before the working year to December of the working year when it opens); the
// worker is the window's own.

#include "data/listing/ui/listingwindow.h"

namespace personnel::ui {

// The listing; `generalHoursPerDay` (GLO:URNADAN, taken when the window opens) counts
// the days of a worker whose own hours per day are 0.
data::listing::ui::ListingSpec leaveReviewSpec(qint32 generalHoursPerDay);

// Opening the review on `year` (the working year): January of the year before to
// December of that year; the shared recipient code is kept.
void openOnTwoYears(qint32 year);

} // namespace personnel::ui
