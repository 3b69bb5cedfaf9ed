/*
 * Finds the rows of a holiday-allowance run that have no tax rate to use, and words the refusal
 * shown for them. untaxableAllowances() lets the database pick the rows with neither a rate of
 * their own nor a usable last slip, then passes each through allowanceTaxable() to drop those that
 * pay nothing or belong to flat-rate workers. The resulting names go to untaxableAllowancesText(),
 * which reads the same header to explain the cause.
 */
#include "payroll/untaxedallowance.h"

#include "data/employment.h"
#include "payroll/payrun.h"
#include "platform/core/text.h"
#include "platform/store/rows.h"

namespace payroll {

using mz::Decimal;

namespace {

bool holidayRun(quint8 kind) { return kind == HolidayAllowanceRun || kind == HolidayAllowanceSecondPart; }

// Why the row has no rate: the last pay's slip missing, or the header naming no pay month.
QString missingRateText(const PLACA &header)
{
    // Either part missing is enough, since a slip is looked up by year and month together.
    // Otherwise the month is padded to two digits, as in "07/2012".
    if (header.LETOPLACE == 0 || header.MESECPLACE == 0)
        return QStringLiteral("V podatkih o plači nista vpisana \"Leto plače\" in \"Mesec plače\" plače, iz katere "
                              "se vzame povprečna stopnja davka");
    return QStringLiteral("Nimajo plačilne liste plače %1/%2 z bruto plačo ali boniteto, iz katere se vzame "
                          "povprečna stopnja davka")
        .arg(int(header.MESECPLACE), 2, 10, QLatin1Char('0'))
        .arg(header.LETOPLACE);
}

} // namespace

// The query in untaxableAllowances() repeats this test in SQL, so a change to one must be made in
// the other.
bool lastPayCounts(const Decimal &gross, const Decimal &benefits) { return !gross.isZero() || !benefits.isZero(); }

Decimal allowancePaidBy(const OBRACUN &row, quint8 kind)
{
    return kind == HolidayAllowanceSecondPart ? row.K026_VNOS : row.K026;
}

bool allowanceTaxable(const OBRACUN &row, quint8 kind, bool lastPayFound, bool flatRate)
{
    // A row that pays nothing passes at once. In a second part with K026 = 500 and K026_VNOS = 0
    // the amount paid is 0, so no rate is needed.
    return allowancePaidBy(row, kind).isZero() || lastPayFound || flatRate || !Decimal(row.REGRESPROCENTDAVKA).isZero();
}

QStringList untaxableAllowances(mz::Store &store, const PLACA &header)
{
    QStringList out;
    if (!holidayRun(header.TIP))
        return out;
    // The rows without a rate of their own and without the last pay's slip with a gross
    // or a benefit in kind (lastPayCounts; none at all where the header names no pay
    // month), with their allowance.
    mz::Rows rows(
        store,
        QStringLiteral("SELECT o.\"ID\", COALESCE(d.\"IME\", o.\"IME\"), d.\"DATUMPRIHODA\", d.\"DATUMODHODA\", "
                       "o.\"K026\", o.\"K026_VNOS\", d.\"DOHODNINAPAVSAL\" FROM \"OBRACUN\" o "
                       "LEFT JOIN \"DELAVCI\" d ON d.\"ID\" = o.\"ID\" "
                       "WHERE o.\"REGRESPROCENTDAVKA\" = 0 AND NOT EXISTS (SELECT 1 FROM \"LISTA\" l "
                       "WHERE l.\"LETO\" = ? AND l.\"MESEC\" = ? AND l.\"ID\" = o.\"ID\" AND (l.\"BOD\" <> 0 OR "
                       "(SELECT TOTAL(p.\"BRUTO\") FROM \"POSTAVKELISTA\" p WHERE p.\"LETO\" = l.\"LETO\" AND "
                       "p.\"MESEC\" = l.\"MESEC\" AND p.\"ID\" = l.\"ID\" AND p.\"KODA\" = '000') <> 0)) "
                       "ORDER BY o.\"ID\", o.\"ROW_ID\""),
        {int(header.LETOPLACE), int(header.MESECPLACE)});
    // One record serves all rows; each field that is read from it is set again on every pass, so
    // nothing carries over.
    OBRACUN row;
    DELAVCI worker;
    while (rows.next()) {
        row.K026 = rows.amount(4);
        row.K026_VNOS = rows.amount(5);
        row.REGRESPROCENTDAVKA = 0;
        // The last pay is passed as not found because the query has already left out the rows that
        // have such a slip.
        if (allowanceTaxable(row, header.TIP, false, rows.integer(6) != 0))
            continue;
        worker.IME = rows.text(1);
        worker.DATUMPRIHODA = qint32(rows.integer(2));
        worker.DATUMODHODA = qint32(rows.integer(3));
        QString name = mz::rightTrimmed(worker.IME);
        // Falls back to the worker's number, so a blank name never leaves a gap in the list.
        if (name.isEmpty())
            name = QStringLiteral("šifra %1").arg(rows.integer(0));
        if (data::employmentBeginsAfter(worker, header.LETOPLACE, header.MESECPLACE))
            name += QStringLiteral(" (%1)").arg(data::notEmployedText(worker, header.LETOPLACE, header.MESECPLACE));
        out << name;
    }
    return out;
}

QString untaxableAllowancesText(const QStringList &workers, const PLACA &header)
{
    // Both texts go in through one arg() call, so a percent sign inside a worker's name is not
    // taken for a placeholder.
    return QStringLiteral(
               " Regresa ni mogoče obdavčiti delavcem: %2.|%1, v njihovi vrstici obračuna pa ni "
               "vpisan procent davka.|V obrazcu obračuna delavca (zavihek Regres) vpišite \"Procent davka regres:\", "
               "po katerem se regres obdavči, ali pa \"Bruto znesek regresa:\" postavite na 0, če delavec "
               "regresa s tem obračunom ne prejme. Nato regres obračunajte znova.")
        .arg(missingRateText(header), workers.join(QStringLiteral(", ")));
}

} // namespace payroll
