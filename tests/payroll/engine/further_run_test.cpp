// The months around a year's further run (a holiday allowance), from a clerk's inputs
// through the program's own preparation, calculation and pay-slip run: what the
// allowance run leaves on the sheet for the next month, who it is paid to, which year's
// law taxes it and which slip is the last pay its rate is taken from.

#include "data/employment.h"
#include "data/reliefs.h"
#include "fixtures/company_folder.h"
#include "fixtures/recorded_job.h"
#include "fixtures/run_months.h"
#include "payroll/engine/calculation_run.h"
#include "payroll/holidayrate.h"
#include "payroll/lookups.h"
#include "payroll/paycodes.h"
#include "payroll/payrun.h"
#include "payroll/preparation.h"
#include "payroll/sheet.h"
#include "payroll/untaxedallowance.h"
#include "payslips/deletion.h"
#include "payslips/run.h"
#include "platform/core/daycount.h"
#include "platform/core/text.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <map>
#include <vector>

using namespace payroll;
using fixtures::dec;
using mz::Decimal;

namespace {

using Months = fixtures::RunMonths;

class FurtherRuns : public fixtures::CompanyTest {
protected:
    Months months{*this};
};

// October to December with a company car entered in October, with a holiday allowance
// paid with November's pay between November and December or without one: December's
// row as its preparation leaves it and as the calculation charges it.
struct CarriedCar {
    OBRACUN prepared, december;
    Decimal carOf[3]; // the benefit's item on the slips of October, November and December
};

void carryCar(Months &m, bool holidayRun, CarriedCar &out)
{
    const qint32 w = fixtures::kWorkerMonthly;
    m.enter2013Reliefs();
    m.header(2012, 10, RegularRun);
    ASSERT_NO_FATAL_FAILURE(m.prepare(2012, 10));
    ASSERT_NO_FATAL_FAILURE(m.enterBenefit(w, &OBRACUN::K000A, "180.00"));
    ASSERT_NO_FATAL_FAILURE(m.calculate(2012, 10));
    ASSERT_NO_FATAL_FAILURE(m.paySlips(2012, 10, QDate(2012, 11, 5)));
    ASSERT_NO_FATAL_FAILURE(m.regularMonth(2012, 11));
    if (holidayRun) {
        m.header(2012, 13, HolidayAllowanceRun, 2012, 11);
        ASSERT_NO_FATAL_FAILURE(m.prepare(2012, 13));
        ASSERT_NO_FATAL_FAILURE(m.calculate(2012, 13));
        ASSERT_NO_FATAL_FAILURE(m.paySlips(2012, 13, QDate(2012, 12, 5)));
        EXPECT_TRUE(m.item(2012, 13, w, "000").isZero()) << "the allowance charges no benefit";
    }
    m.header(2012, 12, RegularRun);
    ASSERT_NO_FATAL_FAILURE(m.prepare(2012, 12));
    out.prepared = m.row(w);
    ASSERT_NO_FATAL_FAILURE(m.calculate(2012, 12));
    ASSERT_NO_FATAL_FAILURE(m.paySlips(2012, 12, QDate(2013, 1, 5)));
    out.december = m.row(w);
    for (int i = 0; i < 3; ++i)
        out.carOf[i] = m.item(2012, 10 + i, w, "000");
}

TEST_F(FurtherRuns, ABenefitShownOnTheSheetIsChargedInEveryMonthAfterAHolidayRun)
{
    CarriedCar after, without;
    ASSERT_NO_FATAL_FAILURE(carryCar(months, true, after));
    {
        fixtures::CompanyFolder other;
        Months plain{other};
        ASSERT_NO_FATAL_FAILURE(carryCar(plain, false, without));
    }
    for (const CarriedCar *c : {&after, &without}) {
        SCOPED_TRACE(c == &after ? "after a holiday run" : "without one");
        // December is prepared from the regular row: the car and its sum, none of the
        // allowance's figures.
        EXPECT_EQ(Decimal(c->prepared.K000A), dec("180.00"));
        EXPECT_EQ(Decimal(c->prepared.K000), dec("180.00"));
        EXPECT_TRUE(Decimal(c->prepared.K026).isZero());
        EXPECT_TRUE(Decimal(c->prepared.REGRESPROCENTDAVKA).isZero());
        EXPECT_TRUE(Decimal(c->prepared.REGRESOSNOVAPLACE).isZero());
        EXPECT_TRUE(Decimal(c->prepared.PLACAENABOD).isZero());
        for (const Decimal &car : c->carOf)
            EXPECT_EQ(car, dec("180.00"));
        EXPECT_EQ(Decimal(c->december.K000), dec("180.00"));
    }
    // The allowance between changes nothing of December's pay.
    EXPECT_EQ(Decimal(after.december.BOD), Decimal(without.december.BOD));
    EXPECT_EQ(Decimal(after.december.PRISPEVKIIZPLACE), Decimal(without.december.PRISPEVKIIZPLACE));
    EXPECT_EQ(Decimal(after.december.PRISPEVKINAPLACO), Decimal(without.december.PRISPEVKINAPLACO));
    EXPECT_EQ(Decimal(after.december.K195), Decimal(without.december.K195));
    EXPECT_EQ(Decimal(after.december.DOHODNINA), Decimal(without.december.DOHODNINA));
    EXPECT_EQ(Decimal(after.december.NETO), Decimal(without.december.NETO));
}

TEST_F(FurtherRuns, TheNextMonthTakesBackWhatTheAllowanceClearedAndKeepsWhatTheClerkEnteredSince)
{
    const qint32 w = fixtures::kWorkerMonthly;
    auto enter = [&](qint32 worker, std::initializer_list<std::pair<RowAmount OBRACUN::*, const char *>> amounts) {
        OBRACUN r = months.row(worker);
        ASSERT_EQ(r.ID, worker);
        for (const auto &[field, amount] : amounts)
            r.*field = dec(amount);
        store->put(r);
    };
    months.header(2012, 10, RegularRun);
    ASSERT_NO_FATAL_FAILURE(months.prepare(2012, 10));
    ASSERT_NO_FATAL_FAILURE(
        enter(w, {{&OBRACUN::K080, "40.00"}, {&OBRACUN::K200, "60.00"}, {&OBRACUN::K086, "25.00"}}));
    ASSERT_NO_FATAL_FAILURE(enter(fixtures::kWorkerLoan, {{&OBRACUN::K080, "35.00"}}));
    ASSERT_NO_FATAL_FAILURE(months.calculate(2012, 10));
    ASSERT_NO_FATAL_FAILURE(months.paySlips(2012, 10, QDate(2012, 11, 5)));

    // The allowance's row pays the allowance alone. On its sheet the clerk enters a new
    // garnishment and a premium, and the run is calculated again: they are cleared too,
    // and kept in place of what was kept before.
    months.header(2012, 13, HolidayAllowanceRun, 2012, 10);
    ASSERT_NO_FATAL_FAILURE(months.prepare(2012, 13));
    ASSERT_NO_FATAL_FAILURE(months.calculate(2012, 13));
    for (auto f : {&OBRACUN::K080, &OBRACUN::K200, &OBRACUN::K086})
        EXPECT_TRUE(Decimal(months.row(w).*f).isZero());
    ASSERT_NO_FATAL_FAILURE(enter(w, {{&OBRACUN::K080, "55.00"}, {&OBRACUN::K401, "12.00"}}));
    ASSERT_NO_FATAL_FAILURE(months.calculate(2012, 13));
    EXPECT_TRUE(Decimal(months.row(w).K080).isZero());
    EXPECT_TRUE(Decimal(months.row(w).K401).isZero());
    // After the run, an allowance of his own entered for the months to come, and a row
    // deleted by hand.
    ASSERT_NO_FATAL_FAILURE(enter(w, {{&OBRACUN::K086, "30.00"}}));
    {
        OBRACUN loan = months.row(fixtures::kWorkerLoan);
        store->remove(loan);
    }

    months.header(2012, 11, RegularRun);
    ASSERT_NO_FATAL_FAILURE(months.prepare(2012, 11));
    const OBRACUN november = months.row(w);
    EXPECT_EQ(Decimal(november.K080), dec("55.00"));
    EXPECT_EQ(Decimal(november.K200), dec("60.00"));
    EXPECT_EQ(Decimal(november.K401), dec("12.00"));
    EXPECT_EQ(Decimal(november.K086), dec("30.00"));
    // The row made anew for the worker whose row was deleted takes back his garnishment.
    EXPECT_EQ(Decimal(months.row(fixtures::kWorkerLoan).K080), dec("35.00"));
    EXPECT_EQ(store->count(OBRACUNSHRANJENO::table()), 0);

    // A further run after November keeps November's amounts, none of October's.
    ASSERT_NO_FATAL_FAILURE(enter(w, {{&OBRACUN::K080, "20.00"}, {&OBRACUN::K401, "0.00"}}));
    ASSERT_NO_FATAL_FAILURE(months.calculate(2012, 11));
    ASSERT_NO_FATAL_FAILURE(months.paySlips(2012, 11, QDate(2012, 12, 5)));
    months.header(2012, 14, HolidayAllowanceSecondPart, 2012, 11);
    ASSERT_NO_FATAL_FAILURE(months.prepare(2012, 14));
    ASSERT_NO_FATAL_FAILURE(months.calculate(2012, 14));
    months.header(2012, 12, RegularRun);
    ASSERT_NO_FATAL_FAILURE(months.prepare(2012, 12));
    EXPECT_EQ(Decimal(months.row(w).K080), dec("20.00"));
    EXPECT_TRUE(Decimal(months.row(w).K401).isZero());
}

// December calculated straight after an allowance's run, with no preparation between:
// the rows hold the allowance's figures, none of December's hours, and what the workers
// carry over is kept aside. The calculation refuses, saying to prepare the month, and
// changes nothing; prepared, December calculates. After a regular month it calculates
// as ever.
TEST_F(FurtherRuns, ARegularMonthCalculatedOverAnAllowancesSheetAsksForItsPreparation)
{
    const qint32 w = fixtures::kWorkerMonthly;
    const struct {
        const char *what;
        std::function<void(Months &)> between;
        const char *named; // the run the refusal names; null: December calculates
    } cases[] = {
        {"the allowance calculated",
         [](Months &m) {
             m.header(2012, 13, HolidayAllowanceRun, 2012, 11);
             ASSERT_NO_FATAL_FAILURE(m.prepare(2012, 13));
             ASSERT_NO_FATAL_FAILURE(m.calculate(2012, 13));
         },
         "regres 2012-13"},
        {"the allowance prepared only",
         [](Months &m) {
             m.header(2012, 13, HolidayAllowanceRun, 2012, 11);
             ASSERT_NO_FATAL_FAILURE(m.prepare(2012, 13));
         },
         "regres 2012-13"},
        {"the second part calculated",
         [](Months &m) {
             ASSERT_NO_FATAL_FAILURE(m.furtherRun(2012, 13, HolidayAllowanceRun, 2012, 11));
             ASSERT_NO_FATAL_FAILURE(m.furtherRun(2012, 14, HolidayAllowanceSecondPart, 2012, 11));
         },
         "drugi del regresa 2012-14"},
        {"a management run prepared after the allowance",
         [](Months &m) {
             ASSERT_NO_FATAL_FAILURE(m.furtherRun(2012, 13, HolidayAllowanceRun, 2012, 11));
             m.header(2012, 51, ManagementRun);
             ASSERT_NO_FATAL_FAILURE(m.prepare(2012, 51));
         },
         ""},
        {"the allowance deleted after its slips",
         [](Months &m) {
             ASSERT_NO_FATAL_FAILURE(m.furtherRun(2012, 13, HolidayAllowanceRun, 2012, 11));
             mz::Transaction tx(*m.f.store);
             payslips::deleteRun(*m.f.store, {2012, 13});
             tx.commit();
         },
         ""},
        {"a management run after November", [](Months &m) {
             m.header(2012, 51, ManagementRun);
             ASSERT_NO_FATAL_FAILURE(m.prepare(2012, 51));
         },
         nullptr},
        {"nothing after November", {}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::CompanyFolder f;
        Months m{f};
        m.enter2013Reliefs();
        m.header(2012, 11, RegularRun);
        ASSERT_NO_FATAL_FAILURE(m.prepare(2012, 11));
        {
            OBRACUN r = m.row(w);
            r.K080 = dec("40.00");
            f.store->put(r);
        }
        ASSERT_NO_FATAL_FAILURE(m.calculate(2012, 11));
        ASSERT_NO_FATAL_FAILURE(m.paySlips(2012, 11, QDate(2012, 12, 5)));
        if (c.between) {
            ASSERT_NO_FATAL_FAILURE(c.between(m));
        }
        m.header(2012, 12, RegularRun);
        const OBRACUN before = m.row(w);
        const SheetPeriod sheetBefore = sheetPeriod(*f.store);
        const qint64 keptBefore = f.store->count(OBRACUNSHRANJENO::table());

        fixtures::RecordedJob job;
        const bool calculated = CalculationRun(*f.ctx, 2012, 12).run(job);
        if (!c.named) {
            EXPECT_TRUE(calculated);
            EXPECT_TRUE(sheetCalculatedFor(*f.store, 2012, 12));
            continue;
        }
        EXPECT_FALSE(calculated);
        ASSERT_EQ(job.notices().size(), 1);
        EXPECT_EQ(job.notices().first().kind, mz::JobNotice::Error);
        EXPECT_EQ(job.notices().first().text, prepareMonthFirstText(2012, 12, QString::fromUtf8(c.named)));
        const OBRACUN after = m.row(w);
        EXPECT_EQ(Decimal(after.BOD), Decimal(before.BOD));
        EXPECT_EQ(Decimal(after.K196), Decimal(before.K196));
        EXPECT_EQ(Decimal(after.K080), Decimal(before.K080));
        const SheetPeriod sheetAfter = sheetPeriod(*f.store);
        EXPECT_EQ(sheetAfter.month, sheetBefore.month);
        EXPECT_EQ(sheetAfter.state, sheetBefore.state);
        EXPECT_EQ(f.store->count(OBRACUNSHRANJENO::table()), keptBefore);

        // Prepared (the allowance's inputs replaced, as the clerk is asked), December
        // calculates and withholds the garnishment left standing.
        struct Replace : PreparationQuestions {
            bool replaceEnteredInputs(const EnteredInputs &) override { return true; }
        } replace;
        mz::JobControl preparing;
        ASSERT_EQ(prepareMonth(*f.ctx, 2012, 12, replace, preparing).outcome, PreparationResult::Done);
        ASSERT_NO_FATAL_FAILURE(m.calculate(2012, 12));
        EXPECT_EQ(Decimal(m.row(w).K080), dec("40.00"));
    }
}

// The rows of the sheet and the run's slips with their items, as text without the row
// numbers the store gives them (the slip run writes its slips anew).
QStringList rowsAndSlips(mz::Store &store, int year, int month)
{
    QStringList out;
    const QString run = QStringLiteral(" WHERE \"LETO\" = %1 AND \"MESEC\" = %2").arg(year).arg(month);
    for (const QString &select : {QStringLiteral("SELECT * FROM \"OBRACUN\""),
                                  QStringLiteral("SELECT * FROM \"LISTA\"") + run,
                                  QStringLiteral("SELECT * FROM \"POSTAVKELISTA\"") + run}) {
        QStringList rows;
        for (QSqlQuery q = store.exec(select); q.next();) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                if (q.record().fieldName(i) != QLatin1String("ROW_ID"))
                    values << q.record().fieldName(i) + u'=' + q.value(i).toString();
            rows << values.join(u'|');
        }
        rows.sort();
        out << rows;
    }
    return out;
}

// A run calculated and its slips made; again, with nothing changed: the same rows, slips
// and end message. The end message.
QString calculateTwice(Months &m, int year, int month, QDate paid)
{
    QString said[2];
    QStringList kept[2];
    for (int pass = 0; pass < 2; ++pass) {
        fixtures::RecordedJob job;
        EXPECT_TRUE(CalculationRun(*m.f.ctx, year, month).run(job)) << year << "/" << month;
        said[pass] = job.notices().isEmpty() ? QString() : job.notices().last().text;
        m.paySlips(year, month, paid);
        kept[pass] = rowsAndSlips(*m.f.store, year, month);
    }
    EXPECT_EQ(kept[1], kept[0]) << year << "/" << month << ": calculated again with nothing changed";
    EXPECT_EQ(said[1], said[0]);
    return said[0];
}

// The paragraph of an end message that holds `words`, or empty.
QString paragraphWith(const QString &text, const QString &words)
{
    for (const QString &p : text.split(QStringLiteral("||")))
        if (p.contains(words))
            return p;
    return {};
}

// A holiday allowance in two parts: 400.00 with May's pay (run 2012/13; the hourly
// worker has none, his row's amount cleared), June, then the second part (2012/14) with
// June's pay, its amount entered in the header, on the rows or nowhere. Each run is
// calculated twice: the rows and slips stay; the second part pays what was entered for
// it, and the end names whom a row pays nothing and why.
TEST_F(FurtherRuns, ASecondPartPaysWhatWasEnteredForItHoweverOftenItIsCalculated)
{
    const qint32 monthly = fixtures::kWorkerMonthly, hourly = fixtures::kWorkerHourly,
                 flat = fixtures::kWorkerFlatRate, loan = fixtures::kWorkerLoan;
    const QList<qint32> workers{monthly, hourly, flat, loan};
    const struct {
        const char *where;
        const char *header;                          // the header's "Bruto znesek Regresa"
        std::map<qint32, const char *> typed;        // "Drugi del regresa" typed after the preparation
        std::map<qint32, const char *> paid;         // the second part each is paid
    } cases[] = {
        {"in the header, one row changed", "292.00", {{loan, "150.00"}},
         {{monthly, "292.00"}, {hourly, "292.00"}, {flat, "292.00"}, {loan, "150.00"}}},
        {"on the rows", "0", {{monthly, "250.00"}, {hourly, "310.00"}, {flat, "180.00"}},
         {{monthly, "250.00"}, {hourly, "310.00"}, {flat, "180.00"}, {loan, "0"}}},
        {"in neither", "0", {}, {{monthly, "0"}, {hourly, "0"}, {flat, "0"}, {loan, "0"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        fixtures::CompanyFolder f;
        Months m{f};
        auto header = [&](int month, const std::function<void(PLACA &)> &change) {
            PLACA h;
            h.LETO = 2012;
            h.MESEC = quint8(month);
            ASSERT_TRUE(f.store->fetch(PLACA::KEY_LETOMESEC, h));
            change(h);
            f.store->put(h);
        };
        ASSERT_NO_FATAL_FAILURE(m.regularMonth(2012, 5));
        m.header(2012, 13, HolidayAllowanceRun, 2012, 5);
        ASSERT_NO_FATAL_FAILURE(header(13, [](PLACA &h) { h.ZNESEKREGRESA = dec("400.00"); }));
        ASSERT_NO_FATAL_FAILURE(m.prepare(2012, 13));
        {
            OBRACUN r = m.row(hourly);
            r.K026 = 0;
            f.store->put(r);
        }
        const QString firstEnd = calculateTwice(m, 2012, 13, QDate(2012, 6, 5));
        // The first part's row paying nothing is named, with why.
        const QString firstNamed = paragraphWith(firstEnd, QStringLiteral("ni vpisan"));
        EXPECT_TRUE(firstNamed.contains(mz::rightTrimmed(m.worker(hourly).IME))) << firstEnd.toStdString();
        EXPECT_FALSE(firstNamed.contains(mz::rightTrimmed(m.worker(monthly).IME))) << firstEnd.toStdString();
        m.header(2012, 6, RegularRun);
        ASSERT_NO_FATAL_FAILURE(m.prepare(2012, 6));
        calculateTwice(m, 2012, 6, QDate(2012, 7, 5));

        m.header(2012, 14, HolidayAllowanceSecondPart, 2012, 6);
        ASSERT_NO_FATAL_FAILURE(header(14, [&](PLACA &h) { h.ZNESEKREGRESA = dec(c.header); }));
        ASSERT_NO_FATAL_FAILURE(m.prepare(2012, 14));
        for (const auto &[worker, amount] : c.typed) {
            OBRACUN r = m.row(worker);
            r.K026_VNOS = dec(amount);
            f.store->put(r);
        }
        const QString end = calculateTwice(m, 2012, 14, QDate(2012, 7, 5));
        const QString unpaid = paragraphWith(end, QStringLiteral("ni vpisan"));
        for (qint32 w : workers) {
            SCOPED_TRACE(w);
            const Decimal paid = dec(c.paid.at(w));
            const Decimal first = w == hourly ? Decimal() : dec("400.00");
            const OBRACUN row = m.row(w);
            EXPECT_EQ(Decimal(row.BOD), paid);
            EXPECT_EQ(Decimal(row.REGRESENABOD), first);
            EXPECT_EQ(Decimal(row.K026), first + paid);   // the whole allowance the tax is taken on
            EXPECT_EQ(Decimal(m.slip(2012, 14, w).BOD), paid);
            EXPECT_EQ(m.item(2012, 14, w, "026"), paid);
            if (!paid.isZero()) {
                EXPECT_GT(Decimal(row.NAKAZILO), Decimal());
            }
            // A row paying nothing is named at the end, with why; one that pays is not.
            EXPECT_EQ(unpaid.contains(mz::rightTrimmed(m.worker(w).IME)), paid.isZero()) << end.toStdString();
        }
    }
}

TEST_F(FurtherRuns, TheCalculationChargesTheBenefitsARowShowsWhateverItsStoredSum)
{
    // A row whose sum was stored by something other than the form (0 beside a car of
    // 180.00, 999.00 beside a flat of 50.00 and a loan's benefit of 20.50): charged, and
    // shown after, as the sum of its parts.
    months.header(2012, 10, RegularRun);
    ASSERT_NO_FATAL_FAILURE(months.prepare(2012, 10));
    const struct {
        qint32 worker;
        std::vector<std::pair<RowAmount OBRACUN::*, const char *>> parts;
        const char *stored, *charged;
    } cases[] = {
        {fixtures::kWorkerMonthly, {{&OBRACUN::K000A, "180.00"}}, "0", "180.00"},
        {fixtures::kWorkerHourly, {{&OBRACUN::K000B, "50.00"}, {&OBRACUN::K000C, "20.50"}}, "999.00", "70.50"},
    };
    for (const auto &c : cases) {
        OBRACUN r = months.row(c.worker);
        for (const auto &[part, amount] : c.parts)
            r.*part = dec(amount);
        r.K000 = dec(c.stored);
        store->put(r);
    }
    ASSERT_NO_FATAL_FAILURE(months.calculate(2012, 10));
    ASSERT_NO_FATAL_FAILURE(months.paySlips(2012, 10, QDate(2012, 11, 5)));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.worker);
        EXPECT_EQ(Decimal(months.row(c.worker).K000), dec(c.charged));
        EXPECT_EQ(months.item(2012, 10, c.worker, "000"), dec(c.charged));
    }
}

TEST_F(FurtherRuns, AHolidayRunPaysThoseEmployedFromItsYearsFirstDayToItsPayMonthsLast)
{
    // Paid with June's pay: one who starts on 1 July and one who left in 2011 (both still
    // marked active) are not prepared and are named with their dates; one who left in
    // March is prepared.
    const auto dated = [&](qint32 id, QDate first, QDate last) {
        DELAVCI w = worker(id);
        if (first.isValid())
            w.DATUMPRIHODA = mz::dayNumber(first);
        w.DATUMODHODA = last.isValid() ? mz::dayNumber(last) : 0;
        w.STATUS = 1;
        store->put(w);
        return mz::rightTrimmed(w.IME);
    };
    const QString joiner = dated(fixtures::kWorkerHourly, QDate(2012, 7, 1), QDate());
    const QString leftBefore = dated(fixtures::kWorkerFlatRate, QDate(), QDate(2011, 11, 15));
    dated(fixtures::kWorkerLoan, QDate(), QDate(2012, 3, 15));
    months.header(2012, 13, HolidayAllowanceRun, 2012, 6);

    fixtures::RecordedJob job;
    PreparationQuestions none;
    const PreparationResult r = prepareMonth(*ctx, 2012, 13, none, job);
    ASSERT_EQ(r.outcome, PreparationResult::Done);
    const QStringList leftOut{joiner + QStringLiteral(" (prvi dan zaposlitve 01.07.2012)"),
                              leftBefore + QStringLiteral(" (zadnji dan zaposlitve 15.11.2011)")};
    EXPECT_EQ(r.leftOut, leftOut);
    ASSERT_FALSE(job.notices().isEmpty());
    const QString end = job.notices().last().text;
    EXPECT_TRUE(end.contains(leftOutText(leftOut, data::runDays(2012, 13, 2012, 6)))) << end.toStdString();
    EXPECT_TRUE(end.contains(QStringLiteral("od 01.01.2012 do 30.06.2012"))) << end.toStdString();
    EXPECT_EQ(months.row(fixtures::kWorkerHourly).ID, 0);
    EXPECT_EQ(months.row(fixtures::kWorkerFlatRate).ID, 0);
    EXPECT_EQ(months.row(fixtures::kWorkerLoan).ID, fixtures::kWorkerLoan);
    EXPECT_EQ(Decimal(months.row(fixtures::kWorkerLoan).K026), dec("700.00"));
    EXPECT_EQ(months.row(fixtures::kWorkerMonthly).ID, fixtures::kWorkerMonthly);

    // A sheet that still holds the joiner (prepared before his first day was typed) is
    // refused, saying why, before anything is calculated.
    OBRACUN stale;
    stale.ID = fixtures::kWorkerHourly;
    stale.IME = joiner;
    stale.K026 = dec("700.00");
    store->add(stale);
    fixtures::RecordedJob calculation;
    EXPECT_FALSE(CalculationRun(*ctx, 2012, 13).run(calculation));
    ASSERT_EQ(calculation.notices().size(), 1);
    EXPECT_EQ(calculation.notices().first().text, leftOnSheetText({leftOut.first()}, data::runDays(2012, 13, 2012, 6)));
    EXPECT_TRUE(Decimal(months.row(fixtures::kWorkerMonthly).K196).isZero());
}

TEST_F(FurtherRuns, AnAllowancePaidWithDecembersPayIsTaxedByTheNextYearsLawAlone)
{
    // December 2012 is taxed by 2013's reliefs (entered by the clerk) on December's scale;
    // the allowance paid with it on 5 January 2013 takes December's tax base as that month
    // was taxed, and the tax of one year's law on it.
    months.enter2013Reliefs();
    ASSERT_NO_FATAL_FAILURE(months.regularMonth(2012, 12));
    months.header(2012, 13, HolidayAllowanceRun, 2012, 12);
    ASSERT_NO_FATAL_FAILURE(months.prepare(2012, 13));
    ASSERT_NO_FATAL_FAILURE(months.calculate(2012, 13));
    ASSERT_NO_FATAL_FAILURE(months.paySlips(2012, 13, QDate(2013, 1, 5)));
    for (qint32 w : {fixtures::kWorkerMonthly, fixtures::kWorkerHourly, fixtures::kWorkerLoan}) {
        SCOPED_TRACE(w);
        const LISTA december = months.slip(2012, 12, w);
        ASSERT_GT(Decimal(december.OSNOVADOHODNINA), Decimal()) << "a tax base the reliefs leave";
        const LISTA allowance = months.slip(2012, 13, w);
        // December's tax base, to the cent, is the base of the allowance's rate.
        EXPECT_EQ(Decimal(allowance.REGRESOSNOVAPLACE), Decimal(december.OSNOVADOHODNINA));
        const Decimal taxable = allowance.OSNOVADOHODNINA;
        const Decimal rateBase = Decimal(december.OSNOVADOHODNINA) + holidayTwelfth(taxable);
        const Decimal scaleTax = scaleIncomeTax(*ctx, 2012, 12, rateBase).roundPlaces(4);
        EXPECT_EQ(Decimal(allowance.REGRESDAVEKLESTVICA), scaleTax);
        EXPECT_EQ(Decimal(allowance.DOHODNINA), (taxable * scaleTax / rateBase).roundPlaces(2));
    }
    // The run's header states the general relief of that one year.
    PLACA h;
    h.LETO = 2012;
    h.MESEC = 13;
    ASSERT_TRUE(store->fetch(PLACA::KEY_LETOMESEC, h));
    EXPECT_EQ(Decimal(h.SPLOSNAOLAJSAVAZNESEK), dec("275.23"));
}

TEST_F(FurtherRuns, AMonthOfUnpaidLeaveWithACompanyCarIsTheLastPay)
{
    // All June on unpaid leave with a car of 250.00: June's slip has no gross but the
    // benefit, and the allowance paid with June's pay takes its rate from it.
    const qint32 w = fixtures::kWorkerHourly;
    months.header(2012, 6, RegularRun);
    ASSERT_NO_FATAL_FAILURE(months.prepare(2012, 6));
    {
        OBRACUN r = months.row(w);
        for (const PayCode &c : payCodes())
            if (c.hasHours()) {
                r.*c.hours = 0;
                r.*c.amount = 0;
            }
        store->put(r);
    }
    ASSERT_NO_FATAL_FAILURE(months.enterBenefit(w, &OBRACUN::K000A, "250.00"));
    ASSERT_NO_FATAL_FAILURE(months.calculate(2012, 6));
    ASSERT_NO_FATAL_FAILURE(months.paySlips(2012, 6, QDate(2012, 7, 5)));
    const LISTA june = months.slip(2012, 6, w);
    ASSERT_TRUE(Decimal(june.BOD).isZero());
    ASSERT_EQ(months.item(2012, 6, w, "000"), dec("250.00"));

    months.header(2012, 13, HolidayAllowanceRun, 2012, 6);
    ASSERT_NO_FATAL_FAILURE(months.prepare(2012, 13));
    PLACA h;
    h.LETO = 2012;
    h.MESEC = 13;
    ASSERT_TRUE(store->fetch(PLACA::KEY_LETOMESEC, h));
    EXPECT_TRUE(untaxableAllowances(*store, h).isEmpty());
    ASSERT_NO_FATAL_FAILURE(months.calculate(2012, 13));
    const OBRACUN row = months.row(w);
    // The rate's base is June's: the car less the contributions withheld on it and the
    // month's reliefs, which leave nothing of it.
    EXPECT_TRUE(Decimal(row.PLACAENABOD).isZero());
    EXPECT_EQ(Decimal(row.PLACAENAPRISPEVKI), Decimal(june.PRISPEVKIIZPLACE));
    EXPECT_LT(Decimal(row.REGRESOSNOVAPLACE), Decimal());
}

} // namespace
