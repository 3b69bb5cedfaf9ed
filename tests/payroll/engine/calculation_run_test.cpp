#include "engine_fixture.h"
#include "fixtures/recorded_job.h"
#include "fixtures/store_contents.h"
#include "fixtures/stored_settings.h"

#include "data/reliefs.h"
#include "payroll/engine/calculation_run.h"
#include "payroll/lookups.h"
#include "payroll/paycodes.h"
#include "payroll/payrun.h"
#include "payroll/sheet.h"
#include "payroll/untaxedallowance.h"
#include "platform/core/daycount.h"
#include "platform/core/inifile.h"
#include "platform/core/text.h"

#include <QFile>
#include <QSqlQuery>
#include <functional>
#include <map>
#include <optional>
#include <vector>

using namespace payroll;
using namespace payroll_test;
using mz::Decimal;

namespace {

class CalculationRunTest : public EngineTest {
protected:
    void addHeader(int month, int kind = 1)
    {
        PLACA h = header;
        h.MESEC = quint8(month);
        h.TIP = quint8(kind);
        store->add(h);
    }
    void addRow(qint32 worker, const char *hours001)
    {
        OBRACUN r;
        r.ID = worker;
        r.OSEBNAOCEN = 100;
        r.NORMA = 100;
        r.K001_URE = d(hours001);
        store->add(r);
    }
    QStringList run(int year, int month)
    {
        fixtures::RecordedJob job;
        CalculationRun(*ctx, year, month).run(job);
        return texts(job);
    }
    static QStringList texts(const mz::JobControl &job)
    {
        QStringList out;
        for (const mz::JobNotice &n : job.notices())
            out << n.text;
        return out;
    }
    OBRACUN row(qint32 worker)
    {
        OBRACUN r;
        r.ID = worker;
        store->fetch(OBRACUN::KEY_ID, r);
        return r;
    }
};

TEST_F(CalculationRunTest, WithoutAHeaderOrAScaleNoRowIsTouched)
{
    addRow(fixtures::kWorkerMonthly, "160");
    int formCalls = 0;
    CalculationRun noHeader(*ctx, 2012, 6);
    fixtures::RecordedJob job;
    noHeader.headerForm = [&](int, int) { ++formCalls; return 0; };
    EXPECT_FALSE(noHeader.run(job));
    EXPECT_EQ(formCalls, 1);
    EXPECT_EQ(texts(job), QStringList({"Vnos podatkov o plači je bil prekinjen!",
                                       " Nisem našel skupnih podatkov o plači za: 2012-06"}));
    // The refusal is a stop the clerk hears; the note before it has no icon.
    ASSERT_EQ(job.notices().size(), 2);
    EXPECT_EQ(job.notices().at(0).kind, mz::JobNotice::Plain);
    EXPECT_EQ(job.notices().at(1).kind, mz::JobNotice::Error);
    EXPECT_TRUE(job.notices().at(1).beep);
    EXPECT_TRUE(job.steps.isEmpty());
    EXPECT_TRUE(row(fixtures::kWorkerMonthly).BOD.isZero());

    // 2013 has no income-tax scale; a further run (month 13) skips the check, not the
    // reliefs of its tax year.
    PLACA h = header;
    h.LETO = 2013;
    store->add(h);
    EXPECT_EQ(run(2013, 6), QStringList{missingLawText(2013, 6, true, data::allReliefFigures())});
    h.MESEC = 13;
    store->add(h);
    EXPECT_EQ(run(2013, 13), QStringList{missingLawText(2013, 13, false, data::allReliefFigures())});
    OLAJSAVELETA reliefs2013 = *data::readTaxYearReliefs(*store, 2012);
    reliefs2013.rowId = 0;
    reliefs2013.LETO = 2013;
    store->add(reliefs2013);
    EXPECT_TRUE(run(2013, 13).last().startsWith(QStringLiteral(" Obračun plač je končan! ")));
}

// A month without its scale names the year whose law taxes it (a December's is the
// next year's, as it is paid then) and where that scale comes from: the upgrade that
// writes it, or, for a year the program does not carry, the scale list and the
// header's relief field.
TEST_F(CalculationRunTest, AMissingScaleNamesTheYearThatTaxesTheRunAndWhereToEnterIt)
{
    addRow(fixtures::kWorkerMonthly, "160");
    const QString scaleList = QStringLiteral("Šifranti › Plače › Dohodnina › Davčna lestvica (Dohodnina)");
    const struct {
        int year, month;
        QStringList says, doesNotSay;
    } cases[] = {
        {2012, 12,
         {" Nisem našel lestvice dohodnine za: 2012-12.",
          "Plača za december 2012 se izplača v letu 2013, zato se obdavči po lestvici dohodnine in olajšavah leta 2013.",
          "Manjka za leto 2013: splošna olajšava, dodatna splošna olajšava, 1. razred: znesek",
          "Zakona leta 2013 program nima: zadnja nadgradnja, Nadgradnja plače 2012, zapiše lestvico in olajšave leta "
          "2012 za obračune od 12.2011 do 11.2012.",
          "Lestvico leta 2013 vnesite v " + scaleList + " za leto 2012, mesec 12.",
          "Olajšave leta 2013 vnesite v Šifranti › Plače › Dohodnina › Olajšave po letih za leto 2013."},
         {"Nadgradnja plače 2013", "Podatki o plači"}},
        {2013, 6,
         {"Zakona leta 2013 program nima", "vnesite v " + scaleList + " za leto 2013, mesec 6"},
         {"december"}},
        {2010, 12,
         {"Plača za december 2010 se izplača v letu 2011",
          "Lestvico in olajšave leta 2011 zapiše Razno › Nadgradnja podatkov › Nadgradnja plače 2011 (obračuni od "
          "12.2010 do 11.2011), ali pa lestvico vnesite v " + scaleList + " za leto 2010, mesec 12."},
         {"program nima", "Manjka"}},
        {2011, 6, {"Nadgradnja plače 2011 (obračuni od 12.2010 do 11.2011)"}, {"december", "program nima"}},
    };
    // The fixture's scale is 2012's for its twelve months: December's goes.
    store->removeWhere(DAVCNALESTVICA::table(), mz::Where().eq("MESECLETO", 12 * 10000 + 2012).ge("ID", 0));
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.month).arg(c.year).toStdString());
        PLACA h = header;
        h.LETO = c.year;
        h.MESEC = quint8(c.month);
        store->add(h);
        fixtures::RecordedJob job;
        EXPECT_FALSE(CalculationRun(*ctx, c.year, c.month).run(job));
        ASSERT_EQ(job.notices().size(), 1);
        const QString text = job.notices().first().text;
        EXPECT_EQ(job.notices().first().kind, mz::JobNotice::Error);
        for (const QString &part : c.says)
            EXPECT_TRUE(text.contains(part)) << text.toStdString() << "\n  lacks: " << part.toStdString();
        for (const QString &part : c.doesNotSay)
            EXPECT_FALSE(text.contains(part)) << text.toStdString();
    }
    EXPECT_TRUE(row(fixtures::kWorkerMonthly).BOD.isZero());
}

// The law of 2013 as a clerk enters it for December 2012 (Pravilnik o določitvi olajšav
// in lestvice za odmero dohodnine za leto 2013, Uradni list RS, št. 102/2012), monthly:
// the scale 668.44 / 1,580.02 / 5,908.93 at 16 / 27 / 41 / 50 %; general relief
// 3,302.70 / 12; additional relief 3,217.12 / 12 up to 10,866.37 / 12 and 1,115.94 / 12
// up to 12,570.89 / 12; children 2,436.92, 2,649.24, 4,418.54, 6,187.85, 7,957.14 and
// 1,769.30 more for each further one, each / 12.
class TaxYearReliefs : public CalculationRunTest {
protected:
    static constexpr qint32 kTanja = 6;   // 900.00 gross, no children

    void SetUp() override
    {
        CalculationRunTest::SetUp();
        GLO::NEDODATNASPLOSNAOLAJSAVA = 0;   // the additional relief applies
        store->removeWhere(DAVCNALESTVICA::table(), mz::Where().eq("MESECLETO", 122012).ge("ID", 0));
        const char *const scale[][3] = {{"0.00", "668.44", "16"},
                                        {"668.45", "1580.02", "27"},
                                        {"1580.03", "5908.93", "41"},
                                        {"5908.94", "9999999.99", "50"}};
        for (int i = 0; i < 4; ++i) {
            DAVCNALESTVICA b;
            b.ID = qint16(i + 1);
            b.MESECLETO = 122012;
            b.ZACETNAOSNOVA = d(scale[i][0]);
            b.KONCNAOSNOVA = d(scale[i][1]);
            b.STOPNJA = d(scale[i][2]);
            store->add(b);
        }
        law2013.clear();
        law2013.LETO = 2013;
        law2013.SPLOSNA = d("275.23");
        law2013.DODATNA1 = d("268.09");
        law2013.DODATNA1DO = d("905.53");
        law2013.DODATNA2 = d("93.00");
        law2013.DODATNA2DO = d("1047.57");
        law2013.OTROK1 = d("203.08");
        law2013.OTROK2 = d("220.77");
        law2013.OTROK3 = d("368.21");
        law2013.OTROK4 = d("515.65");
        law2013.OTROK5 = d("663.10");
        law2013.OTROKNADALJNJI = d("147.44");

        DELAVCI tanja;
        tanja.ID = kTanja;
        tanja.IME = "Kralj Tanja";
        tanja.STATUS = 1;
        tanja.PROCENTOLAJSAVE = 100;
        tanja.NACINPREVOZA = 2;
        tanja.DATUMPRIHODA = mz::dayNumber(QDate(2012, 1, 1));
        store->add(tanja);
        // No seniority or tenure: the gross is the amount entered.
        store->removeWhere(MINULODELO::table(), {});
        store->removeWhere(STALNOST::table(), {});

        PLACA h = header;
        h.MESEC = 12;
        h.SPLOSNAOLAJSAVAZNESEK = d("269.04");   // as primed, 2012's
        store->add(h);
        for (auto [id, amount] : {std::pair{kTanja, "900.00"}, std::pair{fixtures::kWorkerHourly, "1500.00"}}) {
            addRow(id, "152");
            OBRACUN r = row(id);
            r.K001 = d(amount);
            store->put(r);
        }
    }
    void enter(const OLAJSAVELETA &reliefs)
    {
        store->removeWhere(OLAJSAVELETA::table(), mz::Where().eq("LETO", 2013));
        OLAJSAVELETA r = reliefs;
        r.rowId = 0;
        store->add(r);
    }
    OLAJSAVELETA law2013;
};

// December 2012 is paid, and taxed, in 2013: with 2013's scale and reliefs entered the
// run takes every one of them, not 2012's.
TEST_F(TaxYearReliefs, ADecemberRunTakesEveryReliefOfTheNextYear)
{
    enter(law2013);
    fixtures::RecordedJob job;
    ASSERT_TRUE(CalculationRun(*ctx, 2012, 12).run(job)) << texts(job).join('\n').toStdString();
    const OBRACUN tanja = row(kTanja), hourly = row(fixtures::kWorkerHourly);
    const struct {
        const char *what;
        Decimal got;
        const char *expected;   // 2012's figure in the comment
    } cases[] = {
        {"Tanja gross", tanja.BOD, "900.00"},
        {"Tanja employee contributions", tanja.PRISPEVKIIZPLACE, "198.90"},
        {"Tanja additional relief, 2013 band 1", tanja.ZNESEKDODATNEOLAJSAVE, "268.09"},   // 2012: 90.90
        {"Tanja reliefs", tanja.ZNESEKOLAJSAVE, "543.32"},                                  // 275.23 + 268.09
        {"Tanja tax base", tanja.K195, "157.78"},
        {"Tanja tax", tanja.DOHODNINA, "25.24"},                                            // 2012's law: 53.60
        {"Tanja net", tanja.NETO, "675.86"},
        {"children's relief, 2 children of 2013", hourly.ZNESEKOLAJSAVEOTROK, "423.85"},   // 2012: 414.32
        {"hourly additional relief (gross above both bands)", hourly.ZNESEKDODATNEOLAJSAVE, "0.00"},
        {"hourly reliefs", hourly.ZNESEKOLAJSAVE, "699.08"},                                 // 275.23 + 423.85
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, d(c.expected)) << c.what;
    PLACA stored;
    stored.LETO = 2012;
    stored.MESEC = 12;
    ASSERT_TRUE(store->fetch(PLACA::KEY_LETOMESEC, stored));
    EXPECT_EQ(Decimal(stored.SPLOSNAOLAJSAVAZNESEK), d("275.23"));

    // The same months of 2012's own law (June) still take 2012's.
    PLACA june = header;
    june.MESEC = 6;
    store->add(june);
    payroll::recordSheetPeriod(*store, 2012, 6, SheetState::Prepared); // the same rows, prepared for June
    ASSERT_TRUE(CalculationRun(*ctx, 2012, 6).run());
    EXPECT_EQ(Decimal(row(kTanja).ZNESEKDODATNEOLAJSAVE), d("90.90"));
    EXPECT_EQ(Decimal(row(fixtures::kWorkerHourly).ZNESEKOLAJSAVEOTROK), d("414.32"));
}

// A run whose tax year lacks a relief is refused before any row, naming each missing
// figure and where it is entered for that year; December lists them with its scale.
TEST_F(TaxYearReliefs, AMissingReliefIsNamedAndTheRunRefused)
{
    using Field = mz::Fixed<9, 2> OLAJSAVELETA::*;
    const struct {
        const char *what;
        QList<Field> zeroed;
        bool noRow = false, noScale = false, noAdditionalYear = false;
        QStringList named;
    } cases[] = {
        {"general relief", {&OLAJSAVELETA::SPLOSNA}, false, false, false, {"splošna olajšava"}},
        {"band 1 amount", {&OLAJSAVELETA::DODATNA1}, false, false, false,
         {"dodatna splošna olajšava, 1. razred: znesek"}},
        {"band 2 top", {&OLAJSAVELETA::DODATNA2DO}, false, false, false,
         {"dodatna splošna olajšava, 2. razred: bruto plača do"}},
        {"second and fifth child", {&OLAJSAVELETA::OTROK2, &OLAJSAVELETA::OTROK5}, false, false, false,
         {"olajšava za 2. otroka", "olajšava za 5. otroka"}},
        {"further child", {&OLAJSAVELETA::OTROKNADALJNJI}, false, false, false,
         {"povečanje za vsakega nadaljnjega otroka"}},
        {"no row at all", {}, true, false, false, data::allReliefFigures()},
        {"no row and no scale", {}, true, true, false, data::allReliefFigures()},
        {"year without additional relief, child missing", {&OLAJSAVELETA::DODATNA1, &OLAJSAVELETA::OTROK1}, false,
         false, true, {"olajšava za 1. otroka"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        mz::Transaction tx(*store);   // each case from the set-up as it was
        OLAJSAVELETA entered = law2013;
        for (Field f : c.zeroed)
            entered.*f = 0;
        entered.BREZDODATNE = c.noAdditionalYear ? 1 : 0;
        if (!c.noRow)
            enter(entered);
        if (c.noScale)
            store->removeWhere(DAVCNALESTVICA::table(), mz::Where().eq("MESECLETO", 122012).ge("ID", 0));
        fixtures::RecordedJob job;
        EXPECT_FALSE(CalculationRun(*ctx, 2012, 12).run(job));
        ASSERT_EQ(job.notices().size(), 1);
        const QString text = job.notices().first().text;
        EXPECT_EQ(job.notices().first().kind, mz::JobNotice::Error);
        // Each figure missing, and only those, in the window's order.
        EXPECT_TRUE(text.contains(QStringLiteral("|Manjka za leto 2013: %1.|").arg(c.named.join(QStringLiteral(", ")))))
            << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral(" Nisem našel lestvice dohodnine za: 2012-12.")), c.noScale);
        EXPECT_TRUE(text.contains(QStringLiteral("Plača za december 2012 se izplača v letu 2013")));
        EXPECT_TRUE(text.contains(QStringLiteral("Olajšave leta 2013 vnesite v Šifranti › Plače › Dohodnina › "
                                                 "Olajšave po letih za leto 2013.")))
            << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Lestvico leta 2013 vnesite")), c.noScale);
        EXPECT_TRUE(row(kTanja).BOD.isZero());
    }
}

// A holiday allowance paid in 2013 (run 2013/13, the last pay December 2012 under the
// set-up's 2013 scale) takes 2013's general relief and 2013's children's relief for
// two children, not the header's 269.04 nor the worker's stored 358.87; both kinds of
// run the same. The worker earned 2,500.00 gross with 552.50 contributions and 280.00
// tax; the allowance is 1,200.00 with nothing free of contributions (22.10 %: 265.20).
TEST_F(TaxYearReliefs, AHolidayAllowanceTakesTheReliefsOfItsTaxYear)
{
    enter(law2013);
    store->removeWhere(OBRACUN::table(), mz::Where().eq("ID", kTanja));
    LISTA last;
    last.LETO = 2012;
    last.MESEC = 12;
    last.ID = fixtures::kWorkerHourly;
    last.BOD = d("2500.00");
    last.PRISPEVKIIZPLACE = d("552.50");
    last.DOHODNINA = d("280.00");
    store->add(last);
    const struct {
        quint8 kind;
        const char *percent, *tax;
    } cases[] = {
        // The taxable 934.80 (1,200.00 less 265.20) at the rate of one month's income:
        // Q = 2500 - 552.50 - 275.23 - 423.85 + 934.80 / 12 = 1326.32; tax on Q
        // 106.95 + 27 % of 657.88 = 284.5776: 21.46 %, 934.80 × 284.5776 / 1326.32 = 200.57.
        // (Header and worker: Q = 1397.49, 21.74 %.)
        {HolidayAllowanceRun, "21.46", "200.57"},
        // A second part without a first part is taxed as one payment, by the same rule.
        {HolidayAllowanceSecondPart, "21.46", "200.57"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.kind));
        mz::Transaction tx(*store);   // each kind from the set-up as it was
        PLACA h = header;
        h.LETO = 2013;
        h.MESEC = 13;
        h.TIP = c.kind;
        h.LETOPLACE = 2012;
        h.MESECPLACE = 12;
        h.REGRESBREZ = 0;
        h.SPLOSNAOLAJSAVAZNESEK = d("269.04");
        store->add(h);
        OBRACUN r = row(fixtures::kWorkerHourly);
        (c.kind == HolidayAllowanceSecondPart ? r.K026_VNOS : r.K026) = d("1200.00");
        store->put(r);
        CalculationRun calc(*ctx, 2013, 13);
        fixtures::RecordedJob job;
        ASSERT_TRUE(calc.run(job)) << texts(job).join('\n').toStdString();
        const OBRACUN got = row(fixtures::kWorkerHourly);
        EXPECT_TRUE(got.ZNESEKOLAJSAVE.isZero());   // the allowance itself takes no relief
        EXPECT_EQ(Decimal(got.REGRESPROCENTDAVKA), d(c.percent));
        EXPECT_EQ(Decimal(got.DOHODNINA), d(c.tax));
        EXPECT_EQ(Decimal(got.PRISPEVKIIZPLACE), d("265.20"));
        // The header now shows the year's general relief, and the end message says so.
        PLACA stored = h;
        ASSERT_TRUE(store->fetch(PLACA::KEY_LETOMESEC, stored));
        EXPECT_EQ(Decimal(stored.SPLOSNAOLAJSAVAZNESEK), d("275.23"));
        EXPECT_TRUE(texts(job).last().contains(QStringLiteral("»Znesek splošne olajšave« v podatkih o plači je bil "
                                                              "269,04: obračun je upošteval splošno olajšavo leta "
                                                              "2013, 275,23 na mesec")))
            << texts(job).last().toStdString();
    }
}

// A holiday allowance whose tax year lacks a relief is refused as a regular run is,
// naming each missing figure, with no row touched; its scale is the last pay's, not
// asked for here.
TEST_F(TaxYearReliefs, AHolidayAllowanceWhoseTaxYearLacksAReliefIsRefused)
{
    OBRACUN r = row(fixtures::kWorkerHourly);
    r.K026 = d("1200.00");
    store->put(r);
    OLAJSAVELETA withoutSecondChild = law2013;
    withoutSecondChild.OTROK2 = 0;
    const struct {
        const char *what;
        quint8 kind;
        std::optional<OLAJSAVELETA> entered;
        QStringList named;
    } cases[] = {
        {"holiday allowance, second child", HolidayAllowanceRun, withoutSecondChild, {"olajšava za 2. otroka"}},
        {"second part, second child", HolidayAllowanceSecondPart, withoutSecondChild, {"olajšava za 2. otroka"}},
        {"holiday allowance, no row", HolidayAllowanceRun, std::nullopt, data::allReliefFigures()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        mz::Transaction tx(*store);
        if (c.entered)
            enter(*c.entered);
        PLACA h = header;
        h.LETO = 2013;
        h.MESEC = 13;
        h.TIP = c.kind;
        h.LETOPLACE = 2012;
        h.MESECPLACE = 12;
        store->add(h);
        fixtures::RecordedJob job;
        EXPECT_FALSE(CalculationRun(*ctx, 2013, 13).run(job));
        ASSERT_EQ(job.notices().size(), 1);
        const QString text = job.notices().first().text;
        EXPECT_EQ(job.notices().first().kind, mz::JobNotice::Error);
        EXPECT_TRUE(text.contains(QStringLiteral("|Manjka za leto 2013: %1.|").arg(c.named.join(QStringLiteral(", ")))))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Olajšave leta 2013 vnesite v Šifranti › Plače › Dohodnina › "
                                                 "Olajšave po letih za leto 2013.")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("lestvice dohodnine za"))) << text.toStdString();
        EXPECT_TRUE(row(fixtures::kWorkerHourly).NETO.isZero());
    }
}

// A regular run takes the general relief of the year that taxes it: a header showing
// another is set to the year's, and the end message names both amounts and where the
// year's reliefs are kept.
TEST_F(CalculationRunTest, AHeaderReliefOtherThanItsYearsIsReplacedAndNamedAtTheEnd)
{
    addRow(fixtures::kWorkerMonthly, "160");
    const struct {
        int month;
        const char *relief;
        const char *note;   // nullptr: none
    } cases[] = {
        {6, "258.35", "»Znesek splošne olajšave« v podatkih o plači je bil 258,35: obračun je upošteval splošno "
                      "olajšavo leta 2012, 269,04 na mesec, in jo vpisal v podatke o plači.|Olajšave leta 2012 so v "
                      "Šifranti › Plače › Dohodnina › Olajšave po letih."},
        {7, "269.04", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.month);
        PLACA h = header;
        h.MESEC = quint8(c.month);
        h.SPLOSNAOLAJSAVAZNESEK = d(c.relief);
        store->add(h);
        payroll::recordSheetPeriod(*store, 2012, c.month, SheetState::Prepared); // the rows, prepared for it
        CalculationRun calc(*ctx, 2012, c.month);
        fixtures::RecordedJob job;
        ASSERT_TRUE(calc.run(job));
        const QString end = job.notices().last().text;
        EXPECT_EQ(calc.warnings().headerRelief.has_value(), c.note != nullptr);
        if (c.note) {
            EXPECT_TRUE(end.contains(QString::fromUtf8(c.note))) << end.toStdString();
        } else {
            EXPECT_FALSE(end.contains(QStringLiteral("Znesek splošne olajšave"))) << end.toStdString();
        }
        EXPECT_EQ(Decimal(row(fixtures::kWorkerMonthly).ZNESEKOLAJSAVE), d("269.04"));
        PLACA stored = h;
        ASSERT_TRUE(store->fetch(PLACA::KEY_LETOMESEC, stored));
        EXPECT_EQ(Decimal(stored.SPLOSNAOLAJSAVAZNESEK), d("269.04"));
    }
}

TEST_F(CalculationRunTest, AMonthWithoutHoursIsRefusedBeforeAnyRow)
{
    header.STEVILOUR = 0;
    addHeader(6);
    addRow(fixtures::kWorkerMonthly, "160");
    const QStringList texts = run(2012, 6);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().contains(QStringLiteral("Število ur v mesecu je 0")));
    EXPECT_TRUE(row(fixtures::kWorkerMonthly).BOD.isZero());
}

TEST_F(CalculationRunTest, EmploymentWarningsByMonth)
{
    // Hired on 15.3., last day 10.11.: March and November are paid, November warning of
    // the last day; a month before the first day or after the last is refused naming the
    // worker and that day. A year's further run naming no pay month is judged by its
    // whole year: refused before the hire year and after the year he left in.
    DELAVCI w;
    w.ID = fixtures::kWorkerMonthly;
    store->fetch(DELAVCI::KEY_SIFRA, w);
    w.DATUMPRIHODA = mz::dayNumber(QDate(2012, 3, 15));
    w.DATUMODHODA = mz::dayNumber(QDate(2012, 11, 10));
    store->put(w);
    addRow(fixtures::kWorkerMonthly, "0");
    const struct {
        int year, month;
        bool hiredLater, lastDay;
        const char *refusedFor;   // the day named by the refusal; none when calculated
    } cases[] = {
        {2012, 1, false, false, "prvi dan zaposlitve 15.03.2012"},
        {2012, 2, false, false, "prvi dan zaposlitve 15.03.2012"},
        {2012, 3, false, false, nullptr},
        {2011, 12, false, false, "prvi dan zaposlitve 15.03.2012"},
        {2011, 13, false, false, "prvi dan zaposlitve 15.03.2012"},
        {2012, 13, false, false, nullptr},
        {2013, 13, false, false, "zadnji dan zaposlitve 10.11.2012"},
        {2012, 10, false, false, nullptr},
        {2012, 11, false, true, nullptr},
        {2012, 12, false, false, "zadnji dan zaposlitve 10.11.2012"},
        {2013, 1, false, false, "zadnji dan zaposlitve 10.11.2012"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.month).arg(c.year).toStdString());
        PLACA h = header;
        h.LETO = c.year;
        h.MESEC = quint8(c.month);
        h.TIP = 5; // any kind without a scale check: only the employment matters here
        PLACA existing = h;
        if (!store->fetch(PLACA::KEY_LETOMESEC, existing))
            store->add(h);
        const QStringList texts = run(c.year, c.month);
        EXPECT_EQ(texts.filter(QStringLiteral("Delavec: Novak Janez: zaposlitev se začne šele 15.03.2012!")).size(), c.hiredLater ? 1 : 0);
        EXPECT_EQ(texts.filter(QStringLiteral(": zadnji dan zaposlitve 10.11.2012.")).size(), c.lastDay ? 1 : 0);
        EXPECT_TRUE(texts.filter(QStringLiteral("ni več zaposlen")).isEmpty());
        if (c.refusedFor) {
            ASSERT_EQ(texts.size(), 1);
            EXPECT_EQ(texts.first(),
                      leftOnSheetText({QStringLiteral("Novak Janez (%1)").arg(QLatin1String(c.refusedFor))},
                                      data::runDays(c.year, c.month)));
            EXPECT_TRUE(texts.first().contains(
                c.month <= 12 ? QStringLiteral("v %1. mesecu %2 niso zaposleni").arg(c.month).arg(c.year)
                              : QStringLiteral("v letu %1 niso zaposleni").arg(c.year)));
            EXPECT_TRUE(texts.first().contains(QStringLiteral("F5 Nova plača")));
        } else {
            EXPECT_TRUE(texts.filter(QStringLiteral("ni mogoče obračunati")).isEmpty());
        }
    }
}

TEST_F(CalculationRunTest, EveryWorkerNotEmployedInTheMonthIsNamedInTheSheetsOrder)
{
    // December 2012: a last day on 30.11. and one a year before, and a first day in
    // January, are named, in the sheet's order of worker codes; a last day on 1.12. and a
    // first day on 31.12. are paid for December; a row without its worker names nobody.
    const auto leaves = [&](qint32 id, const QDate &last) {
        DELAVCI w;
        w.ID = id;
        store->fetch(DELAVCI::KEY_SIFRA, w);
        w.DATUMODHODA = mz::dayNumber(last);
        store->put(w);
        return mz::rightTrimmed(w.IME);
    };
    const QString hourly = leaves(fixtures::kWorkerHourly, QDate(2012, 11, 30));
    leaves(fixtures::kWorkerFlatRate, QDate(2012, 12, 1));
    const QString inactive = leaves(fixtures::kWorkerInactive, QDate(2011, 12, 31));
    const auto starts = [&](qint32 id, const QDate &first) {
        DELAVCI w;
        w.ID = id;
        store->fetch(DELAVCI::KEY_SIFRA, w);
        w.DATUMPRIHODA = mz::dayNumber(first);
        store->put(w);
        return mz::rightTrimmed(w.IME);
    };
    const QString monthly = starts(fixtures::kWorkerMonthly, QDate(2013, 1, 2));
    starts(fixtures::kWorkerLoan, QDate(2012, 12, 31));
    for (qint32 id : {fixtures::kWorkerInactive, 9999, fixtures::kWorkerFlatRate, fixtures::kWorkerHourly,
                      fixtures::kWorkerMonthly, fixtures::kWorkerLoan})
        addRow(id, "0");
    PLACA h = header;
    h.LETO = 2012;
    h.MESEC = 12;
    h.TIP = 5; // any kind without a scale check: only the employment matters here
    if (PLACA existing = h; !store->fetch(PLACA::KEY_LETOMESEC, existing))
        store->add(h);
    const QStringList texts = run(2012, 12);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.first(), leftOnSheetText({monthly + QStringLiteral(" (prvi dan zaposlitve 02.01.2013)"),
                                              hourly + QStringLiteral(" (zadnji dan zaposlitve 30.11.2012)"),
                                              inactive + QStringLiteral(" (zadnji dan zaposlitve 31.12.2011)")},
                                             data::runDays(2012, 12)));
}

// A holiday allowance the run has no rate for (no slip of the last pay with a gross, no
// rate in the row, no flat rate) stops the run before any row is calculated, naming each
// such worker, why and what the clerk does; every other way to a rate lets it go on.
TEST_F(CalculationRunTest, AnAllowanceWithoutARateStopsTheRunNamingTheWorker)
{
    // The hourly worker has May's slip: his allowance is taxed at its rate in every case.
    LISTA may;
    may.LETO = 2012;
    may.MESEC = 5;
    may.ID = fixtures::kWorkerHourly;
    may.BOD = d("1400.00");
    may.PRISPEVKIIZPLACE = d("309.40");
    may.DOHODNINA = d("100.00");
    store->add(may);
    const Decimal untouched = d("1.23");   // in every row before the run
    const struct {
        const char *what;
        quint8 kind;
        // The allowance entered for the kind of run (a second part's "Drugi del regresa"),
        // and what a second part's 026 holds from an earlier calculation (the whole).
        const char *entered, *whole, *percent;
        bool flat = false;
        QDate firstDay = {};
        bool noPayMonth = false;
        const char *named = nullptr;   // the workers the run names; none when it goes on
    } cases[] = {
        {"no slip of May, no rate", HolidayAllowanceRun, "1200", "0", "0", false, {}, false, "Novak Janez"},
        // refused as not employed by the end of May, before any rate is asked of him
        {"employed only after May", HolidayAllowanceRun, "1200", "0", "0", false, QDate(2012, 6, 15), false,
         "Novak Janez (prvi dan zaposlitve 15.06.2012)"},
        {"no pay month in the header",
         HolidayAllowanceRun,
         "1200",
         "0",
         "0",
         false,
         {},
         true,
         "Novak Janez, Kovač Marija"},
        {"a rate typed into the row", HolidayAllowanceRun, "1200", "0", "20.00"},
        {"no allowance for him", HolidayAllowanceRun, "0", "0", "0"},
        {"a flat-rate worker", HolidayAllowanceRun, "1200", "0", "0", true},
        {"a second part", HolidayAllowanceSecondPart, "600", "0", "0", false, {}, false, "Novak Janez"},
        {"a second part calculated before",
         HolidayAllowanceSecondPart,
         "600",
         "1800",
         "0",
         false,
         {},
         false,
         "Novak Janez"},
        // the whole of an earlier calculation is no second part: nothing to tax
        {"a second part with none entered", HolidayAllowanceSecondPart, "0", "1800", "0"},
        {"a second part with a rate typed in", HolidayAllowanceSecondPart, "600", "0", "20.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        mz::Transaction tx(*store);   // each case from the set-up as it was
        PLACA h = header;
        h.MESEC = 13;
        h.TIP = c.kind;
        h.LETOPLACE = c.noPayMonth ? 0 : 2012;
        h.MESECPLACE = c.noPayMonth ? 0 : 5;
        h.REGRESBREZ = 0;
        store->add(h);
        DELAVCI w;
        w.ID = fixtures::kWorkerMonthly;
        ASSERT_TRUE(store->fetch(DELAVCI::KEY_SIFRA, w));
        if (c.firstDay.isValid())
            w.DATUMPRIHODA = mz::dayNumber(c.firstDay);
        w.DOHODNINAPAVSAL = c.flat ? 1 : 0;
        store->put(w);
        for (const qint32 id : {fixtures::kWorkerMonthly, fixtures::kWorkerHourly}) {
            addRow(id, "0");
            OBRACUN r = row(id);
            const Decimal entered = d(id == fixtures::kWorkerMonthly ? c.entered : "1200");
            if (c.kind == HolidayAllowanceSecondPart) {
                r.K026_VNOS = entered;
                r.K026 = d(id == fixtures::kWorkerMonthly ? c.whole : "0");
            } else {
                r.K026 = entered;
            }
            r.REGRESPROCENTDAVKA = d(id == fixtures::kWorkerMonthly ? c.percent : "0");
            r.NETO = untouched;
            store->put(r);
        }
        payroll::recordSheetPeriod(*store, 2012, 13, SheetState::Prepared);
        fixtures::RecordedJob job;
        const bool done = CalculationRun(*ctx, 2012, 13).run(job);
        const QStringList said = texts(job);
        if (c.named) {
            EXPECT_FALSE(done);
            const QStringList named = QString::fromUtf8(c.named).split(QStringLiteral(", "));
            EXPECT_EQ(said, QStringList{c.firstDay.isValid() ? leftOnSheetText(named, data::runDays(2012, 13, 2012, 5))
                                                             : untaxableAllowancesText(named, h)});
            EXPECT_EQ(job.notices().value(0).kind, mz::JobNotice::Error);
            EXPECT_EQ(Decimal(row(fixtures::kWorkerMonthly).NETO), untouched);
            EXPECT_EQ(Decimal(row(fixtures::kWorkerHourly).NETO), untouched);
            EXPECT_EQ(sheetPeriod(*store).state, SheetState::Prepared);
            EXPECT_TRUE(said.value(0).contains(c.firstDay.isValid() ? QStringLiteral("od 01.01.2012 do 31.05.2012")
                                               : c.noPayMonth ? QStringLiteral("\"Leto plače\" in \"Mesec plače\"")
                                                              : QStringLiteral("plačilne liste plače 05/2012")));
        } else {
            EXPECT_TRUE(done) << said.join('\n').toStdString();
            EXPECT_NE(Decimal(row(fixtures::kWorkerHourly).NETO), untouched);
            EXPECT_NE(Decimal(row(fixtures::kWorkerMonthly).NETO), untouched);
            EXPECT_TRUE(said.filter(QStringLiteral("Regresa ni mogoče obdavčiti")).isEmpty());
        }
    }
}

TEST_F(CalculationRunTest, LeaveCountersAreKeptForEveryKindOfRun)
{
    // 8 hours a day, 16 hours of leave this month and 24 on the year's earlier slips: 5 days.
    for (int m : {2, 4}) {
        POSTAVKELISTA p;
        p.LETO = 2012;
        p.MESEC = quint8(m);
        p.ID = fixtures::kWorkerMonthly;
        p.KODA = "010";
        p.KOLICINA = 12;
        store->add(p);
    }
    OBRACUN r;
    r.ID = fixtures::kWorkerMonthly;
    r.K010_URE = 16;
    store->add(r);
    addHeader(6, 5); // a kind of run that writes no row
    run(2012, 6);
    DELAVCI w;
    w.ID = fixtures::kWorkerMonthly;
    store->fetch(DELAVCI::KEY_SIFRA, w);
    EXPECT_EQ(w.DOPUSTPORABLJEN, 5);
    EXPECT_EQ(w.DOPUSTNAVOLJO, 15); // 20 granted
    EXPECT_TRUE(row(fixtures::kWorkerMonthly).BOD.isZero()); // not written
}

TEST_F(CalculationRunTest, AMonthOfTheFixtureCompanyIsRepeatableAndKeepsTheNetIdentity)
{
    addHeader(6);
    for (qint32 w : {fixtures::kWorkerMonthly, fixtures::kWorkerHourly, fixtures::kWorkerFlatRate, fixtures::kWorkerLoan}) {
        DELAVCI worker;
        worker.ID = w;
        store->fetch(DELAVCI::KEY_SIFRA, worker);
        worker.TOCKE = d("7.50"); // the hourly base of the points rule
        store->put(worker);
        addRow(w, "168");
    }
    mz::IniFile(GLO::IMEINI.get()).write("Splosno", "Vnos BOD", "0");
    EXPECT_FALSE(payroll::sheetCalculatedFor(*store, 2012, 6));
    run(2012, 6);
    EXPECT_TRUE(payroll::sheetCalculatedFor(*store, 2012, 6));
    EXPECT_FALSE(payroll::sheetCalculatedFor(*store, 2012, 5));
    std::vector<QVariantList> first;
    OBRACUN r;
    for (mz::Cursor c = store->read(OBRACUN::KEY_ID); c.next(r);) {
        EXPECT_FALSE(r.BOD.isZero()) << r.ID;
        EXPECT_EQ(Decimal(r.BOD) - r.DOHODNINA - r.PRISPEVKIIZPLACE, Decimal(r.NETO)) << r.ID;
        EXPECT_EQ(Decimal(r.NETO) + r.OSTALIDODATKI - r.ODBITKI, Decimal(r.NAKAZILO)) << r.ID;
        first.push_back(r.sqlValues());
    }
    // The monthly worker, by hand: 168 h x 7.50 = 1260.00; seniority 10 prior + 7 years ->
    // the row for 20 (6 %) = 75.60; tenure 7 years -> the row for 10, 2 per hour = 336.00.
    const OBRACUN m = row(fixtures::kWorkerMonthly);
    const struct { const char *name; Decimal got; const char *expected; } golden[] = {
        {"K001", m.K001, "1260.00"},
        {"K033", m.K033, "75.60"},
        {"K035", m.K035, "336.00"},
        {"BOD", m.BOD, "1671.60"},
        {"PRISPEVKIIZPLACE", m.PRISPEVKIIZPLACE, "369.42"},   // 106.31 + 259.10 + 2.34 + 1.67
        {"PRISPEVKINAPLACO", m.PRISPEVKINAPLACO, "269.13"},   // 109.66 + 147.94 + 1.00 + 1.67 + 8.86
        {"ZNESEKOLAJSAVE", m.ZNESEKOLAJSAVE, "269.04"},   // 2012: 3,228.45 / 12
        {"K195", m.K195, "1033.14"},
        {"DOHODNINA", m.DOHODNINA, "207.08"},                 // 2012 table: 104.54 + 379.76 x 27 %
        {"NETO", m.NETO, "1095.10"},
        {"K190", m.K190, "16.72"},                            // union 1 % of the gross
        {"K191", m.K191, "10.95"},                            // municipality 1 % of the net
        {"K192", m.K192, "5.48"},                             // local community 0.5 %
        {"ODBITKI", m.ODBITKI, "33.15"},
        {"NAKAZILO", m.NAKAZILO, "1061.95"},
        {"BOD_OBRACUN", m.BOD_OBRACUN, "1771.90"},
        {"STEVILOUR", m.STEVILOUR, "168.00"},
    };
    for (const auto &g : golden)
        EXPECT_EQ(g.got, d(g.expected)) << g.name;
    EXPECT_EQ(m.DELOVNADOBALET, 17);
    EXPECT_EQ(m.DELOVNADOBAMESECEV, 4); // 6328 days: 17 x 365 + 4 x 30 + 3

    // The worker with a loan has its instalment withheld.
    EXPECT_EQ(Decimal(row(fixtures::kWorkerLoan).KREDIT), d("100.00"));
    // The flat-rate worker pays 25 % of the base.
    const OBRACUN flat = row(fixtures::kWorkerFlatRate);
    EXPECT_EQ(Decimal(flat.DOHODNINA), (Decimal(flat.K195) * d("0.25")).roundPlaces(2));

    run(2012, 6);
    size_t i = 0;
    for (mz::Cursor c = store->read(OBRACUN::KEY_ID); c.next(r); ++i)
        EXPECT_EQ(r.sqlValues(), first.at(i)) << r.ID;
}

// The run reads the seniority and tenure tables once and finds each worker's percents in
// them: the same rows as the look-ups, with two rows of the same years (the first one's
// percent for seniority, the walk over both for tenure), a percent of three places kept
// at two, and years above every row.
TEST_F(CalculationRunTest, SeniorityAndTenurePercentsAreTheTablesRowsForEveryCountOfYears)
{
    store->exec(QStringLiteral("DELETE FROM MINULODELO"));
    store->exec(QStringLiteral("DELETE FROM STALNOST"));
    for (const auto &[years, percent] : {std::pair{2, "1.005"}, {2, "9.000"}, {5, "2.345"}, {10, "4.444"}}) {
        MINULODELO m;
        m.LETA = quint8(years);
        m.PROCENT = d(percent);
        store->add(m);
    }
    for (const auto &[years, percent] : {std::pair{3, "1.115"}, {3, "7.000"}, {6, "2.500"}, {9, "3.335"}}) {
        STALNOST s;
        s.LETO = quint8(years);
        s.PROCENT = d(percent);
        store->add(s);
    }
    addHeader(6);
    addRow(fixtures::kWorkerMonthly, "168");
    const struct {
        int tenure, priorYears;
        const char *seniority, *tenurePercent;
    } cases[] = {
        {0, 0, "1.01", "1.12"},    // below every row: the first
        {2, 0, "1.01", "1.12"},    // the first of two rows of the same years
        {3, 0, "2.35", "2.50"},    // tenure of a row's years: both its rows, then the next row's
        {4, 1, "2.35", "2.50"},
        {6, 0, "4.44", "3.34"},
        {8, 2, "4.44", "3.34"},    // seniority of the last row's years
        {9, 3, "0.00", "3.34"},    // tenure of the last row's years: its own percent
        {12, 0, "0.00", "0.00"},   // above every row
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 years here, %2 before").arg(c.tenure).arg(c.priorYears).toStdString());
        DELAVCI w;
        w.ID = fixtures::kWorkerMonthly;
        store->fetch(DELAVCI::KEY_SIFRA, w);
        const QDate hired(2012 - c.tenure, 6, 1);
        w.DATUMPRIHODA = mz::dayNumber(hired);
        w.DATUMODHODA = 0;
        w.DELOVNADOBALET = quint8(c.priorYears);
        w.DELOVNADOBAMESECEV = 0;
        w.DELOVNADOBADNI = 0;
        store->put(w);
        run(2012, 6);
        const OBRACUN r = row(fixtures::kWorkerMonthly);
        EXPECT_EQ(Decimal(r.MINULODELOPROCENT), d(c.seniority));
        EXPECT_EQ(Decimal(r.STALNOSTPROCENT), d(c.tenurePercent));
        EXPECT_EQ(Decimal(r.MINULODELOPROCENT), Decimal(S_MINULODELO_PROCENT(*ctx, 2012, 6, c.priorYears, 0, 0, hired)));
        EXPECT_EQ(Decimal(r.STALNOSTPROCENT), Decimal(S_STALNOST_PROCENT(*ctx, 2012, 6, hired)));
    }
}

// A value in the settings file that its field cannot hold ("Bolniska do (1)=100 %",
// "VrednostTocke=abc") is never worked with as 0: the run stops before it reads a row,
// naming the setting as the settings window labels it, what is stored and where to mend
// it, and leaves the store and the file as they were. What the field holds is taken.
TEST_F(CalculationRunTest, ASettingItsFieldCannotHoldStopsTheRunBeforeAnythingChanges)
{
    addHeader(6);
    for (qint32 w : {fixtures::kWorkerMonthly, fixtures::kWorkerHourly, fixtures::kWorkerFlatRate})
        addRow(w, "168");
    const QString ini = GLO::IMEINI.get();
    for (const fixtures::StoredSetting &c : fixtures::kStoredSettings) {
        SCOPED_TRACE(std::string(c.key) + "=" + (c.stored ? c.stored : "(absent)") + ": " + c.what);
        ASSERT_TRUE(fixtures::writeStoredSettings(ini, c));
        const QStringList before = fixtures::storeContents(*store);
        fixtures::RecordedJob job;
        const bool ran = CalculationRun(*ctx, 2012, 6).run(job);
        if (c.taken) {
            EXPECT_TRUE(ran) << texts(job).join("\n").toStdString();
            continue;
        }
        EXPECT_FALSE(ran);
        EXPECT_EQ(fixtures::storeContents(*store), before);
        EXPECT_EQ(fixtures::readAll(ini), fixtures::storedSettingsFile(c));
        ASSERT_EQ(job.notices().size(), 1);
        const mz::JobNotice &n = job.notices()[0];
        EXPECT_EQ(n.kind, mz::JobNotice::Error);
        EXPECT_EQ(n.caption, QStringLiteral(" Izračun ni možen!"));
        for (const QString &part : fixtures::refusalParts(c))
            EXPECT_TRUE(n.text.contains(part)) << n.text.toStdString();
        EXPECT_TRUE(job.steps.isEmpty());
    }
}

// The job is told every row of the sheet; a cancel asked at the second row stops the
// run there and the caller's transaction gives the sheet and the workers back whole.
TEST_F(CalculationRunTest, ACancelledRunLeavesTheSheetAsItWas)
{
    addHeader(6);
    for (qint32 w : {fixtures::kWorkerMonthly, fixtures::kWorkerHourly, fixtures::kWorkerFlatRate})
        addRow(w, "168");
    mz::IniFile(GLO::IMEINI.get()).write("Splosno", "Vnos BOD", "0");

    fixtures::RecordedJob cancelling(2);
    EXPECT_THROW(CalculationRun(*ctx, 2012, 6).run(cancelling), mz::JobCancelled);
    EXPECT_EQ(cancelling.counts(), (QList<qint64>{1, 2}));
    for (qint32 w : {fixtures::kWorkerMonthly, fixtures::kWorkerHourly, fixtures::kWorkerFlatRate})
        EXPECT_TRUE(row(w).BOD.isZero()) << w;
    EXPECT_FALSE(payroll::sheetCalculatedFor(*store, 2012, 6));

    fixtures::RecordedJob watched;
    ASSERT_TRUE(CalculationRun(*ctx, 2012, 6).run(watched));
    EXPECT_EQ(watched.steps, (QList<std::pair<qint64, qint64>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(watched.texts.last(), QStringLiteral("3 / 3"));
    EXPECT_FALSE(row(fixtures::kWorkerMonthly).BOD.isZero());
    EXPECT_TRUE(payroll::sheetCalculatedFor(*store, 2012, 6));
}

// The run's end message names the workers whose hours gave no gross. With the default
// settings (entered amounts, points) a worker paid by points only has none; a worker
// on unpaid absence all month has a gross of 0 rightly and is not named.
TEST_F(CalculationRunTest, WorkersWithHoursAndNoGrossAreNamedInTheEndMessage)
{
    header.SPLOSNAOLAJSAVAZNESEK = d("269.04");   // the law's: the end message holds only what is looked for
    addHeader(6);
    for (qint32 id : {fixtures::kWorkerHourly, fixtures::kWorkerLoan}) {
        DELAVCI w;
        w.ID = id;
        store->fetch(DELAVCI::KEY_SIFRA, w);
        w.TOCKE = d("7.50");
        w.POGODBABTO = 0;
        w.URNAPOSTAVKA = 0;
        store->put(w);
    }
    // The sheet as the preparation leaves it: the contract gross priced, points not.
    auto prepareRows = [&] {
        store->removeWhere(OBRACUN::table(), {});
        addRow(fixtures::kWorkerMonthly, "168");
        OBRACUN monthly = row(fixtures::kWorkerMonthly);
        monthly.K001 = d("1500.00");
        store->put(monthly);
        addRow(fixtures::kWorkerHourly, "168");
        addRow(fixtures::kWorkerLoan, "160");
        OBRACUN absent;
        absent.ID = fixtures::kWorkerFlatRate;
        absent.OSEBNAOCEN = 100;
        absent.NORMA = 100;
        absent.K020_URE = d("168");
        store->add(absent);
    };
    const struct { const char *enteredGross; QStringList named; const char *hint; } cases[] = {
        {nullptr, {"Kovač Marija", "Zupan Ana"}, "Vnos plače v BOD"},   // the defaults
        {"1", {"Kovač Marija", "Zupan Ana"}, "Vnos plače v BOD"},
        // Points priced: the points workers have a gross, and the worker without points
        // still gets tenure per hour and the top-up to the minimum wage.
        {"0", {}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.enteredGross ? c.enteredGross : "default");
        QFile::remove(GLO::IMEINI.get());
        if (c.enteredGross)
            mz::IniFile(GLO::IMEINI.get()).write("Splosno", "Vnos BOD", c.enteredGross);
        prepareRows();
        CalculationRun r(*ctx, 2012, 6);
        fixtures::RecordedJob job;
        ASSERT_TRUE(r.run(job));
        EXPECT_EQ(r.warnings().zeroGross, c.named);
        // Hours without their amounts lack a rate, not a top-up to the minimum wage.
        EXPECT_TRUE(r.warnings().belowMinimumWage.isEmpty()) << r.warnings().belowMinimumWage.join(u',').toStdString();
        EXPECT_FALSE(r.warnings().noContributions);
        const mz::JobNotice &end = job.notices().last();
        // The worker absent all month is paid nothing: named so, never among those whose
        // hours gave no gross.
        const QString paidNothing =
            QStringLiteral("||OPOZORILO! Nakazilo je 0 ali manj, zato ti delavci plače ne bodo prejeli (znesek pod 0 "
                           "delavec dolguje podjetju): Horvat Peter (0,00)");
        if (c.named.isEmpty()) {
            EXPECT_EQ(end.text, QStringLiteral(" Obračun plač je končan! ") + paidNothing + u'.');
            EXPECT_EQ(end.kind, mz::JobNotice::Warning);
            continue;
        }
        EXPECT_TRUE(end.text.startsWith(QStringLiteral(" Obračun plač je končan! ")));
        EXPECT_EQ(end.kind, mz::JobNotice::Warning);
        for (const QString &name : c.named)
            EXPECT_TRUE(end.text.contains(name)) << end.text.toStdString();
        const QString noGross =
            end.text.section(QStringLiteral("čeprav so vpisane ure: "), 1, 1).section(QLatin1Char('.'), 0, 0);
        EXPECT_FALSE(noGross.contains(QStringLiteral("Horvat Peter"))) << end.text.toStdString();
        EXPECT_TRUE(end.text.contains(QString::fromUtf8(c.hint))) << end.text.toStdString();
        EXPECT_TRUE(row(fixtures::kWorkerFlatRate).BOD.isZero());
    }
}

// A worker whose slip will pay him nothing is named at the end with his payout: a whole
// month of unpaid absence pays 0, and with a company car the contributions and the tax on
// the car's benefit leave him owing. A worker who gets no slip (marked inactive) is not
// named.
TEST_F(CalculationRunTest, AWorkerPaidNothingOrOwingIsNamedWithThePayoutAtTheEnd)
{
    header.SPLOSNAOLAJSAVAZNESEK = d("269.04");   // the law's: the end message holds only what is looked for
    addHeader(6);
    mz::IniFile(GLO::IMEINI.get()).write("Splosno", "Vnos BOD", "1");
    addRow(fixtures::kWorkerMonthly, "168");
    OBRACUN monthly = row(fixtures::kWorkerMonthly);
    monthly.K001 = d("1500.00");
    store->put(monthly);
    // The loan's worker is marked inactive: no slip is made for him.
    DELAVCI loan;
    loan.ID = fixtures::kWorkerLoan;
    ASSERT_TRUE(store->fetch(DELAVCI::KEY_SIFRA, loan));
    loan.STATUS = 0;
    store->put(loan);
    for (qint32 id : {fixtures::kWorkerHourly, fixtures::kWorkerFlatRate, fixtures::kWorkerLoan}) {
        OBRACUN absent;
        absent.ID = id;
        absent.OSEBNAOCEN = 100;
        absent.NORMA = 100;
        absent.K020_URE = d("168");
        if (id == fixtures::kWorkerHourly)
            absent.K000A = d("150.00");   // the company car
        store->add(absent);
    }
    CalculationRun r(*ctx, 2012, 6);
    fixtures::RecordedJob job;
    ASSERT_TRUE(r.run(job)) << texts(job).join(u'\n').toStdString();
    const mz::Decimal owed = row(fixtures::kWorkerHourly).NAKAZILO;
    ASSERT_LT(owed, mz::Decimal());
    const QStringList named = {QStringLiteral("Kovač Marija (%1)").arg(owed.toDisplay()),
                               QStringLiteral("Horvat Peter (0,00)")};
    EXPECT_EQ(r.warnings().noPayout, named);
    const mz::JobNotice &end = job.notices().last();
    EXPECT_EQ(end.kind, mz::JobNotice::Warning);
    EXPECT_TRUE(end.text.contains(QStringLiteral("OPOZORILO! Nakazilo je 0 ali manj, zato ti delavci plače ne bodo "
                                                 "prejeli (znesek pod 0 delavec dolguje podjetju): ") +
                                  named.join(QStringLiteral(", ")) + u'.'))
        << end.text.toStdString();
}

// A second part's row that pays nothing is named at the end with why: none entered for
// the hourly worker; for the monthly worker, whose first part of 600.00 was taxed
// nothing, the whole allowance's tax less that nothing takes more than the 10.00
// entered. The flat-rate worker's 300.00 pays and is not named.
TEST_F(CalculationRunTest, ASecondPartsRowPayingNothingIsNamedWithWhy)
{
    auto slip = [&](qint32 worker, int month, const char *gross, const char *contributions, const char *tax) {
        LISTA l;
        l.LETO = 2012;
        l.MESEC = quint8(month);
        l.ID = worker;
        l.BOD = d(gross);
        l.PRISPEVKIIZPLACE = d(contributions);
        l.DOHODNINA = d(tax);
        store->add(l);
    };
    for (qint32 w : {fixtures::kWorkerMonthly, fixtures::kWorkerHourly})
        slip(w, 5, "1400.00", "309.40", "100.00");   // the last pay
    slip(fixtures::kWorkerMonthly, 13, "600.00", "0", "0");
    slip(fixtures::kWorkerHourly, 13, "600.00", "0", "96.00");
    PLACA h = header;
    h.MESEC = 14;
    h.TIP = HolidayAllowanceSecondPart;
    h.LETOPLACE = 2012;
    h.MESECPLACE = 5;
    h.LETOREGRES = 2012;
    h.MESECREGRESA = 13;
    h.REGRESBREZ = d("1000.00");
    store->add(h);
    const std::pair<qint32, const char *> entered[] = {
        {fixtures::kWorkerMonthly, "10.00"}, {fixtures::kWorkerHourly, "0"}, {fixtures::kWorkerFlatRate, "300.00"}};
    for (const auto &[w, amount] : entered) {
        addRow(w, "0");
        OBRACUN r = row(w);
        r.K026_VNOS = d(amount);
        store->put(r);
    }
    CalculationRun run(*ctx, 2012, 14);
    fixtures::RecordedJob job;
    ASSERT_TRUE(run.run(job)) << texts(job).join(u'\n').toStdString();
    const Decimal owed = row(fixtures::kWorkerMonthly).NAKAZILO, unpaid = row(fixtures::kWorkerHourly).NAKAZILO;
    ASSERT_LT(owed, Decimal());
    ASSERT_GT(Decimal(row(fixtures::kWorkerFlatRate).NAKAZILO), Decimal());
    const QString hourly = unpaid.isZero() ? QStringLiteral("Kovač Marija")
                                           : QStringLiteral("Kovač Marija (%1)").arg(unpaid.toDisplay());
    EXPECT_EQ(run.warnings().allowanceNotEntered, QStringList{hourly});
    EXPECT_EQ(run.warnings().allowanceNothingLeft, QStringList{QStringLiteral("Novak Janez (%1)").arg(owed.toDisplay())});
    const mz::JobNotice &end = job.notices().last();
    EXPECT_EQ(end.kind, mz::JobNotice::Warning);
    EXPECT_TRUE(end.text.contains(QStringLiteral("OPOZORILO! Drugemu delu regresa ni vpisan znesek, zato ti delavci "
                                                 "ne prejmejo ničesar: %1.").arg(hourly)))
        << end.text.toStdString();
    EXPECT_TRUE(end.text.contains(QStringLiteral("OPOZORILO! Od drugega dela regresa po prispevkih in dohodnini ne "
                                                 "ostane nič")))
        << end.text.toStdString();
    EXPECT_TRUE(end.text.contains(QStringLiteral("polje »Drugi del regresa«"))) << end.text.toStdString();
    EXPECT_FALSE(end.text.contains(QStringLiteral("Horvat Peter"))) << end.text.toStdString();
}

// A month calculated without a contribution that charges the pay says so at its end;
// the company's own list says nothing.
TEST_F(CalculationRunTest, AMonthWithoutContributionsSaysSoAtItsEnd)
{
    header.SPLOSNAOLAJSAVAZNESEK = d("269.04");   // the law's: the end message holds only what is looked for
    addHeader(6);
    addRow(fixtures::kWorkerMonthly, "168");
    OBRACUN monthly = row(fixtures::kWorkerMonthly);
    monthly.K001 = d("1500.00");
    store->put(monthly);
    mz::IniFile(GLO::IMEINI.get()).write("Splosno", "Vnos BOD", "1");

    const QString warning = QStringLiteral("V šifrantu prispevkov ni nobenega prispevka");
    QStringList texts = run(2012, 6);
    EXPECT_EQ(texts.last(), QStringLiteral(" Obračun plač je končan! "));
    EXPECT_FALSE(row(fixtures::kWorkerMonthly).PRISPEVKIIZPLACE.isZero());

    // Only a contribution without a rate, or on a side the calculation does not charge.
    store->removeWhere(PRISPEVKI::table(), {});
    PRISPEVKI none;
    none.SIFRA = 301;
    none.TIP = "2";
    store->add(none);
    PRISPEVKI other;
    other.SIFRA = 999;
    other.TIP = "3";
    other.PROCENT = d("5.000");
    store->add(other);
    texts = run(2012, 6);
    EXPECT_TRUE(texts.last().startsWith(QStringLiteral(" Obračun plač je končan! ")));
    EXPECT_TRUE(texts.last().contains(warning)) << texts.last().toStdString();
    EXPECT_TRUE(row(fixtures::kWorkerMonthly).PRISPEVKIIZPLACE.isZero());

    store->removeWhere(PRISPEVKI::table(), {});
    texts = run(2012, 6);
    EXPECT_TRUE(texts.last().contains(warning));
}

// A regular month whose header has no minimum wage (a new folder's first header has
// none) tops nobody up to it, and its end says so and where it is entered; the holiday
// allowance, which takes no minimum, says nothing of it.
TEST_F(CalculationRunTest, AHeaderWithoutMinimumWageIsNamedAtTheEnd)
{
    header.SPLOSNAOLAJSAVAZNESEK = d("269.04");   // the law's: the end message holds only what is looked for
    header.MINIMALNAPLACA = 0;
    addHeader(6);
    addHeader(13, HolidayAllowanceRun);
    addRow(fixtures::kWorkerMonthly, "168");
    OBRACUN monthly = row(fixtures::kWorkerMonthly);
    monthly.K001 = d("1500.00");
    store->put(monthly);
    mz::IniFile(GLO::IMEINI.get()).write("Splosno", "Vnos BOD", "1");
    const QString warning = QString::fromUtf8(
        "||OPOZORILO! »Minimalna plača« v podatkih o plači je 0,00, zato obračun nikomur ni dal doplačila do "
        "minimalne plače.|Znesek vpišite v Plače › Podatki o plači (Spremeni), polje »Minimalna plača«, in "
        "ponovite obračun.");
    QStringList texts = run(2012, 6);
    EXPECT_EQ(texts.last(), QStringLiteral(" Obračun plač je končan! ") + warning);

    PLACA june;
    june.LETO = 2012;
    june.MESEC = 6;
    ASSERT_TRUE(store->fetch(PLACA::KEY_LETOMESEC, june));
    june.MINIMALNAPLACA = d("763.06");
    store->put(june);
    texts = run(2012, 6);
    EXPECT_EQ(texts.last(), QStringLiteral(" Obračun plač je končan! "));

    // An allowance's run pays no top-up: its header's 0 is named nowhere.
    texts = run(2012, 13);
    EXPECT_FALSE(texts.last().contains(QString::fromUtf8("»Minimalna plača«"))) << texts.last().toStdString();
}

// Pay below the minimum wage for the hours paid is topped up (046) where the amounts
// follow from the hours, and the top-up enters the gross and the contributions; where
// the amounts are entered the run's end names the worker, what he lacks and where the
// top-up is entered, unless one is. The month: 168 hours, minimum wage 763.06, 5 %
// seniority, night supplement 30 %, waiting hours paid at 80 %. What counts towards the
// minimum: the hours' pay with its supplements, assessment and seniority, the amounts
// entered in 021, 044 and 045; not overtime or sick pay, whose hours are not counted
// either.
TEST_F(CalculationRunTest, PayBelowTheMinimumWageIsToppedUpOrNamed)
{
    header.SPLOSNAOLAJSAVAZNESEK = d("269.04"); // the law's: the end message holds only what is looked for
    GLO::CAKANJEPROCENT = mz::Fixed<7, 2>(80);
    store->removeWhere(MINULODELO::table(), {});
    store->removeWhere(STALNOST::table(), {});
    MINULODELO seniority;
    seniority.LETA = 40;
    seniority.PROCENT = d("5.000");
    store->add(seniority);
    STALNOST tenure;
    tenure.LETO = 40;
    store->add(tenure);                          // no tenure supplement
    const qint32 id = fixtures::kWorkerFlatRate; // no union, commuting or meals
    struct Case {
        const char *what;
        const char *vnosBod, *minimum, *points;
        std::vector<std::pair<HoursField, const char *>> hours;
        std::vector<std::pair<AmountField, const char *>> entered;
        const char *topUp, *gross;
        const char *named; // what the end says of him; null: nothing of the minimum wage
        const char *assessment = "100";
    };
    const Case cases[] = {
        // 664.00 + 33.20 holidays + 24.90 night + 36.11 seniority = 758.21
        {"a full month below by a few euros",
         "0",
         "763.06",
         "4.15",
         {{&OBRACUN::K001_URE, "160"}, {&OBRACUN::K006_URE, "8"}, {&OBRACUN::K007_URE, "20"}},
         {},
         "4.85",
         "763.06",
         nullptr},
        // 672.00 + 33.60 seniority + 57.46 entered supplement
        {"a full month at the minimum",
         "0",
         "763.06",
         "4.00",
         {{&OBRACUN::K001_URE, "168"}},
         {{&OBRACUN::K021, "57.46"}},
         "0.00",
         "763.06",
         nullptr},
        {"a full month above it", "0", "763.06", "5.00", {{&OBRACUN::K001_URE, "168"}}, {}, "0.00", "882.00", nullptr},
        // The personal assessment and an entered supplement (044) count: 672.00 + 33.60
        // assessment + 35.28 seniority on both + 10.00 = 750.88.
        {"a personal assessment and a supplement",
         "0",
         "763.06",
         "4.00",
         {{&OBRACUN::K001_URE, "168"}},
         {{&OBRACUN::K044, "10.00"}},
         "12.18",
         "763.06",
         nullptr,
         "105"},
        // 128 of the 168 hours paid: 581.38 due; 480.00 + 32.00 + 25.60 seniority on
        // them. Sick pay (160.00 at last month's 4.00 an hour, 8.00 seniority on it) and
        // overtime (10 hours at 150 %: 60.00) neither count nor lessen what is due.
        {"part of the month sick, with overtime",
         "0",
         "763.06",
         "4.00",
         {{&OBRACUN::K001_URE, "120"},
          {&OBRACUN::K006_URE, "8"},
          {&OBRACUN::K060_URE, "40"},
          {&OBRACUN::K040_URE, "10"}},
         {{&OBRACUN::K069, "4.00"}},
         "43.78",
         "809.38",
         nullptr},
        // Waiting hours are due 80 % of the minimum, as they are paid: 726.72 for
        // 128 + 40 x 0.8 hours, against 480.00 + 32.00 + 128.00 waiting + 32.00 seniority.
        {"a week of waiting",
         "0",
         "763.06",
         "4.00",
         {{&OBRACUN::K001_URE, "120"}, {&OBRACUN::K006_URE, "8"}, {&OBRACUN::K002_URE, "40"}},
         {},
         "54.72",
         "726.72",
         nullptr},
        {"no minimum wage in the header",
         "0",
         "0",
         "4.00",
         {{&OBRACUN::K001_URE, "168"}},
         {},
         "0.00",
         "705.60",
         nullptr},
        // Entered: 700.00 + 20.00 holidays + 36.00 seniority = 756.00, 7.06 short.
        {"entered pay below it",
         "1",
         "763.06",
         "0",
         {{&OBRACUN::K001_URE, "160"}, {&OBRACUN::K006_URE, "8"}},
         {{&OBRACUN::K001, "700.00"}, {&OBRACUN::K006, "20.00"}},
         "0.00",
         "756.00",
         "Horvat Peter (manjka 7,06)"},
        {"entered pay below it, the top-up entered",
         "1",
         "763.06",
         "0",
         {{&OBRACUN::K001_URE, "160"}, {&OBRACUN::K006_URE, "8"}},
         {{&OBRACUN::K001, "700.00"}, {&OBRACUN::K006, "20.00"}, {&OBRACUN::K046, "7.06"}},
         "7.06",
         "763.06",
         nullptr},
        // Half the month's hours: half the minimum, 381.53, against 380.00 + 19.00.
        {"entered pay of half the hours",
         "1",
         "763.06",
         "0",
         {{&OBRACUN::K001_URE, "84"}},
         {{&OBRACUN::K001, "380.00"}},
         "0.00",
         "399.00",
         nullptr},
        // The default: the amounts entered, and a top-up of 2.00 still lacking after
        // 6.00 of entered supplement (045).
        {"the default settings",
         nullptr,
         "763.06",
         "0",
         {{&OBRACUN::K001_URE, "168"}},
         {{&OBRACUN::K001, "719.10"}, {&OBRACUN::K045, "6.00"}},
         "0.00",
         "761.06",
         "Horvat Peter (manjka 2,00)"},
    };
    // Each contribution is rounded on its own.
    auto contributions = [](const Decimal &gross, std::initializer_list<const char *> rates) {
        Decimal sum;
        for (const char *rate : rates)
            sum += Decimal(RowAmount(gross * d(rate) / 100));
        return sum;
    };
    const QString where = QString::fromUtf8(
        ".|Razliko vpišite v Plače › Obračun, delavec (Spremeni), zavihek »Ostalo (F7)«, polje »046 Razlika do "
        "minimalne plače«, in ponovite obračun. Minimalna plača pripada sorazmerno uram dela, praznikov, dopusta, "
        "pavze in čakanja; nadure, bolniška in neplačani izostanek se ne štejejo.");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        store->removeWhere(PLACA::table(), {});
        header.MINIMALNAPLACA = d(c.minimum);
        addHeader(6);
        QFile::remove(GLO::IMEINI.get());
        if (c.vnosBod)
            mz::IniFile(GLO::IMEINI.get()).write("Splosno", "Vnos BOD", c.vnosBod);
        DELAVCI worker;
        worker.ID = id;
        ASSERT_TRUE(store->fetch(DELAVCI::KEY_SIFRA, worker));
        worker.TOCKE = d(c.points);
        store->put(worker);
        store->removeWhere(OBRACUN::table(), {});
        OBRACUN r;
        r.ID = id;
        r.OSEBNAOCEN = d(c.assessment);
        r.NORMA = 100;
        for (const auto &[field, hours] : c.hours)
            r.*field = d(hours);
        for (const auto &[field, amount] : c.entered)
            r.*field = d(amount);
        store->add(r);

        const QStringList texts = run(2012, 6);
        const OBRACUN done = row(id);
        EXPECT_EQ(Decimal(done.K046), d(c.topUp));
        EXPECT_EQ(Decimal(done.BOD), d(c.gross));
        EXPECT_EQ(Decimal(done.PRISPEVKIIZPLACE), contributions(d(c.gross), {"6.36", "15.5", "0.14", "0.1"}));
        EXPECT_EQ(Decimal(done.PRISPEVKINAPLACO), contributions(d(c.gross), {"6.56", "8.85", "0.06", "0.1", "0.53"}));
        QString end = QStringLiteral(" Obračun plač je končan! ");
        if (c.named)
            end += QString::fromUtf8("||OPOZORILO! Plača je nižja od minimalne plače za vpisane ure, razlika do "
                                     "minimalne plače pa ni vpisana: ") +
                   QString::fromUtf8(c.named) + where;
        if (d(c.minimum).isZero())
            end += QString::fromUtf8("||OPOZORILO! »Minimalna plača« v podatkih o plači je 0,00, zato obračun "
                                     "nikomur ni dal doplačila do minimalne plače.|Znesek vpišite v Plače › Podatki "
                                     "o plači (Spremeni), polje »Minimalna plača«, in ponovite obračun.");
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_EQ(texts.last(), end);
    }
}

// What is missing from the data is named at the end of the run, with the workers it
// touched and where it is mended; the fixture company, with every table filled, hears
// nothing. Each case takes one piece away (or sets one worker so).
TEST_F(CalculationRunTest, MissingDataIsNamedWithItsWorkersAndWhereItIsMended)
{
    header.SPLOSNAOLAJSAVAZNESEK = d("269.04");   // the law's: the end message holds only what is looked for
    addHeader(6);
    mz::IniFile(GLO::IMEINI.get()).write("Splosno", "Vnos BOD", "1");
    auto worker = [&](qint32 id, const std::function<void(DELAVCI &)> &change) {
        DELAVCI w;
        w.ID = id;
        store->fetch(DELAVCI::KEY_SIFRA, w);
        change(w);
        store->put(w);
    };
    using Lists = std::map<std::string, QStringList>;
    auto lists = [](const RunWarnings &w) {
        return Lists{{"children", w.childrenWithoutRelief}, {"percent", w.reliefPercent},
                     {"meals", w.mealsWithoutRate},         {"commuting", w.commutingAtZero},
                     {"km", w.kilometresWithoutRate},       {"seniority", w.seniorityWithoutTable},
                     {"tenure", w.tenureWithoutTable},      {"fixed 021", w.fixedSupplementUnset}};
    };
    const QString monthly = QStringLiteral("Novak Janez"), hourly = QStringLiteral("Kovač Marija");
    const struct {
        const char *what;
        std::function<void()> change;
        const char *list;
        QStringList named;
        const char *mended;   // where the message sends the clerk
        const char *alsoList = nullptr;
        QStringList alsoNamed = {};
    } cases[] = {
        {"all in place", [] {}, nullptr, {}, nullptr},
        // the children's relief is the tax year's, whatever the worker's stored amount
        {"children without a stored relief", [&] { worker(fixtures::kWorkerHourly, [](DELAVCI &w) { w.ZNESEKOLAJSAVEOTROK = 0; }); },
         nullptr, {}, nullptr},
        {"children of a non-resident", [&] {
             worker(fixtures::kWorkerHourly, [](DELAVCI &w) { w.ZNESEKOLAJSAVEOTROK = 0; w.BREZSPLOSNEOLAJSAVE = 1; });
         }, nullptr, {}, nullptr},
        {"relief percent 0", [&] { worker(fixtures::kWorkerMonthly, [](DELAVCI &w) { w.PROCENTOLAJSAVE = 0; }); },
         "percent", {monthly + " (0,00 %)"}, "»Nerezident (brez olajšav)«"},
        {"no meal amount", [&] { store->removeWhere(MALICA::table(), {}); }, "meals", {monthly, hourly},
         "Šifranti › Plače › Malica"},
        {"no meal amount, meals entered", [&] { store->removeWhere(MALICA::table(), {}); GLO::VNOSMALICA = 1; },
         nullptr, {}, nullptr},
        {"no ticket price", [&] { store->removeWhere(RELACIJESTROSKI::table(), {}); }, "commuting", {monthly},
         "Šifranti › Plače › Relacije"},
        // a worker with no route has chosen no commuting (a new worker's kind stays "each
        // working day"): his trips paying nothing is not warned of every month
        {"no route chosen", [&] { worker(fixtures::kWorkerMonthly, [](DELAVCI &w) { w.SIFRARELACIJE = 0; }); },
         nullptr, {}, nullptr},
        // the route paid per km then pays 0 as well
        {"no rate per km", [&] { store->removeWhere(KILOMETRINE::table(), {}); }, "km", {monthly},
         "Šifranti › Plače › Kilometrina", "commuting", {hourly}},
        {"no seniority table", [&] { store->removeWhere(MINULODELO::table(), {}); }, "seniority", {monthly, hourly},
         "Šifranti › Plače › Minulo delo"},
        {"no tenure table", [&] { store->removeWhere(STALNOST::table(), {}); }, "tenure", {monthly, hourly},
         "Šifranti › Plače › Stalnost"},
        // a worker marked for the fixed supplement gets the settings' amount of 021, 0 when none is set
        {"a fixed supplement, its amount not set",
         [&] { worker(fixtures::kWorkerHourly, [](DELAVCI &w) { w.DODATEKVZNESKU = 1; }); }, "fixed 021", {hourly},
         "Šifranti › Plače › Nastavitve programa, zavihek »5 Nadure in dodatki«, polje »Dodatek za 021«"},
        {"a fixed supplement with its amount", [&] {
             worker(fixtures::kWorkerHourly, [](DELAVCI &w) { w.DODATEKVZNESKU = 1; });
             mz::IniFile(GLO::IMEINI.get()).write("Spolosno", "Koda 021", "45.50");
         }, nullptr, {}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        mz::Transaction tx(*store);   // each case from the fixture as it was
        GLO::VNOSMALICA = 0;
        mz::IniFile(GLO::IMEINI.get()).write("Spolosno", "Koda 021", "0");
        c.change();
        store->removeWhere(OBRACUN::table(), {});
        for (qint32 id : {fixtures::kWorkerMonthly, fixtures::kWorkerHourly}) {
            addRow(id, "168");
            OBRACUN r = row(id);
            r.STEVILOMALIC = 21;
            r.STEVILOPREVOZOVNADELO = 21;
            r.K001 = d(id == fixtures::kWorkerMonthly ? "1500.00" : "1428.00");
            if (id == fixtures::kWorkerMonthly)
                r.STEVILOKILOMETROV = 100;
            store->put(r);
        }
        CalculationRun r(*ctx, 2012, 6);
        fixtures::RecordedJob job;
        ASSERT_TRUE(r.run(job));
        Lists expected = lists(RunWarnings());
        if (c.list)
            expected[c.list] = c.named;
        if (c.alsoList)
            expected[c.alsoList] = c.alsoNamed;
        EXPECT_EQ(lists(r.warnings()), expected);
        const mz::JobNotice &end = job.notices().last();
        if (!c.list) {
            EXPECT_EQ(end.text, QStringLiteral(" Obračun plač je končan! "));
            EXPECT_EQ(end.kind, mz::JobNotice::Information);
        } else {
            EXPECT_EQ(end.kind, mz::JobNotice::Warning);
            EXPECT_TRUE(end.text.contains(QStringLiteral("OPOZORILO! ")));
            for (const QString &name : c.named)
                EXPECT_TRUE(end.text.contains(name)) << end.text.toStdString();
            EXPECT_TRUE(end.text.contains(QString::fromUtf8(c.mended))) << end.text.toStdString();
        }
    }
    GLO::VNOSMALICA = 0;
}

} // namespace

// Net mode over the kinds of worker of the fixture company (plain, with seniority and
// tenure, with children, at a flat rate). With the amounts entered every row's net is the
// entered net to the cent, or the worker is named in the end message with the net
// reached; with the amounts computed from the hours the gross does not follow the net,
// so the run is refused, naming both settings, before anything is written.
TEST_F(CalculationRunTest, NetModeReachesTheEnteredNetOrIsRefused)
{
    addHeader(6);
    const qint32 workers[] = {fixtures::kWorkerMonthly, fixtures::kWorkerLoan, fixtures::kWorkerHourly,
                              fixtures::kWorkerFlatRate};
    RunSettings settings = RunSettings::current();
    settings.netMode = true;
    settings.noAdditionalRelief = false;
    settings.relief1 = {d("0"), d("885.17"), d("262.07")};
    settings.relief2 = {d("885.17"), d("1024.02"), d("90.90")};
    int named = 0;
    // 700.00: seniority 3 % and tenure 2 % round up together past it for kWorkerLoan.
    for (const char *net : {"777.77", "1500.00", "650.00", "700.00"}) {
        SCOPED_TRACE(net);
        store->removeWhere(OBRACUN::table(), {});
        for (qint32 id : workers) {
            addRow(id, "168");
            OBRACUN r = row(id);
            r.VNOSNETO = d(net);
            store->put(r);
        }

        settings.calc.vnosBod = 0;
        const QByteArray before = fixtures::contentDigest(*store);
        {
            CalculationRun refused(*ctx, 2012, 6);
            fixtures::RecordedJob job;
            ASSERT_TRUE(refused.prepare(job));
            mz::Transaction tx(*store);
            EXPECT_FALSE(refused.calculate(settings, job));
            tx.commit();
            ASSERT_EQ(job.notices().size(), 1);
            EXPECT_EQ(job.notices().first().kind, mz::JobNotice::Error);
            EXPECT_TRUE(job.notices().first().text.contains(QStringLiteral("\"Neto vnos plače\"")));
            EXPECT_TRUE(job.notices().first().text.contains(QStringLiteral("\"Vnos plače v BOD\"")));
        }
        EXPECT_EQ(fixtures::contentDigest(*store), before);

        settings.calc.vnosBod = 1;
        CalculationRun run(*ctx, 2012, 6);
        fixtures::RecordedJob job;
        ASSERT_TRUE(run.prepare(job));
        ASSERT_TRUE(run.calculate(settings, job));
        const QString end = job.notices().last().text;
        for (qint32 id : workers) {
            const OBRACUN r = row(id);
            DELAVCI w;
            w.ID = id;
            ASSERT_TRUE(store->fetch(DELAVCI::KEY_SIFRA, w));
            EXPECT_EQ(Decimal(r.BOD) - r.PRISPEVKIIZPLACE - r.DOHODNINA, Decimal(r.NETO)) << id;
            const QString entry = QStringLiteral("%1 (%2 namesto %3)")
                                      .arg(mz::rightTrimmed(w.IME), Decimal(r.NETO).toDisplay(), d(net).toDisplay());
            if (Decimal(r.NETO) == d(net)) {
                EXPECT_FALSE(run.warnings().netNotReached.contains(entry)) << id;
                continue;
            }
            ++named;
            EXPECT_GT(Decimal(r.NETO), d(net)) << id;
            EXPECT_LE(Decimal(r.NETO) - d(net), d("0.05")) << id;
            EXPECT_TRUE(run.warnings().netNotReached.contains(entry)) << entry.toStdString();
            EXPECT_TRUE(end.contains(entry)) << end.toStdString();
            EXPECT_EQ(job.notices().last().kind, mz::JobNotice::Warning);
        }
    }
    EXPECT_GE(named, 1);

    // The whole run with the settings file's own settings is refused the same way.
    GLO::NETOIZRACUN = 1;
    mz::IniFile(GLO::IMEINI.get()).write("Splosno", "Vnos BOD", "0");
    const QByteArray before = fixtures::contentDigest(*store);
    const QStringList refused = run(2012, 6);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.first().contains(QStringLiteral("\"Neto vnos plače\"")));
    EXPECT_EQ(fixtures::contentDigest(*store), before);
    GLO::NETOIZRACUN = 0;
}
