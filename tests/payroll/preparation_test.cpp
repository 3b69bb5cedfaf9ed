// The month preparation over the test company: rows added and removed by the workers'
// status, the regular month's hours, commuting and meals, the provisional amounts,
// the holiday-allowance run, the missing header and the header without hours.

#include "data/workingperiod.h"
#include "payroll/paycodes.h"
#include "payroll/payrun.h"
#include "payroll/preparation.h"
#include "payroll/sheet.h"
#include "platform/core/daycount.h"
#include "platform/core/text.h"

#include "fixtures/recorded_job.h"
#include "fixtures/store_contents.h"
#include "fixtures/stored_settings.h"
#include "payroll_fixture.h"

#include <memory>

using namespace payroll;
using mz::Decimal;
using payrolltest::Company;
using payrolltest::dec;

namespace {

// Records what the preparation asks its caller and, in `job`, the steps and notices it
// reports; adds a header when asked if given one.
struct Recorder : PreparationQuestions {
    std::shared_ptr<fixtures::RecordedJob> job = std::make_shared<fixtures::RecordedJob>();
    QList<QPair<int, int>> headersAsked;
    std::function<bool(mz::Context &, int, int)> onMissingHeader;
    QList<EnteredInputs> inputsAsked;
    bool replaceInputs = false;

    bool addHeader(mz::Context &ctx, int year, int month) override
    {
        headersAsked.append({year, month});
        return onMissingHeader ? onMissingHeader(ctx, year, month) : false;
    }
    bool replaceEnteredInputs(const EnteredInputs &inputs) override
    {
        inputsAsked.append(inputs);
        return replaceInputs;
    }
    const QList<std::pair<qint64, qint64>> &steps() const { return job->steps; }
    const QList<mz::JobNotice> &notices() const { return job->notices(); }
};

class Preparation : public Company {
protected:
    void SetUp() override
    {
        Company::SetUp();
        // 7 hours a day and one trip a month for the flat-rate worker
        DELAVCI w = worker(fixtures::kWorkerFlatRate);
        w.URNADAN = 7;
        w.NACINPREVOZA = 1;
        store->put(w);
    }

    // March 2012: 21 days, 1 holiday, 8 hours a day.
    PLACA &addHeader(int year = 2012, int month = 3, quint8 kind = RegularRun)
    {
        header.clear();
        header.LETO = year;
        header.MESEC = quint8(month);
        primeNewHeader(*store, header, HeaderSettings::current());
        header.TIP = kind;
        header.STEVILODNI = 21;
        header.DNIPRAZNIKI = 1;
        applyHoursFromDays(header, HeaderSettings::current());
        store->add(header);
        return header;
    }

    // Last month's row of a worker: hours, carried inputs and results.
    void addLastMonthsRow(qint32 id, const char *name)
    {
        OBRACUN r;
        r.ID = id;
        r.IME = name;
        r.K001_URE = dec("152");
        r.K002_URE = dec("5");
        r.K010_URE = dec("16");
        r.K060_URE = dec("8");
        r.K040_URE = dec("4");
        r.K047 = dec("100");
        r.K047_NETO = dec("80");
        r.K075 = dec("44.40");
        r.K076 = dec("30");
        r.STEVILOKILOMETROV = 120;
        r.PREVOZNADELOKM = 77;
        r.STEVILOPREVOZOVNADELO = 19;
        r.K080 = dec("25");
        r.K190 = dec("10");
        r.K199 = dec("100");
        r.STEVILODNEVNIC = 3;
        r.NETO = dec("900");
        r.OSEBNAOCEN = dec("110");
        store->add(r);
    }

    PreparationResult prepare(int year = 2012, int month = 3)
    {
        return prepareMonth(*ctx, year, month, events, *events.job);
    }

    QList<QVariantList> sheet()
    {
        QList<QVariantList> rows;
        OBRACUN r;
        for (mz::Cursor c = store->read(OBRACUN::KEY_ID); c.next(r);)
            rows.append(r.sqlValues());
        return rows;
    }

    PLACA header;
    Recorder events;
};

TEST_F(Preparation, RegularMonthOfTheCompany)
{
    addHeader();
    addLastMonthsRow(fixtures::kWorkerLoan, "Zupan Ana");
    addLastMonthsRow(fixtures::kWorkerInactive, "Krajnc Marko");   // active last month
    addLastMonthsRow(99, "Brez delavca");                        // no such worker

    const PreparationResult r = prepare();
    EXPECT_EQ(r.outcome, PreparationResult::Done);
    EXPECT_EQ(r.added, 3);
    EXPECT_EQ(r.removed, 2);
    EXPECT_EQ(r.prepared, 4);
    EXPECT_TRUE(events.headersAsked.isEmpty());   // the header exists: no form

    // the inactive and the missing worker lose their rows; every active one has one
    EXPECT_EQ(row(fixtures::kWorkerInactive).ID, 0);
    EXPECT_EQ(row(99).ID, 0);
    EXPECT_EQ(store->count(OBRACUN::table()), fixtures::kActiveWorkers);

    // monthly pay, the company's hours, a trip a day (no km), meals
    const OBRACUN monthly = row(fixtures::kWorkerMonthly);
    EXPECT_EQ(QString(monthly.IME), QStringLiteral("Novak Janez"));
    EXPECT_EQ(Decimal(monthly.K001_URE), dec("160"));
    EXPECT_EQ(Decimal(monthly.K006_URE), dec("8"));
    EXPECT_EQ(monthly.STEVILOPREVOZOVNADELO, 20);
    EXPECT_EQ(monthly.PREVOZNADELOKM, 0);
    EXPECT_EQ(monthly.STEVILOMALIC, 20);
    EXPECT_EQ(Decimal(monthly.BOD), dec("1500"));
    EXPECT_EQ(Decimal(monthly.OSEBNAOCEN), dec("100"));
    EXPECT_EQ(Decimal(monthly.NORMA), dec("100"));
    EXPECT_EQ(Decimal(monthly.PROCENTOLAJSAVE), dec("100"));
    // 1500 / 168 an hour
    EXPECT_EQ(Decimal(monthly.K001), dec("1428.57"));
    EXPECT_EQ(Decimal(monthly.K006), dec("71.43"));
    EXPECT_EQ(Decimal(monthly.K060_OSNOVA), dec("1500"));
    EXPECT_EQ(Decimal(monthly.K060), Decimal());
    EXPECT_EQ(Decimal(monthly.STEVILOUR), dec("168"));

    // hourly pay, 8 hours a day of its own, 12 km a trip
    const OBRACUN hourly = row(fixtures::kWorkerHourly);
    EXPECT_EQ(Decimal(hourly.K001_URE), dec("160"));
    EXPECT_EQ(Decimal(hourly.K006_URE), dec("8"));
    EXPECT_EQ(hourly.STEVILOPREVOZOVNADELO, 20);
    EXPECT_EQ(hourly.PREVOZNADELOKM, 240);
    EXPECT_EQ(hourly.STEVILOOTROK, 2);
    EXPECT_EQ(Decimal(hourly.URNAPOSTAVKA), dec("8.50"));
    EXPECT_EQ(Decimal(hourly.K001), dec("1360.00"));
    EXPECT_EQ(Decimal(hourly.K006), dec("68.00"));
    EXPECT_EQ(Decimal(hourly.K060_OSNOVA), dec("1428.00"));   // 8.50 x 168
    EXPECT_EQ(Decimal(hourly.K063_OSNOVA), dec("1428.00"));
    EXPECT_EQ(Decimal(hourly.BOD), Decimal());

    // 7 hours a day: 20 working days and 1 holiday give 140 and 7; one trip; no meals
    const OBRACUN seven = row(fixtures::kWorkerFlatRate);
    EXPECT_EQ(Decimal(seven.K001_URE), dec("140"));
    EXPECT_EQ(Decimal(seven.K006_URE), dec("7"));
    EXPECT_EQ(seven.STEVILOPREVOZOVNADELO, 1);
    EXPECT_EQ(seven.STEVILOMALIC, 0);
    EXPECT_EQ(Decimal(seven.K001), dec("500.00"));   // 600 / 168 x 140
    EXPECT_EQ(Decimal(seven.K006), dec("25.00"));
    EXPECT_EQ(Decimal(seven.STEVILOUR), dec("147"));

    // last month's row: hours and the inputs that do not carry over are cleared,
    // deductions and allowance counts stay, no commuting keeps the kilometres
    const OBRACUN loan = row(fixtures::kWorkerLoan);
    EXPECT_EQ(Decimal(loan.K001_URE), dec("160"));
    for (auto f : {&OBRACUN::K002_URE, &OBRACUN::K010_URE, &OBRACUN::K060_URE, &OBRACUN::K040_URE})
        EXPECT_EQ(Decimal(loan.*f), Decimal());
    EXPECT_EQ(Decimal(loan.K002), Decimal());    // priced from its cleared hours
    EXPECT_EQ(Decimal(loan.K040), Decimal());
    for (auto f : {&OBRACUN::K047, &OBRACUN::K047_NETO, &OBRACUN::K075, &OBRACUN::K076})
        EXPECT_EQ(Decimal(loan.*f), Decimal());
    EXPECT_EQ(loan.STEVILOKILOMETROV, 0);
    EXPECT_EQ(loan.STEVILOPREVOZOVNADELO, 0);
    EXPECT_EQ(loan.PREVOZNADELOKM, 77);
    EXPECT_EQ(Decimal(loan.K080), dec("25"));
    EXPECT_EQ(Decimal(loan.K190), dec("10"));
    EXPECT_EQ(Decimal(loan.K199), dec("100"));
    EXPECT_EQ(loan.STEVILODNEVNIC, 3);
    EXPECT_EQ(Decimal(loan.NETO), dec("900"));   // last month's result until the calculation
    EXPECT_EQ(Decimal(loan.OSEBNAOCEN), dec("100"));
    EXPECT_EQ(Decimal(loan.K001), dec("1142.86"));   // 1200 / 168 x 160
    EXPECT_EQ(Decimal(loan.STEVILOUR), dec("168"));

    // the counter, the message, the sheet's period; the working period is left to the
    // window that asked for the month
    EXPECT_NE(data::workingPeriod(), (data::Period{2012, 3}));
    ASSERT_FALSE(events.steps().isEmpty());
    EXPECT_EQ(events.steps().size(), 6);
    EXPECT_EQ(events.steps().last(), qMakePair(qint64(6), qint64(6)));
    ASSERT_EQ(events.notices().size(), 1);
    EXPECT_EQ(events.notices()[0].caption, QStringLiteral(" Priprava plače!"));
    EXPECT_EQ(events.notices()[0].text, QStringLiteral(" Priprava za izračun plače je končana."));
    EXPECT_TRUE(events.notices()[0].beep);
    const SheetPeriod p = sheetPeriod(*store);
    EXPECT_EQ(p.year, 2012);
    EXPECT_EQ(p.month, 3);
    EXPECT_EQ(p.state, SheetState::Prepared);
}

// A value in the settings file that its field cannot hold is never prepared with as 0:
// the preparation is refused before it changes anything, naming the setting as the
// settings window labels it, what is stored and where to mend it.
TEST_F(Preparation, ASettingItsFieldCannotHoldRefusesThePreparationBeforeAnythingChanges)
{
    addHeader();
    addLastMonthsRow(fixtures::kWorkerLoan, "Zupan Ana");
    const QString ini = GLO::IMEINI.get();
    for (const fixtures::StoredSetting &c : fixtures::kStoredSettings) {
        SCOPED_TRACE(std::string(c.key) + "=" + (c.stored ? c.stored : "(absent)") + ": " + c.what);
        ASSERT_TRUE(fixtures::writeStoredSettings(ini, c));
        const QStringList before = fixtures::storeContents(*store);
        events = Recorder();
        const PreparationResult r = prepare();
        if (c.taken) {
            EXPECT_EQ(r.outcome, PreparationResult::Done);
            continue;
        }
        EXPECT_EQ(r.outcome, PreparationResult::SettingsUnreadable);
        EXPECT_EQ(fixtures::storeContents(*store), before);
        EXPECT_EQ(fixtures::readAll(ini), fixtures::storedSettingsFile(c));
        EXPECT_TRUE(events.steps().isEmpty());
        ASSERT_EQ(events.notices().size(), 1);
        EXPECT_EQ(events.notices()[0].kind, mz::JobNotice::Error);
        for (const QString &part : fixtures::refusalParts(c))
            EXPECT_TRUE(events.notices()[0].text.contains(part)) << events.notices()[0].text.toStdString();
    }
}

TEST_F(Preparation, RunningItTwiceGivesTheSameRows)
{
    addHeader();
    addLastMonthsRow(fixtures::kWorkerLoan, "Zupan Ana");
    addLastMonthsRow(fixtures::kWorkerInactive, "Krajnc Marko");
    prepare();
    const QList<QVariantList> first = sheet();
    prepare();
    EXPECT_EQ(sheet(), first);
}

TEST_F(Preparation, WorkerWhoLeftLosesTheRowNewcomerGetsOne)
{
    addHeader();
    prepare();
    DELAVCI leaving = worker(fixtures::kWorkerHourly);
    leaving.STATUS = 0;
    store->put(leaving);
    DELAVCI back = worker(fixtures::kWorkerInactive);
    back.STATUS = 1;
    back.DATUMODHODA = 0;   // employed again
    store->put(back);

    const PreparationResult r = prepare();
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(r.removed, 1);
    EXPECT_EQ(row(fixtures::kWorkerHourly).ID, 0);
    const OBRACUN newcomer = row(fixtures::kWorkerInactive);
    ASSERT_EQ(newcomer.ID, fixtures::kWorkerInactive);
    EXPECT_EQ(Decimal(newcomer.BOD), dec("1100"));
    EXPECT_EQ(Decimal(newcomer.K001_URE), dec("160"));
}

TEST_F(Preparation, WorkerEmployedOnNoDayOfTheMonthIsLeftOut)
{
    // December 2012, the worker still marked active: a last day before December or a
    // first day after it leaves him out (his row of November goes) and the end says whom
    // and why; a first or last day within December is prepared as before.
    const struct {
        QDate firstDay, lastDay;
        const char *leftOutFor;   // the day the end names; none when prepared
    } cases[] = {
        {QDate(), QDate(), nullptr},
        {QDate(), QDate(2012, 11, 30), "zadnji dan zaposlitve 30.11.2012"},
        {QDate(), QDate(2011, 6, 15), "zadnji dan zaposlitve 15.06.2011"},
        {QDate(), QDate(2012, 12, 1), nullptr},
        {QDate(), QDate(2012, 12, 15), nullptr},
        {QDate(), QDate(2013, 1, 31), nullptr},
        {QDate(2012, 12, 31), QDate(), nullptr},
        {QDate(2013, 1, 1), QDate(), "prvi dan zaposlitve 01.01.2013"},
        {QDate(2014, 3, 3), QDate(), "prvi dan zaposlitve 03.03.2014"},
    };
    addHeader(2012, 11);
    addHeader(2012, 12);
    events.replaceInputs = true;
    for (const auto &c : cases) {
        SCOPED_TRACE((c.firstDay.toString() + QStringLiteral(" - ") + c.lastDay.toString()).toStdString());
        DELAVCI changed = worker(fixtures::kWorkerHourly);
        changed.DATUMPRIHODA = c.firstDay.isValid() ? mz::dayNumber(c.firstDay) : mz::dayNumber(QDate(2005, 3, 1));
        changed.DATUMODHODA = c.lastDay.isValid() ? mz::dayNumber(c.lastDay) : 0;
        store->put(changed);
        ASSERT_EQ(prepare(2012, 11).outcome, PreparationResult::Done);
        events.job = std::make_shared<fixtures::RecordedJob>();
        const PreparationResult r = prepare(2012, 12);
        const bool prepared = c.leftOutFor == nullptr;
        EXPECT_EQ(row(fixtures::kWorkerHourly).ID != 0, prepared);
        EXPECT_NE(row(fixtures::kWorkerMonthly).ID, 0);
        const QString end = events.notices().last().text;
        if (prepared) {
            EXPECT_FALSE(end.contains(QStringLiteral("niso pripravljeni"))) << end.toStdString();
            EXPECT_TRUE(r.leftOut.isEmpty());
        } else {
            const QString whom = QStringLiteral("%1 (%2)").arg(mz::rightTrimmed(changed.IME), QLatin1String(c.leftOutFor));
            EXPECT_EQ(r.leftOut, QStringList{whom});
            EXPECT_TRUE(end.contains(leftOutText({whom}, data::runDays(2012, 12)))) << end.toStdString();
            EXPECT_TRUE(end.contains(QStringLiteral("Delavci, ki v 12. mesecu 2012 niso zaposleni, niso pripravljeni za "
                                                    "obračun: ") + whom))
                << end.toStdString();
        }
    }
}

TEST_F(Preparation, AWorkerWhoStartsOrLeavesWithinTheMonthIsPreparedForHisDaysOfEmploymentOnly)
{
    // May 2012: 23 weekdays, the holidays of 1 and 2 May (Tuesday, Wednesday) among
    // them, 8 hours a day. The monthly worker (1,500.00 by contract, a trip and a meal
    // each working day) and the hourly one (8 hours a day) start or leave on the 1st, a
    // holiday, the 15th or the last working day; the dates are named at the end.
    PLACA may = addHeader(2012, 5);
    may.STEVILODNI = 23;
    may.DNIPRAZNIKI = 2;
    applyHoursFromDays(may, HeaderSettings::current());
    store->put(may);
    ASSERT_EQ(int(may.UREDELO), 168);
    ASSERT_EQ(int(may.UREPRAZNIKI), 16);
    const struct {
        const char *what;
        QDate first, last;
        int working, holidays;
        const char *named;   // what the end says of him; none for the whole month
    } cases[] = {
        {"starts on the 1st", QDate(2012, 5, 1), QDate(), 21, 2, nullptr},
        {"starts on a holiday", QDate(2012, 5, 2), QDate(), 21, 1,
         "prvi dan zaposlitve 02.05.2012: delovnih dni 21, praznikov 1"},
        {"starts on the 15th", QDate(2012, 5, 15), QDate(), 13, 0,
         "prvi dan zaposlitve 15.05.2012: delovnih dni 13, praznikov 0"},
        {"starts on the last working day", QDate(2012, 5, 31), QDate(), 1, 0,
         "prvi dan zaposlitve 31.05.2012: delovnih dni 1, praznikov 0"},
        {"leaves on the 1st, a holiday", QDate(2005, 3, 1), QDate(2012, 5, 1), 0, 1,
         "zadnji dan zaposlitve 01.05.2012: delovnih dni 0, praznikov 1"},
        {"leaves on the 15th", QDate(2005, 3, 1), QDate(2012, 5, 15), 9, 2,
         "zadnji dan zaposlitve 15.05.2012: delovnih dni 9, praznikov 2"},
        {"leaves on the last day", QDate(2005, 3, 1), QDate(2012, 5, 31), 21, 2, nullptr},
        {"starts and leaves within", QDate(2012, 5, 15), QDate(2012, 5, 18), 4, 0,
         "prvi dan zaposlitve 15.05.2012, zadnji dan zaposlitve 18.05.2012: delovnih dni 4, praznikov 0"},
        {"no first day entered", QDate(), QDate(), 21, 2, nullptr},
    };
    events.replaceInputs = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (qint32 id : {fixtures::kWorkerMonthly, fixtures::kWorkerHourly}) {
            DELAVCI w = worker(id);
            w.DATUMPRIHODA = c.first.isValid() ? mz::dayNumber(c.first) : 0;
            w.DATUMODHODA = c.last.isValid() ? mz::dayNumber(c.last) : 0;
            store->put(w);
        }
        events.job = std::make_shared<fixtures::RecordedJob>();
        const PreparationResult r = prepare(2012, 5);
        ASSERT_EQ(r.outcome, PreparationResult::Done);

        const OBRACUN monthly = row(fixtures::kWorkerMonthly);
        EXPECT_EQ(Decimal(monthly.K001_URE), Decimal(8 * c.working));
        EXPECT_EQ(Decimal(monthly.K006_URE), Decimal(8 * c.holidays));
        EXPECT_EQ(int(monthly.STEVILOPREVOZOVNADELO), c.working);
        EXPECT_EQ(int(monthly.STEVILOMALIC), c.working);
        // The provisional pay: the contract's hourly share of the month's 184 hours.
        EXPECT_EQ(Decimal(monthly.K001), (dec("1500") / Decimal(184) * Decimal(8 * c.working)).roundPlaces(2));
        const OBRACUN hourly = row(fixtures::kWorkerHourly);
        EXPECT_EQ(Decimal(hourly.K001_URE), Decimal(8 * c.working));
        EXPECT_EQ(Decimal(hourly.K006_URE), Decimal(8 * c.holidays));

        const QString end = events.notices().last().text;
        if (!c.named) {
            EXPECT_TRUE(r.partOfMonth.isEmpty());
            EXPECT_FALSE(end.contains(QStringLiteral("le del"))) << end.toStdString();
            continue;
        }
        EXPECT_EQ(r.partOfMonth,
                  QStringList({QStringLiteral("Novak Janez (%1)").arg(QString::fromUtf8(c.named)),
                               QString::fromUtf8("Kovač Marija (%1)").arg(QString::fromUtf8(c.named))}));
        EXPECT_TRUE(end.contains(QString::fromUtf8("Delavci, ki so zaposleni le del 5. meseca 2012, so pripravljeni "
                                                   "za delovne dni in praznike od prvega do zadnjega dne zaposlitve: "
                                                   "Novak Janez (%1), Kovač Marija (%1).")
                                     .arg(QString::fromUtf8(c.named))))
            << end.toStdString();
    }
}

TEST_F(Preparation, MissingHeaderIsAskedFor)
{
    addLastMonthsRow(fixtures::kWorkerInactive, "Krajnc Marko");
    const QList<QVariantList> before = sheet();

    // the header form cancelled: nothing changes but the working period
    PreparationResult r = prepare(2012, 4);
    EXPECT_EQ(r.outcome, PreparationResult::HeaderCancelled);
    ASSERT_EQ(events.headersAsked.size(), 1);
    EXPECT_EQ(events.headersAsked[0], qMakePair(2012, 4));
    ASSERT_EQ(events.notices().size(), 1);
    EXPECT_EQ(events.notices()[0].text, QStringLiteral("Vnos podatkov o plači je bil prekinjen!"));
    EXPECT_EQ(events.notices()[0].caption, QString());
    EXPECT_EQ(sheet(), before);
    EXPECT_EQ(sheetPeriod(*store).state, SheetState::Unknown);
    EXPECT_NE(data::workingPeriod(), (data::Period{2012, 4}));

    // the header form adds the row from the buffer it was given
    events = Recorder();
    events.onMissingHeader = [&](mz::Context &c, int year, int month) {
        PLACA &pla = c.buf<PLACA>();
        EXPECT_EQ(pla.LETO, year);
        EXPECT_EQ(pla.MESEC, month);
        primeNewHeader(c.store(), pla, HeaderSettings::current());
        c.store().add(pla);
        return true;
    };
    r = prepare(2012, 4);
    EXPECT_EQ(r.outcome, PreparationResult::Done);
    EXPECT_EQ(events.headersAsked.size(), 1);
    // April 2012: 21 weekdays, Easter Monday and 27 April among them: 19 days x 8 hours
    EXPECT_EQ(Decimal(row(fixtures::kWorkerMonthly).K001_URE), dec("152"));
}

TEST_F(Preparation, HeaderWithoutHoursChangesNothing)
{
    PLACA &pla = addHeader();
    pla.STEVILOUR = 0;
    pla.UREDELO = 0;
    store->put(pla);
    addLastMonthsRow(fixtures::kWorkerInactive, "Krajnc Marko");
    const QList<QVariantList> before = sheet();

    const PreparationResult r = prepare();
    EXPECT_EQ(r.outcome, PreparationResult::ZeroHours);
    EXPECT_EQ(sheet(), before);
    EXPECT_EQ(sheetPeriod(*store).state, SheetState::Unknown);
    ASSERT_EQ(events.notices().size(), 1);
    EXPECT_EQ(events.notices()[0].kind, mz::JobNotice::Warning);
    EXPECT_EQ(events.notices()[0].text, zeroHoursText(2012, 3));
    EXPECT_TRUE(events.steps().isEmpty());

    // in net mode nothing divides by the hours: the preparation runs
    GLO::NETOIZRACUN = 1;
    EXPECT_EQ(prepare().outcome, PreparationResult::Done);
    GLO::NETOIZRACUN = 0;
}

TEST_F(Preparation, NetModeComputesNoAmountsButCountsTheHours)
{
    addHeader();
    GLO::NETOIZRACUN = 1;
    prepare();
    GLO::NETOIZRACUN = 0;
    const OBRACUN monthly = row(fixtures::kWorkerMonthly);
    EXPECT_EQ(Decimal(monthly.K001), Decimal());
    EXPECT_EQ(Decimal(monthly.K060_OSNOVA), Decimal());
    EXPECT_EQ(Decimal(monthly.STEVILOUR), dec("168"));
    EXPECT_EQ(Decimal(row(fixtures::kWorkerFlatRate).STEVILOUR), dec("147"));
}

TEST_F(Preparation, HolidayAllowanceRun)
{
    PLACA &pla = addHeader(2012, 13, HolidayAllowanceRun);
    pla.ZNESEKREGRESA = dec("700.00");
    store->put(pla);
    addLastMonthsRow(fixtures::kWorkerLoan, "Zupan Ana");
    OBRACUN r = row(fixtures::kWorkerLoan);
    r.K001 = dec("1000");
    r.K006 = dec("50");
    r.K010 = dec("90");
    r.K195 = dec("800");
    r.K196 = dec("120");
    r.REGRESENABOD = dec("300");
    r.REGRESPROCENTDAVKA = dec("16");
    r.K002 = dec("40");
    store->put(r);

    prepare(2012, 13);
    const OBRACUN loan = row(fixtures::kWorkerLoan);
    const mz::TableDef &def = OBRACUN::table();
    for (int i = 0; i < def.fields.size(); ++i) {
        if (def.fields[i].name.endsWith(QStringLiteral("_URE"))) {
            EXPECT_EQ(loan.value(i).value<Decimal>(), Decimal()) << def.fields[i].name.toStdString();
        }
    }
    for (auto f : {&OBRACUN::K001, &OBRACUN::K006, &OBRACUN::K010, &OBRACUN::K195, &OBRACUN::K196})
        EXPECT_EQ(Decimal(loan.*f), Decimal());
    EXPECT_EQ(Decimal(loan.REGRESENABOD), Decimal());
    EXPECT_EQ(Decimal(loan.REGRESPROCENTDAVKA), Decimal());
    EXPECT_EQ(Decimal(loan.K026), dec("700.00"));
    EXPECT_EQ(Decimal(loan.K002), dec("40"));     // only the named amounts are cleared
    EXPECT_EQ(Decimal(loan.K080), dec("25"));
    EXPECT_EQ(loan.STEVILOPREVOZOVNADELO, 19);    // no commuting rules in this run
    EXPECT_EQ(Decimal(loan.OSEBNAOCEN), dec("100"));
    // a newly added row gets the allowance too
    EXPECT_EQ(Decimal(row(fixtures::kWorkerMonthly).K026), dec("700.00"));

    // without a gross allowance in the header, 026 keeps what it had
    pla.ZNESEKREGRESA = 0;
    store->put(pla);
    prepare(2012, 13);
    EXPECT_EQ(Decimal(row(fixtures::kWorkerLoan).K026), dec("700.00"));
}

TEST_F(Preparation, OtherKindsOfRunLeaveActiveRowsAsTheyWere)
{
    // A management run changes nothing of a row; a holiday allowance's second part pays
    // no hours, so it clears last month's and leaves the rest.
    for (quint8 kind : {quint8(HolidayAllowanceSecondPart), quint8(ManagementRun)}) {
        SCOPED_TRACE(int(kind));
        store->removeWhere(PLACA::table(), {});
        store->removeWhere(OBRACUN::table(), {});
        addHeader(2012, 14, kind);
        addLastMonthsRow(fixtures::kWorkerLoan, "Zupan Ana");
        addLastMonthsRow(fixtures::kWorkerInactive, "Krajnc Marko");
        OBRACUN expected = row(fixtures::kWorkerLoan);
        if (kind == HolidayAllowanceSecondPart)
            for (const PayCode &c : payCodes())
                if (c.hasHours())
                    expected.*c.hours = 0;
        const PreparationResult r = prepare(2012, 14);
        EXPECT_EQ(r.outcome, PreparationResult::Done);
        EXPECT_EQ(row(fixtures::kWorkerLoan).sqlValues(), expected.sqlValues());
        EXPECT_EQ(row(fixtures::kWorkerInactive).ID, 0);
        EXPECT_EQ(Decimal(row(fixtures::kWorkerMonthly).K001_URE), Decimal());   // added, left blank
    }
}

// The provisional amounts by the settings, on one row.
TEST(ProvisionalAmounts, SettingsChooseTheRates)
{
    data::settings::CalculationSettings s;
    s.vnosBod = 1;
    s.izracun = 1;
    s.bolniskaDo = {dec("100"), dec("90"), dec("70")};
    s.bolniskaNad = {dec("100"), dec("90"), dec("70")};
    s.nadure = {dec("50"), dec("100"), dec("150"), dec("200")};
    s.dodatek = {dec("50"), dec("100"), dec("30"), dec("10")};   // Sunday, holiday, night, afternoon
    s.koda021 = dec("45.00");

    PLACA pla;
    pla.STEVILOUR = 168;
    DELAVCI hourly;
    hourly.URNAPOSTAVKA = dec("10.00");
    hourly.DODATEKVZNESKU = 1;

    OBRACUN obr;
    obr.K004_URE = dec("10");
    obr.K007_URE = dec("10");
    obr.K008_URE = dec("10");
    obr.K009_URE = dec("10");
    obr.K040_URE = dec("2");
    obr.K043_URE = dec("2");
    obr.K061_URE = dec("8");
    obr.K063_URE = dec("8");
    obr.K066_URE = dec("4");
    obr.K067 = dec("12.00");
    obr.K067_KOEFICIENT = dec("1.1");
    obr.K069 = dec("9.00");

    // "Vnos BOD" 1: the worker's hourly rate
    OBRACUN a = obr;
    provisionalAmounts(a, hourly, pla, s, false);
    EXPECT_EQ(Decimal(a.K004), dec("10.00"));    // afternoon 10 %
    EXPECT_EQ(Decimal(a.K007), dec("30.00"));    // night 30 %
    EXPECT_EQ(Decimal(a.K008), dec("100.00"));   // holiday 100 %
    EXPECT_EQ(Decimal(a.K009), dec("50.00"));    // Sunday 50 %
    EXPECT_EQ(Decimal(a.K040), dec("10.00"));
    EXPECT_EQ(Decimal(a.K043), dec("40.00"));
    EXPECT_EQ(Decimal(a.K061_OSNOVA), dec("1680.00"));
    EXPECT_EQ(Decimal(a.K061), dec("72.00"));    // 1680 / 168 x 8 x 90 %
    EXPECT_EQ(Decimal(a.K063_OSNOVA), dec("2217.60"));   // 12 x 168 x 1.1
    EXPECT_EQ(Decimal(a.K063), dec("105.60"));
    EXPECT_EQ(Decimal(a.K066), Decimal());       // disability pay only with a contract gross
    EXPECT_EQ(Decimal(a.K021), dec("45.00"));
    EXPECT_EQ(Decimal(a.STEVILOUR), dec("20"));  // 8 + 8 + 4

    // "Izracun" 1 alone: sick pay from last month's rate, nothing else
    s.vnosBod = 0;
    OBRACUN b = obr;
    provisionalAmounts(b, hourly, pla, s, false);
    EXPECT_EQ(Decimal(b.K061), dec("64.80"));    // 9 x 8 x 90 %
    EXPECT_EQ(Decimal(b.K061_OSNOVA), dec("72.00"));
    EXPECT_EQ(Decimal(b.K004), Decimal());
    EXPECT_EQ(Decimal(b.K063), dec("105.60"));

    // a contract gross pay: every hour at its share, 066 too
    DELAVCI contract;
    contract.POGODBABTO = dec("1680.00");
    OBRACUN c = obr;
    provisionalAmounts(c, contract, pla, s, false);
    EXPECT_EQ(Decimal(c.K004), dec("10.00"));
    EXPECT_EQ(Decimal(c.K066), dec("40.00"));
    EXPECT_EQ(Decimal(c.K061_OSNOVA), dec("1680.00"));
    EXPECT_EQ(Decimal(c.K063_OSNOVA), dec("2217.60"));
    EXPECT_EQ(Decimal(c.K021), Decimal());       // no fixed supplement for this worker

    // net mode: 021 stays 0, the hours are still counted
    OBRACUN d = obr;
    provisionalAmounts(d, hourly, pla, s, true);
    EXPECT_EQ(Decimal(d.K021), Decimal());
    EXPECT_EQ(Decimal(d.K004), Decimal());
    EXPECT_EQ(Decimal(d.STEVILOUR), dec("20"));
}

// A month prepared again after the clerk entered leave, overtime and sick hours: the
// preparation asks first; "No" leaves every row, the working period and the sheet's
// record as they were; "Yes" prepares. A row of a worker who left meanwhile goes with
// its inputs only after the same question.
TEST_F(Preparation, PreparingAgainOverEnteredHoursAsksAndNoChangesNothing)
{
    addHeader();
    ASSERT_EQ(prepare().outcome, PreparationResult::Done);
    EXPECT_TRUE(events.inputsAsked.isEmpty());   // nothing entered yet

    OBRACUN monthly = row(fixtures::kWorkerMonthly);
    monthly.K040_URE = dec("4");
    store->put(monthly);
    OBRACUN loan = row(fixtures::kWorkerLoan);
    loan.K010_URE = dec("16");
    loan.K001_URE = dec("144");
    store->put(loan);
    OBRACUN hourly = row(fixtures::kWorkerHourly);
    hourly.K060_URE = dec("8");
    store->put(hourly);
    DELAVCI leaving = worker(fixtures::kWorkerHourly);
    leaving.STATUS = 0;
    store->put(leaving);
    const QList<QVariantList> before = sheet();
    GLO::LETO = 2012;
    GLO::MESEC = 2;

    events = Recorder();
    PreparationResult r = prepare();
    EXPECT_EQ(r.outcome, PreparationResult::InputsKept);
    ASSERT_EQ(events.inputsAsked.size(), 1);
    const EnteredInputs &asked = events.inputsAsked[0];
    EXPECT_EQ(asked.replaced, QStringList({"Novak Janez", "Zupan Ana"}));
    EXPECT_EQ(asked.removed, QStringList{"Kovač Marija"});
    EXPECT_EQ(sheet(), before);
    EXPECT_EQ(GLO::MESEC.get(), 2);
    EXPECT_TRUE(events.steps().isEmpty());
    ASSERT_EQ(events.notices().size(), 1);
    EXPECT_EQ(events.notices()[0].text, inputsKeptText());
    const QString question = replaceInputsQuestion(asked, 2012, 3);
    for (const char *part : {"2012-03", "Novak Janez", "Zupan Ana", "Kovač Marija"})
        EXPECT_TRUE(question.contains(QString::fromUtf8(part))) << part;

    events = Recorder();
    events.replaceInputs = true;
    r = prepare();
    EXPECT_EQ(r.outcome, PreparationResult::Done);
    EXPECT_EQ(events.inputsAsked.size(), 1);
    EXPECT_EQ(r.removed, 1);
    EXPECT_TRUE(row(fixtures::kWorkerLoan).K010_URE.isZero());
    EXPECT_EQ(Decimal(row(fixtures::kWorkerLoan).K001_URE), dec("160"));
    EXPECT_TRUE(row(fixtures::kWorkerMonthly).K040_URE.isZero());

    // prepared again without anything entered: no question
    events = Recorder();
    EXPECT_EQ(prepare().outcome, PreparationResult::Done);
    EXPECT_TRUE(events.inputsAsked.isEmpty());
}

// Which sheets hold inputs worth a question: the month itself, or another month
// prepared and never calculated. The step from a calculated month to the next, a month
// whose pay slips are made though a row was touched after, and a sheet from before its
// month was recorded, replace last month's hours as always.
// Typed amounts of the hour codes count only where the calculation takes them as they
// stand (entered-amount mode).
TEST_F(Preparation, WhenEnteredInputsAreWorthAQuestion)
{
    addHeader();
    addHeader(2012, 2); // month 4 has no run (deleted)
    ASSERT_EQ(prepare().outcome, PreparationResult::Done);
    const struct {
        const char *name;
        int month;
        SheetState state;
        bool typedAmount;   // a typed 001 amount instead of leave hours
        quint8 enteredGross;
        bool slipsMade;     // the sheet's month has its pay slips
        bool asks;
    } cases[] = {
        {"same month prepared", 3, SheetState::Prepared, false, 1, false, true},
        {"same month calculated", 3, SheetState::Calculated, false, 1, false, true},
        {"last month calculated, not paid", 2, SheetState::Calculated, false, 1, false, true},
        {"last month never calculated", 2, SheetState::Prepared, false, 1, false, true},
        {"last month paid", 2, SheetState::Calculated, false, 1, true, false},
        {"last month paid, a row touched after", 2, SheetState::Prepared, false, 1, true, false},
        {"last month's run deleted", 4, SheetState::Prepared, false, 1, false, false},
        {"no month recorded", 3, SheetState::Unknown, false, 1, false, false},
        {"typed amount, entered-amount mode", 3, SheetState::Prepared, true, 1, false, true},
        {"typed amount, amounts from points", 3, SheetState::Prepared, true, 0, false, false},
    };
    std::vector<OBRACUN> prepared;
    OBRACUN r;
    for (mz::Cursor c = store->read(OBRACUN::KEY_ID); c.next(r);)
        prepared.push_back(r);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store->removeWhere(OBRACUN::table(), {});
        for (OBRACUN p : prepared) {
            p.rowId = 0;
            store->add(p);
        }
        OBRACUN loan = row(fixtures::kWorkerLoan);
        if (c.typedAmount)
            loan.K001 = dec("1234.56");
        else
            loan.K010_URE = dec("8");
        store->put(loan);
        store->removeWhere(LISTA::table(), {});
        if (c.slipsMade) {
            LISTA slip;
            slip.LETO = 2012;
            slip.MESEC = quint8(c.month);
            slip.ID = fixtures::kWorkerLoan;
            store->add(slip);
        }
        if (c.state == SheetState::Unknown)
            store->removeWhere(OBRACUNSTANJE::table(), {});
        else
            recordSheetPeriod(*store, 2012, c.month, c.state);
        data::settings::CalculationSettings settings = data::settings::readCalculationSettings(data::settings::SettingReader::Preparation);
        settings.vnosBod = c.enteredGross;
        const EnteredInputs found = enteredInputsAtRisk(*ctx, 2012, 3, settings, false);
        EXPECT_EQ(found.any(), c.asks);
        if (c.asks) {
            EXPECT_EQ(found.replaced, QStringList{"Zupan Ana"});
            EXPECT_EQ(found.month, c.month);
        }
    }
}

} // namespace
