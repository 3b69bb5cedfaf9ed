#pragma once
// One worker's pay slips over a period: the period the review opens on and the rows it
// lists and sums.

#include "data/listing/selection.h"

namespace reports::reviews {

// January to the working period's month, both of its year.
data::listing::Selection workerSlipsOpening(const data::Period &working);

// The slips (LISTA) of `worker` in the period, as every listing reads a period.
mz::Where workerSlips(qint32 worker, const data::listing::Selection &period);

} // namespace reports::reviews
