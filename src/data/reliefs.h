#pragma once
// The income-tax reliefs of each tax year as a company keeps them (OLAJSAVELETA): the
// calculation takes every relief of a run from the row of the year whose law taxes the
// run (a December run's is the next year's, yearlaw.h), as it takes the month's scale.
// The years the program carries are written by the yearly upgrades and, into a folder
// without any, at the start; a clerk enters a later year in "Olajšave po letih" beside
// the income-tax scale.

#include "data/tables_frame.h"
#include "platform/core/decimal.h"
#include "platform/store/store.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace data {

// Where a clerk enters a tax year's reliefs, and the income-tax scale beside them.
QString reliefsWindowPath();   // "Šifranti › Plače › Dohodnina › Olajšave po letih"
QString scaleWindowPath();     // "Šifranti › Plače › Dohodnina › Davčna lestvica (Dohodnina)"

// The row of `taxYear`, or nothing when the company has none.
std::optional<OLAJSAVELETA> readTaxYearReliefs(mz::Store &store, int taxYear);
// The figures a row lacks (an amount of 0 where the law has one), each named as the
// reliefs window labels it: "splošna olajšava", "olajšava za 2. otroka", ... A row
// marked as a year without additional relief lacks none of its bands.
QStringList missingReliefs(const OLAJSAVELETA &row);
// Every figure of the window, for a year without a row.
QStringList allReliefFigures();

// The monthly relief for `children` dependent children: the first five by their order,
// each further one the increase more than the one before.
mz::Decimal childrenRelief(const OLAJSAVELETA &row, int children);

// What a new header of this year and month starts with: the general relief of the
// company's row of its tax year or, without one, the law's (yearlaw.h).
mz::Decimal primedGeneralRelief(mz::Store &store, int year, int month);
// What a header says beside that proposal when it is not its tax year's own (the company
// keeps no general relief of that year and the program does not carry it): which year's
// relief it proposes, and where the right one is entered; empty when it is its own.
QString primedGeneralReliefNote(mz::Store &store, int year, int month);

// The row with its amounts in the currency of the runs of `runYear` (tolars for 2006).
OLAJSAVELETA reliefsInRunCurrency(const OLAJSAVELETA &row, int runYear);

// The reliefs of the tax years the program carries (each year's regulation, oldest
// first), and the one of a year (nothing for a year not carried).
const QList<OLAJSAVELETA> &carriedReliefs();
std::optional<OLAJSAVELETA> carriedReliefsOf(int taxYear);
// The carried year written over the company's row of that year.
void writeCarriedReliefs(mz::Store &store, int taxYear);
// A company without a single row gets every carried year; answers the rows written.
int fillCarriedReliefsWhenEmpty(mz::Store &store);

} // namespace data
