#pragma once
// The calculation's look-ups of rates, brackets and counters. Most read their tables
// through the calling window's record buffers (the last row read stays in the buffer,
// where a caller takes e.g. the payroll-tax bracket); none writes. The forms over
// rows already read let a run read a table once. Amounts and percents come back with
// two decimals.

#include "data/tables.h"
#include "platform/core/decimal.h"
#include "platform/store/context.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <vector>

namespace payroll {

using Amount = mz::Fixed<11, 2>;

// Day `day` of month `month` of `year`, months above 12 rolling into the next years.
QDate periodDate(int year, int month, int day);
// The last day of the month: the day before the first day of the following month.
QDate lastDayOfMonth(int year, int month);

// The monthly income-tax advance: 25 % of the base with the flat-rate flag, else
// progressive over the brackets of the period month * 10000 + year.
Amount S_DAVCNALESTVICA_DAVEK(mz::Context &ctx, int year, int month, const mz::Decimal &base, quint8 flatRate = 0);
// The same over the period's brackets already read (in key order), and those brackets.
Amount incomeTaxAdvance(const QList<DAVCNALESTVICA> &brackets, const mz::Decimal &base, quint8 flatRate = 0);
// The tax S_DAVCNALESTVICA_DAVEK rounds to cents, unrounded: the full lower brackets'
// tax in cents, the base's own bracket's part exact. An average rate is worked from it,
// so that a base in one bracket is taxed at exactly that bracket's rate.
mz::Decimal scaleIncomeTax(mz::Context &ctx, int year, int month, const mz::Decimal &base, quint8 flatRate = 0);
mz::Decimal scaleIncomeTax(const QList<DAVCNALESTVICA> &brackets, const mz::Decimal &base, quint8 flatRate = 0);
// The month's brackets read once for a run, with the tax of the full brackets below
// each bracket worked out once: a worker's tax is then its own bracket's part alone.
struct IncomeTaxScale {
    QList<DAVCNALESTVICA> brackets;   // in key order
    std::vector<mz::Decimal> from;    // where each bracket's taxed part starts: the first one's lower bound, then the top before it
    std::vector<mz::Decimal> below;   // the tax in cents of the brackets before each one, and of all of them last
    static IncomeTaxScale of(QList<DAVCNALESTVICA> brackets);
};
// scaleIncomeTax() and incomeTaxAdvance() over such a scale: the same tax.
mz::Decimal scaleIncomeTax(const IncomeTaxScale &scale, const mz::Decimal &base, quint8 flatRate = 0);
Amount incomeTaxAdvance(const IncomeTaxScale &scale, const mz::Decimal &base, quint8 flatRate = 0);
// The flat rate in percent of a worker taxed at one ("Dohodnina pavšal").
mz::Decimal flatIncomeTaxPercent();
QList<DAVCNALESTVICA> incomeTaxBrackets(mz::Store &store, int year, int month);
// The payroll tax of the first bracket (by number) whose bounds hold the base, on the
// whole base; the bracket stays in the DAVEKNAPLACE buffer.
Amount S_DAVEKNAPLACE_ZNESEK(mz::Context &ctx, int year, int month, const mz::Decimal &base);
// The same over the brackets already read (in key order): the tax and its bracket
// (none when no bracket holds the base), and those brackets.
struct PayrollTax {
    Amount amount;
    const DAVEKNAPLACE *bracket = nullptr;
};
PayrollTax payrollTax(const QList<DAVEKNAPLACE> &brackets, const mz::Decimal &base);
QList<DAVEKNAPLACE> payrollTaxBrackets(mz::Store &store);
// Average daily per diem of the month (kind 1 full, 2 half, 3 reduced).
Amount S_DNEVNICA_POVPRECJE(mz::Context &ctx, int year, int month, int kind);
// Average meal allowance of the month, or the entered amount when meals are entered
// (the setting "Vnos malice").
Amount S_MALICA_POVPRECJE(mz::Context &ctx, int year, int month, const mz::Decimal &entered, bool mealsEntered);
// Rate per km in force on the month's last day (kind 1 business travel, 2 commuting).
Amount S_KILOMETRINE_CENA(mz::Context &ctx, int year, int month, int kind);
// Commuting amount of a route: per km or by ticket; a monthly kind (1) is not
// multiplied by the trips. The entered amount when commuting is entered (the setting
// "Vnos prevoza").
Amount S_PREVOZ_ZNESEK(mz::Context &ctx, int year, int month, const mz::Decimal &entered, bool commutingEntered,
                       int commutingKind, const mz::Decimal &trips, int route);
// A route's amount for one trip (for the month with a monthly ticket), before the
// trips; it depends on the route and the month alone.
mz::Decimal commutingRouteAmount(mz::Context &ctx, int year, int month, int route);
Amount S_MINULODELO_PROCENT(mz::Context &ctx, int year, int month, int priorYears, int priorMonths, int priorDays,
                            const QDate &hired);
Amount S_STALNOST_PROCENT(mz::Context &ctx, int year, int month, const QDate &hired);
// The two percents by the whole years they depend on, and those years.
qint64 seniorityYears(int year, int month, int priorYears, int priorMonths, int priorDays, const QDate &hired);
Amount seniorityPercent(mz::Context &ctx, qint64 years);
qint64 tenureYears(int year, int month, const QDate &hired);
Amount tenurePercent(mz::Context &ctx, qint64 years);
Amount S_SINDIKAT_PROCENT(mz::Context &ctx, int unionCode);
Amount S_OBCINA_PROCENT(mz::Context &ctx, int year, int month, qint32 worker);
Amount S_KRAJEVNESKUPNOSTI_PROCENT(mz::Context &ctx, int year, int month, qint32 worker);
// The same for a worker already read (none when `worker` was not found: no row id).
Amount S_OBCINA_PROCENT(mz::Context &ctx, int year, int month, const DELAVCI &worker);
Amount S_KRAJEVNESKUPNOSTI_PROCENT(mz::Context &ctx, int year, int month, const DELAVCI &worker);
// Sum of the worker's current loan instalments.
Amount S_KREDIT_OBROKI(mz::Context &ctx, qint32 worker);
// Every worker's sum of current loan instalments, read in one pass (workers without a
// current instalment are missing).
QHash<qint32, Amount> loanInstalmentsByWorker(mz::Store &store);
// Service length: kind 1 years, 2 months, 3 days, other the total days. Without an
// end and a period it runs to `today` (none: the clock's date).
enum ServiceLengthPart : int { ServiceYears = 1, ServiceMonths = 2, ServiceDays = 3 };
qint32 S_DELOVNADOBA(int kind, int year, int month, int priorYears, int priorMonths, int priorDays,
                     const QDate &start, const QDate &end, const QDate &today = QDate());
// A worker's hours per day: the worker's own, or the general figure of the settings
// when the worker has none (0 when neither is set).
inline qint32 workerHoursPerDay(qint32 workersOwn, qint32 general) { return workersOwn != 0 ? workersOwn : general; }
// Leave days taken in the year's other months (pay code "010" of the pay slips), at the
// worker's hours per day.
Amount S_DOPUST_PORABLJEN(mz::Context &ctx, int year, int month, qint32 worker, qint32 generalHoursPerDay);
// Hours of pay code "010" on every worker's pay slips of the year's other months, read
// in one pass; and the leave days they make for a worker already read.
QHash<qint32, QList<mz::Decimal>> earlierLeaveHoursByWorker(mz::Store &store, int year, int month);
Amount S_DOPUST_PORABLJEN(const DELAVCI &worker, const QList<mz::Decimal> &earlierHours, qint32 generalHoursPerDay);
// hours x base x point value x norm / 100 x (1 + seniority / 100) x (1 + tenure / 100).
Amount S_URE_ZNESEK(const mz::Decimal &hours, const mz::Decimal &hourlyBase, const mz::Decimal &pointValue,
                    const mz::Decimal &norm, const mz::Decimal &seniority, const mz::Decimal &tenure);

} // namespace payroll
