#include "data/listing/selection.h"

#include "data/globals/glo.h"

namespace data::listing {

Selection Selection::current()
{
    Selection s;
    s.fromYear = GLO::LetoOdIzbor;
    s.fromMonth = GLO::MesecOdIzbor;
    s.toYear = GLO::LetoDoIzbor;
    s.toMonth = GLO::MesecDoIzbor;
    s.recipient = GLO::IzborParameter;
    s.toRecipient = GLO::IzborParaameterDo;
    return s;
}

void Selection::store() const
{
    GLO::LetoOdIzbor = qint16(fromYear);
    GLO::MesecOdIzbor = quint8(fromMonth);
    GLO::LetoDoIzbor = qint16(toYear);
    GLO::MesecDoIzbor = quint8(toMonth);
    GLO::IzborParameter = recipient;
    GLO::IzborParaameterDo = qint16(toRecipient);
}

mz::Where Selection::period(const QString &year, const QString &month) const
{
    // A period within one year holds the year to one value and bounds the months, so
    // that the store's (year, month, ...) keys find its rows alone, not every row of the
    // year; a reader's next page then continues on the months and keys after the last
    // row read, not from the period's first row again.
    if (fromYear == toYear)
        return mz::Where().eq(year, fromYear).between(month, fromMonth, toMonth);
    // Over several years the year range lets the store use the same keys; the months
    // bind only in the first and the last year of the range.
    mz::Where w;
    w.between(year, fromYear, toYear);
    w.expr(QStringLiteral("({%1} > ? OR {%2} >= ?) AND ({%1} < ? OR {%2} <= ?)").arg(year, month),
           {fromYear, fromMonth, toYear, toMonth});
    return w;
}

mz::Where Selection::fromMonthOnly(const QString &year, const QString &month) const
{
    return mz::Where().eq(year, fromYear).eq(month, fromMonth);
}

mz::Where Selection::itemsOfCode(const QString &payCode) const
{
    // The code is compared as a value, not looked up in the code's index: the items are
    // read in the order of the period's key, and a page continues on it from the last
    // item read instead of sorting every item of the code again.
    mz::Where w;
    w.expr(QStringLiteral("+{KODA} = ?"), {payCode});
    w.andAlso(period());
    return w;
}

bool Selection::contains(int year, int month) const
{
    const qint64 run = qint64(year) * 1000 + month;
    return run >= qint64(fromYear) * 1000 + fromMonth && run <= qint64(toYear) * 1000 + toMonth;
}

void openOnMonth(const Period &period)
{
    GLO::LetoOdIzbor = qint16(period.year);
    GLO::LetoDoIzbor = qint16(period.year);
    GLO::MesecOdIzbor = quint8(period.month);
    GLO::MesecDoIzbor = quint8(period.month);
}

void openOnYearToDate(const Period &period)
{
    openOnMonth(period);
    GLO::MesecOdIzbor = 1;
}

// GLO:LETO and GLO:MESEC are the working period (data::workingPeriod).
void openOnMonth() { openOnMonth(Period{GLO::LETO.get(), GLO::MESEC.get()}); }

void openOnYearToDate() { openOnYearToDate(Period{GLO::LETO.get(), GLO::MESEC.get()}); }

} // namespace data::listing
