#pragma once
// The selection every listing of the program works on: a period from (year, month)
// to (year, month) and one recipient code, kept in the process-wide GLO:...Izbor
// globals so that a bound chosen in one listing is the bound the next one opens with.
// A report copies the selection when it starts, so the rows it reads and the period it
// prints are the same whatever the clerk edits meanwhile.

#include "data/period.h"
#include "platform/store/where.h"

#include <QDate>
#include <QList>
#include <QString>

namespace data::listing {

struct Selection {
    int fromYear = 0;
    int fromMonth = 0;
    int toYear = 0;
    int toMonth = 0;
    qint32 recipient = 0;
    // The last code of a range of codes that starts at `recipient` (GLO:IzborParaameterDo).
    qint32 toRecipient = 0;

    // The values the globals hold now.
    static Selection current();
    // Writes the four bounds and the recipient into the globals.
    void store() const;

    // The rows of the period, as one range of runs from (fromYear, fromMonth) to
    // (toYear, toMonth): 11/2011 to 02/2012 is November to February. A month above 12
    // (a further run of a year) lies after that year's month 12. `year` and `month`
    // name the table's fields.
    mz::Where period(const QString &year = QStringLiteral("LETO"),
                     const QString &month = QStringLiteral("MESEC")) const;
    // The rows of the from-month alone (the one-month listings).
    mz::Where fromMonthOnly(const QString &year = QStringLiteral("LETO"),
                            const QString &month = QStringLiteral("MESEC")) const;
    // The slip items of one pay code paid in the period.
    mz::Where itemsOfCode(const QString &payCode) const;
    // Whether a run lies in the period (the same rule as period()).
    bool contains(int year, int month) const;
    // Whether the period names more than one run.
    bool isRange() const { return fromYear != toYear || fromMonth != toMonth; }
};

// The listing of a table of listings that the window procedure `browse` shows
// (names compared as the procedure registry compares them); null when none does.
template <class Listing>
const Listing *listingOfBrowse(const QList<Listing> &listings, const QString &browse)
{
    for (const Listing &l : listings)
        if (l.browse.compare(browse, Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

// Opening a listing: both bounds to the month of `period`; the recipient is kept.
void openOnMonth(const Period &period);
// Opening a listing: `period`'s year, from month 1 to its month; the recipient is kept.
void openOnYearToDate(const Period &period);
// The same on the working period (GLO:LETO, GLO:MESEC), whatever the clock says.
void openOnMonth();
void openOnYearToDate();

} // namespace data::listing
