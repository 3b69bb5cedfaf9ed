#pragma once
// Every stored table of the program, and the list the database is opened with.

#include "data/tables_frame.h"
#include "data/tables_payroll.h"
#include "data/tables_payslips.h"
#include "data/tables_payments.h"
#include "data/tables_returns.h"
#include "data/tables_reports.h"
#include "data/tables_annual.h"
#include "data/tables_otherincome.h"
#include "data/tables_ledger.h"
#include "data/tables_codelists.h"
#include "data/tables_personnel.h"

#include <QList>
#include <QString>

namespace data {

// Every table, in the order of the headers above; the data folder's database is
// brought up to these definitions when it opens.
QList<const mz::TableDef *> allTables();

// A second handle on a table: its own record buffer in a Context under the alias
// prefix, over the same stored rows (ctx.buf<PLACAREKAPITULACIJA>("APLAR")).
struct Alias {
    const char *name;                      // "ALIASPLACAREKAPITULACIJA"
    const char *prefix;                    // "APLAR"
    const mz::TableDef &(*table)();        // the table it reads and writes
};
const QList<Alias> &aliases();
// The alias with this prefix (case-insensitive), or null.
const Alias *findAlias(const QString &prefix);

} // namespace data
