#pragma once
// The dates of a pay period's paperwork: the days its pay date, its vouchers and its
// payments are dated on, the date a window proposes for them and the question before a
// date typed elsewhere is used. A month's pay is paid, posted and filed in that month or
// the month after; a year's further run (a month above 12) anywhere in its year or the
// January after. A proposal is today when today lies there, otherwise the day there
// nearest to today, so a back-dated year gets dates of its own, never the clock's.

#include "data/period.h"
#include "platform/store/store.h"

#include <QDate>
#include <QString>

namespace data {

// The days from `first` to `last`, both included.
struct DateSpan {
    QDate first;
    QDate last;

    bool isValid() const { return first.isValid() && last.isValid() && first <= last; }
    bool contains(const QDate &d) const { return isValid() && d.isValid() && d >= first && d <= last; }
    // `today` when the span holds it, otherwise the span's day nearest to it.
    QDate nearest(const QDate &today) const;
    bool operator==(const DateSpan &) const = default;
};

// The days of the period itself: its month, or its year for a further run. Invalid for
// a period that is not valid.
DateSpan periodDays(const Period &period);
// The days its paperwork is dated on: the period and the month after it.
DateSpan paperworkDays(const Period &period);
// The days its pay is proposed to be paid on: the month after the pay month; a further
// run's year and the January after.
DateSpan payDays(const Period &period);

// The pay date a window proposes for `period` on `today` (a day of payDays).
QDate proposedPayDate(const Period &period, const QDate &today);
// Any other date of the period's paperwork a window proposes (a day of paperworkDays).
QDate proposedDate(const Period &period, const QDate &today);
// The date of a record of the period itself (a day of periodDays).
QDate proposedDayOfPeriod(const Period &period, const QDate &today);

// The period whose days the paperwork of the run `run` is proposed on: the run itself
// or, for a further run whose header names the pay month it is paid with ("Leto plače",
// "Mesec plače"), that month, so that a holiday allowance paid with June's pay is dated
// as June's pay. A named month whose pay days lie outside the run's paperwork days (the
// run's year and the January after) is not taken. Throws mz::StoreError.
Period datingPeriod(mz::Store &store, const Period &run);

// The pay date the pay-slip run stored for `period` ("012 Datum izplačila" of its
// header); invalid while the period has no pay slips. Throws mz::StoreError.
QDate storedPayDate(mz::Store &store, const Period &period);

// The dates a window proposes for the run `run` on `today`: its pay date, and any other
// date of its paperwork (a voucher's, an order's).
struct ProposedDates {
    QDate pay;
    QDate paperwork;
};
// Once a pay date is stored, every date proposed for the run is that date, so that what
// is posted and paid is dated as the money left: the run's own, else for a further run
// the one of the pay month it is paid with (datingPeriod) when it lies in the run's
// paperwork days. Without one, proposedPayDate and proposedDate of the dating period.
// Throws mz::StoreError.
ProposedDates proposedRunDates(mz::Store &store, const Period &run, const QDate &today);

// "10/2012", or "2012" for a further run's year.
QString periodName(const Period &period);

// The question before `date`, typed into the field `label` ("Datum izplačila"), is used
// for `period` when it lies outside paperworkDays ("|" a line break); empty when it lies
// inside or the period is not valid.
QString dateOutsideQuestion(const QString &label, const QDate &date, const Period &period);

} // namespace data
