#pragma once
// Dates as a clerk types them into a field.

#include <QDate>

namespace mz {

// "10.12.2012", "1.2.2012" or the digits alone, "10122012". An invalid QDate for
// anything else (a day that does not exist, a two-digit year).
QDate parseTypedDate(const QString &text);

} // namespace mz
