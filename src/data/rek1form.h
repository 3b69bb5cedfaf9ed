#pragma once
// What every REK-1 of the program states alike, whoever fills, files or prints it: the
// month a run reports, the line of the form each contribution is filed on, and the words
// that refuse a month with a contribution no line takes. The calculation and the pay-slip
// run warn of such a month with the same words the file and the printed form refuse it
// with.

#include "data/period.h"
#include "data/tables.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace data {

// The month a run's REK-1 reports, the one the file's period and the printed form's line
// 011 both state: a regular run's own; June of the year for either part of a holiday
// allowance (a run numbered past 12, paid for the year); the month a management return
// pays for, or its own when either of its fields is not set. None for a run of another
// kind.
std::optional<Period> rek1Month(const PLACA &run);
// REK-1 line 011 of a month: "2012- 6".
QString rek1PeriodText(Period month);

// Where the REK-1 files a contribution kept on `side` ("1", "2"). The form's employee
// group takes the contributions withheld from the pay under 301-304 (501-504), the one
// charged on the unpaid difference to the minimum wage under 305 (505) and the one charged
// on unpaid absence under 306 (506), both borne by the employer, whichever side their line
// keeps; the employer group takes the employer's own 401-405 (601-605). Any other
// contribution (another code, 305 or 306 withheld or otherwise flagged, 406 outside a
// management return) has no line: 0. `listed` is the contribution's row of the list; a
// code the list lacks (nullptr) is taken by the side its line keeps, without flags.
int rek1FormLine(qint16 code, QStringView side, const PRISPEVKI *listed);

// A contribution as a refusal names it: "250 (Prispevek 250)", or its code alone when it
// has no name.
QString rek1ContributionName(qint16 code, const PRISPEVKI *listed);

// Why a run's REK-1 is neither filed nor printed: each contribution (as
// rek1ContributionName gives it) with an amount that no line of the form takes, and where
// the clerk changes them.
QString untakenContributionsReason(const QStringList &contributions);

// The same said at the end of a calculation or a pay-slip run, before anything of the
// month is paid: that the month's REK-1 will be refused, and why.
QString untakenContributionsWarning(const QStringList &contributions);

} // namespace data
