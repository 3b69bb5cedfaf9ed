#pragma once
// One worker's pay slips over a period: the period the review opens on and the rows it
// lists and sums.

#include "data/listing/selection.h"

#include <QDate>

namespace reports::reviews {

// January to today's month, both of today's year.
data::listing::Selection workerSlipsOpening(const QDate &today);

// The slips (LISTA) of `worker` in the period, as every listing reads a period.
mz::Where workerSlips(qint32 worker, const data::listing::Selection &period);

} // namespace reports::reviews
