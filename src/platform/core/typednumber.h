#pragma once
// A whole number as a clerk types it: with or without points grouping its thousands
// ("1.234.567"), never a date or a decimal typed with points ("31.02.2012", "1.23").

#include <QString>

namespace mz {

// The sign and digits of `text` (trimmed), its thousands' points taken out ("-1.234.567"
// gives "-1234567"); false when a point groups no thousands: one to three digits before
// the first point and three after each. `digits` is then untouched. Says nothing of the
// characters between the points: "12a" comes back as it is.
bool ungroupWhole(const QString &text, QString *digits);

} // namespace mz
