#pragma once
// The sources of a year's income-tax gathering that hold income paid within a range of
// payment dates: what "Priprava dohodnine" starts with checked, so that the year's data
// take every income the company paid in it.

#include "platform/store/store.h"

#include <QDate>

namespace annual::incometax {

struct PaidSources {
    bool slips = false;          // pay slips ("Plača in Regres")
    bool authorsFees = false;    // "Avtorski Honorar"
    bool contractWork = false;   // "Podjemne Pogodbe"
    bool rent = false;           // "Najemnina"
    bool management = false;     // "Poslovodenje"
    bool operator==(const PaidSources &) const = default;
};

// Which sources hold income paid from `from` to `to`, both included. Throws mz::StoreError.
PaidSources sourcesPaidIn(mz::Store &store, const QDate &from, const QDate &to);

} // namespace annual::incometax
