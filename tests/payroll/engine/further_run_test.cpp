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
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <utility>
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

// The clerk's answer to the question a preparation asks before it replaces entered
// inputs, and what was asked.
struct Answer : PreparationQuestions {
    explicit Answer(bool yes) : yes(yes) {}
    bool replaceEnteredInputs(const EnteredInputs &inputs) override
    {
        asked.push_back(inputs);
        return yes;
    }
    bool yes;
    std::vector<EnteredInputs> asked;
};

// A preparation the clerk lets replace the inputs the sheet holds.
void prepareReplacing(Months &m, int year, int month)
{
    Answer replace(true);
    mz::JobControl job;
    ASSERT_EQ(prepareMonth(*m.f.ctx, year, month, replace, job).outcome, PreparationResult::Done) << month;
}

// Every row of the sheet, every column.
QList<QVariantList> sheetRows(mz::Store &store)
{
    QList<QVariantList> out;
    OBRACUN r;
    for (mz::Cursor c = store.read(OBRACUN::KEY_ID); c.next(r);)
        out << r.sqlValues();
    return out;
}

bool operator==(const SheetPeriod &a, const SheetPeriod &b)
{
    return a.year == b.year && a.month == b.month && a.state == b.state;
}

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

    // (the allowance's inputs replaced, as the clerk is asked: its slips are not made)
    months.header(2012, 11, RegularRun);
    ASSERT_NO_FATAL_FAILURE(prepareReplacing(months, 2012, 11));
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
    ASSERT_NO_FATAL_FAILURE(prepareReplacing(months, 2012, 12));
    EXPECT_EQ(Decimal(months.row(w).K080), dec("20.00"));
    EXPECT_TRUE(Decimal(months.row(w).K401).isZero());
}

// A run is calculated only over the rows last prepared or calculated for it: over any
// other run's rows (a regular month's, the allowance's, its second part's, another
// regular month's) it is refused before anything changes, naming the run the rows are
// for. A sheet with no record (a folder from before it was kept) is calculated, but for
// a regular month over amounts a further run keeps aside.
TEST_F(FurtherRuns, ARunIsCalculatedOnlyOverTheRowsPreparedForIt)
{
    const qint32 w = fixtures::kWorkerMonthly;
    constexpr const char *kCalculated = nullptr;
    constexpr const char kNotRun[] = "-";
    const struct {
        const char *what;
        std::function<void(Months &)> last; // after November and the allowance 2012-13, both paid
        // for December, the allowance and its second part: the refusal's "izračunan za
        // 2012-11" (the state and the run the rows are for), or kCalculated
        const char *named[3];
    } cases[] = {
        {"November prepared again",
         [](Months &m) { prepareReplacing(m, 2012, 11); },
         {"pripravljen za 2012-11", "pripravljen za 2012-11", "pripravljen za 2012-11"}},
        {"November calculated again",
         [](Months &m) {
             ASSERT_NO_FATAL_FAILURE(prepareReplacing(m, 2012, 11));
             ASSERT_NO_FATAL_FAILURE(m.calculate(2012, 11));
         },
         {"izračunan za 2012-11", "izračunan za 2012-11", "izračunan za 2012-11"}},
        {"December prepared",
         [](Months &m) { ASSERT_NO_FATAL_FAILURE(m.prepare(2012, 12)); },
         {kCalculated, "pripravljen za 2012-12", "pripravljen za 2012-12"}},
        {"December calculated",
         [](Months &m) {
             ASSERT_NO_FATAL_FAILURE(m.prepare(2012, 12));
             ASSERT_NO_FATAL_FAILURE(m.calculate(2012, 12));
         },
         {kCalculated, "izračunan za 2012-12", "izračunan za 2012-12"}},
        {"the allowance prepared again",
         [](Months &m) { prepareReplacing(m, 2012, 13); },
         {"pripravljen za regres 2012-13", kCalculated, "pripravljen za regres 2012-13"}},
        {"the allowance calculated", {}, {"izračunan za regres 2012-13", kCalculated, "izračunan za regres 2012-13"}},
        {"the second part prepared",
         [](Months &m) { ASSERT_NO_FATAL_FAILURE(m.prepare(2012, 14)); },
         {"pripravljen za drugi del regresa 2012-14", "pripravljen za drugi del regresa 2012-14", kCalculated}},
        {"the second part calculated",
         [](Months &m) {
             ASSERT_NO_FATAL_FAILURE(m.prepare(2012, 14));
             ASSERT_NO_FATAL_FAILURE(m.calculate(2012, 14));
         },
         {"izračunan za drugi del regresa 2012-14", "izračunan za drugi del regresa 2012-14", kCalculated}},
        {"a management run prepared after the allowance",
         [](Months &m) {
             m.header(2012, 51, ManagementRun);
             ASSERT_NO_FATAL_FAILURE(m.prepare(2012, 51));
         },
         {"izračunan za regres 2012-13", kCalculated, "izračunan za regres 2012-13"}},
        {"the allowance deleted after its slips",
         [](Months &m) {
             mz::Transaction tx(*m.f.store);
             payslips::deleteRun(*m.f.store, {2012, 13});
             tx.commit();
         },
         {"izračunan za 2012-13", kNotRun, "izračunan za 2012-13"}},
        // the allowance's rows, the amounts it cleared kept aside
        {"nothing recorded",
         [](Months &m) { m.f.store->removeWhere(OBRACUNSTANJE::table(), {}); },
         {"", kCalculated, kCalculated}},
    };
    const struct {
        int month;
        const char *name;
    } runs[] = {{12, "2012-12"}, {13, "regres 2012-13"}, {14, "drugi del regresa 2012-14"}};
    for (const auto &c : cases)
        for (int r = 0; r < 3; ++r) {
            if (c.named[r] == kNotRun)
                continue;
            const int month = runs[r].month;
            SCOPED_TRACE(testing::Message() << c.what << ", " << runs[r].name << " calculated");
            fixtures::CompanyFolder f;
            Months m{f};
            m.enter2013Reliefs();
            m.header(2012, 11, RegularRun);
            ASSERT_NO_FATAL_FAILURE(m.prepare(2012, 11));
            {
                OBRACUN row = m.row(w);
                row.K080 = dec("40.00");
                f.store->put(row);
            }
            ASSERT_NO_FATAL_FAILURE(m.calculate(2012, 11));
            ASSERT_NO_FATAL_FAILURE(m.paySlips(2012, 11, QDate(2012, 12, 5)));
            ASSERT_NO_FATAL_FAILURE(m.furtherRun(2012, 13, HolidayAllowanceRun, 2012, 11));
            m.header(2012, 12, RegularRun);
            m.header(2012, 14, HolidayAllowanceSecondPart, 2012, 11);
            if (c.last) {
                ASSERT_NO_FATAL_FAILURE(c.last(m));
            }
            const QList<QVariantList> before = sheetRows(*f.store);
            const SheetPeriod sheetBefore = sheetPeriod(*f.store);
            const qint64 keptBefore = f.store->count(OBRACUNSHRANJENO::table());

            fixtures::RecordedJob job;
            const bool calculated = CalculationRun(*f.ctx, 2012, month).run(job);
            if (c.named[r] == kCalculated) {
                EXPECT_TRUE(calculated);
                EXPECT_TRUE(sheetCalculatedFor(*f.store, 2012, month));
                continue;
            }
            EXPECT_FALSE(calculated);
            ASSERT_EQ(job.notices().size(), 1);
            EXPECT_EQ(job.notices().first().kind, mz::JobNotice::Error);
            const QString text = job.notices().first().text;
            if (*c.named[r] == '\0')
                EXPECT_EQ(text, prepareMonthFirstText(2012, month));
            else
                EXPECT_TRUE(text.startsWith(QStringLiteral(" Obračun plač je %1, ne za %2.")
                                                .arg(QString::fromUtf8(c.named[r]), QLatin1String(runs[r].name))))
                    << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("F5 Nova plača"))) << text.toStdString();
            EXPECT_EQ(sheetRows(*f.store), before);
            EXPECT_TRUE(sheetPeriod(*f.store) == sheetBefore);
            EXPECT_EQ(f.store->count(OBRACUNSHRANJENO::table()), keptBefore);
            if (month != 12)
                continue;
            // Prepared (the other run's inputs replaced, as the clerk is asked), December
            // calculates and withholds the garnishment left standing.
            ASSERT_NO_FATAL_FAILURE(prepareReplacing(m, 2012, 12));
            ASSERT_NO_FATAL_FAILURE(m.calculate(2012, 12));
            EXPECT_EQ(Decimal(m.row(w).K080), dec("40.00"));
        }
}

// A job that, when it is first told of a row done (inside the calculation's transaction,
// after every check), lets another clerk's step start.
class HookedJob : public fixtures::RecordedJob {
public:
    std::function<void()> atFirstRow;

protected:
    void shown(qint64 done, qint64 total, const QString &text) override
    {
        fixtures::RecordedJob::shown(done, total, text);
        if (atFirstRow)
            std::exchange(atFirstRow, {})();
    }
};

// Two clerks on one folder: one calculates the allowance (its window checks the sheet,
// then the job calculates in a transaction of its own) while the other prepares
// November on a connection of his own. Whichever commits first, the allowance is never
// calculated over November's rows: the preparation first, the calculation is refused and
// November's rows stand; the calculation first, the preparation waits for it and it pays
// the allowance from the allowance's rows.
TEST_F(FurtherRuns, AnAllowanceIsNeverCalculatedOverRowsAnotherClerkPreparedMeanwhile)
{
    const qint32 w = fixtures::kWorkerMonthly;
    const PreparationSettings settings = PreparationSettings::current();
    const RunSettings runSettings = RunSettings::current();
    // The other clerk's preparation of November, on his own connection.
    const auto prepareNovember = [&](const QString &path) {
        mz::Store other(path);
        mz::Context ctx(other);
        Answer replace(true);
        mz::JobControl job;
        mz::Transaction tx(other);
        const PreparationResult::Outcome done =
            prepareMonth(ctx, 2012, 11, replace, job, settings.calc, settings.netMode).outcome;
        tx.commit();
        return done;
    };
    for (const bool preparationFirst : {true, false}) {
        SCOPED_TRACE(preparationFirst ? "the preparation commits first" : "the calculation commits first");
        fixtures::CompanyFolder f;
        Months m{f};
        ASSERT_NO_FATAL_FAILURE(m.regularMonth(2012, 11));
        m.header(2012, 13, HolidayAllowanceRun, 2012, 11);
        ASSERT_NO_FATAL_FAILURE(m.prepare(2012, 13));

        // The first clerk's window checks the sheet: the allowance's rows.
        fixtures::RecordedJob checked;
        ASSERT_TRUE(CalculationRun(*f.ctx, 2012, 13).prepare(checked));
        HookedJob job;
        std::atomic<bool> prepared{false};
        std::thread otherClerk;
        PreparationResult::Outcome otherOutcome = PreparationResult::InputsKept;
        if (preparationFirst) {
            ASSERT_EQ(prepareNovember(f.store->path()), PreparationResult::Done);
        } else {
            job.atFirstRow = [&] {
                otherClerk = std::thread([&] {
                    otherOutcome = prepareNovember(f.store->path());
                    prepared = true;
                });
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            };
        }
        const QList<QVariantList> before = sheetRows(*f.store);
        bool calculated = false;
        {
            mz::Transaction tx(*f.store);
            calculated = CalculationRun(*f.ctx, 2012, 13).calculate(runSettings, job);
            if (calculated) {
                EXPECT_FALSE(prepared) << "the preparation waits for the calculation's transaction";
                const OBRACUN row = m.row(w);
                EXPECT_EQ(Decimal(row.K026), dec("700.00"));
                EXPECT_GT(Decimal(row.K196), Decimal());
            }
            tx.commit();
        }
        if (otherClerk.joinable())
            otherClerk.join();
        EXPECT_EQ(calculated, !preparationFirst);
        if (preparationFirst) {
            ASSERT_FALSE(job.notices().isEmpty());
            EXPECT_TRUE(job.notices().first().text.startsWith(
                QStringLiteral(" Obračun plač je pripravljen za 2012-11, ne za regres 2012-13.")))
                << job.notices().first().text.toStdString();
            EXPECT_EQ(sheetRows(*f.store), before);
            EXPECT_TRUE(Decimal(m.row(w).K026).isZero());
        } else {
            EXPECT_TRUE(prepared);
            EXPECT_EQ(otherOutcome, PreparationResult::Done);
        }
        // Last, November's preparation: the sheet is November's, as prepared.
        const SheetPeriod sheet = sheetPeriod(*f.store);
        EXPECT_EQ(sheet.month, 11);
        EXPECT_EQ(sheet.state, SheetState::Prepared);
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

// A month calculated and not yet paid holds the clerk's inputs as much as one only
// prepared: a further run prepared over it asks first, and No leaves every row and the
// sheet's record as they were. Once the month's slips are made, it prepares unasked.
TEST_F(FurtherRuns, AFurtherRunOverAMonthCalculatedButNotPaidAsksFirst)
{
    const qint32 w = fixtures::kWorkerMonthly;
    months.enter2013Reliefs();
    ASSERT_NO_FATAL_FAILURE(months.regularMonth(2012, 11));
    months.header(2012, 12, RegularRun);
    ASSERT_NO_FATAL_FAILURE(months.prepare(2012, 12));
    {
        OBRACUN r = months.row(w);
        r.K001_URE = dec("136");
        r.K061_URE = dec("16");
        r.K040_URE = dec("10");
        r.K045 = dec("80.00");
        store->put(r);
    }
    ASSERT_NO_FATAL_FAILURE(months.calculate(2012, 12));
    months.header(2012, 14, HolidayAllowanceSecondPart, 2012, 12);
    const QList<QVariantList> before = sheetRows(*store);

    Answer no(false);
    fixtures::RecordedJob job;
    EXPECT_EQ(prepareMonth(*ctx, 2012, 14, no, job).outcome, PreparationResult::InputsKept);
    ASSERT_EQ(no.asked.size(), 1u);
    EXPECT_EQ(no.asked[0].year, 2012);
    EXPECT_EQ(no.asked[0].month, 12);
    EXPECT_TRUE(no.asked[0].replaced.contains(mz::rightTrimmed(worker(w).IME)));
    const QString question = replaceInputsQuestion(no.asked[0], 2012, 14);
    EXPECT_TRUE(question.startsWith(QStringLiteral("Plača za 2012-12 je izračunana, plačilnih list zanjo pa še ni")))
        << question.toStdString();
    EXPECT_TRUE(question.endsWith(QStringLiteral("Ali res želite pripraviti podatke na novo?")));
    EXPECT_EQ(sheetRows(*store), before);
    EXPECT_TRUE(sheetCalculatedFor(*store, 2012, 12));
    EXPECT_EQ(Decimal(months.row(w).K061_URE), dec("16"));

    ASSERT_NO_FATAL_FAILURE(months.paySlips(2012, 12, QDate(2013, 1, 5)));
    Answer unasked(false);
    EXPECT_EQ(prepareMonth(*ctx, 2012, 14, unasked, job).outcome, PreparationResult::Done);
    EXPECT_TRUE(unasked.asked.empty());
}

// A management run's preparation changes no row of the sheet, so the sheet stays the
// month's whose inputs it holds: after the run is deleted, preparing December again asks
// about December's inputs, not about a run that is gone.
TEST_F(FurtherRuns, AfterAManagementRunTheQuestionNamesTheMonthWhoseInputsTheRowsHold)
{
    const qint32 w = fixtures::kWorkerMonthly;
    ASSERT_NO_FATAL_FAILURE(months.regularMonth(2012, 11));
    months.header(2012, 12, RegularRun);
    ASSERT_NO_FATAL_FAILURE(months.prepare(2012, 12));
    {
        OBRACUN r = months.row(w);
        r.K040_URE = dec("10");
        store->put(r);
    }
    months.header(2012, 51, ManagementRun);
    ASSERT_NO_FATAL_FAILURE(months.prepare(2012, 51));
    {
        mz::Transaction tx(*store);
        payslips::deleteRun(*store, {2012, 51});
        tx.commit();
    }
    const QList<QVariantList> before = sheetRows(*store);
    Answer no(false);
    fixtures::RecordedJob job;
    EXPECT_EQ(prepareMonth(*ctx, 2012, 12, no, job).outcome, PreparationResult::InputsKept);
    ASSERT_EQ(no.asked.size(), 1u);
    EXPECT_EQ(no.asked[0].month, 12);
    const QString question = replaceInputsQuestion(no.asked[0], 2012, 12);
    EXPECT_TRUE(question.startsWith(QStringLiteral("Podatki za obračun plače za 2012-12 so že pripravljeni")))
        << question.toStdString();
    EXPECT_EQ(sheetRows(*store), before);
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
