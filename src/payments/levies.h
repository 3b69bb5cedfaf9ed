#pragma once
// The orders of a month's levies, its contribution lines and the income-tax advance, as
// the month's order preparation writes them: one for each group of codelists'
// monthLevyGroups, which decides which order pays each levy (the REK-1 files the same).

#include "codelists/levygroups.h"
#include "payments/orders.h"

namespace payments {

// The order of a group: what it pays, the recipient its members agree on (a blank name
// or reference agreeing with any), and where its members keep their model and reference.
JointOrder jointOrder(const codelists::LevyGroup &g);

} // namespace payments
