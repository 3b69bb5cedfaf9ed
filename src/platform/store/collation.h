#pragma once
// Slovenian alphabetical order for texts in keys: a b c č ć d đ e ... s š t ... z ž,
// letters of either case together, digits before letters. Two different texts never
// compare equal (case and then code point break ties), so unique keys stay exact.

#include <QString>

struct sqlite3;

namespace mz {

int compareSlovenian(const QString &a, const QString &b);
// Registers the order as collation "SL" on a connection.
void registerSlovenianCollation(sqlite3 *db);

} // namespace mz
