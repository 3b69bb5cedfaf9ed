#pragma once
// Before a data folder's database is opened, rows that a key made unique since would
// refuse are made unique, so the database still opens: REK-2 returns sharing a number
// (two builds at the same time could once give one number twice) each get a number of
// their own, and their records follow them where their kind tells them apart.

#include <QString>

namespace app::upgrades {

// Works on the database file at `path` in one transaction; a missing file or table is
// left alone. Throws mz::StoreError.
void makeKeysUnique(const QString &path);

} // namespace app::upgrades
