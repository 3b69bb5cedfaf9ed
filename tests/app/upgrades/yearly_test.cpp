/*
 * Runs the yearly upgrades of 2006 to 2012 on temporary data areas and checks the rows, settings
 * and globals they leave. An upgrade is let in by the company's data version, writes tax brackets
 * for twelve periods, the tax year's reliefs and the workers' children's relief, and ends by
 * storing a higher version. That version makes the order of the runs matter and blocks a repeat.
 * Some years also replace the payroll tax or write the additional relief to the settings file. A
 * refusal, a cancelled job or a failed write must leave the data as it was.
 */
#include "app/upgrades/yearly.h"
#include "data/globals/glo.h"
#include "data/reliefs.h"
#include "fixtures/recorded_job.h"
#include "platform/core/inifile.h"
#include "upgrade_store.h"

#include <QDir>
#include <tuple>
#include <gtest/gtest.h>

using namespace app::upgrades;
using namespace data::settings;
using upgrades_test::dec;
using upgrades_test::UpgradeStore;

namespace {

// Each test gets its own store and folder from the base class. Tests that loop over cases make a
// further UpgradeStore per case, so that neither rows nor the data version carry over.
class Yearly : public ::testing::Test, public UpgradeStore {
protected:
    // Runs one member for company 1. An empty first period leaves the choice to the member.
    // Refusals and write errors come out as exceptions, which the tests catch by type.
    UpgradeOutcome run(int year, Period first = {})
    {
        return runYearlyUpgrade(*store, yearlyUpgrade(year), 1, first, ini());
    }
    QString ini() const { return dir.filePath("Mezdovar.INI"); }
    // Bracket rows of one period as "ID from to rate".
    QStringList brackets(qint32 code)
    {
        QStringList rows;
        DAVCNALESTVICA row;
        mz::Cursor c = store->read(DAVCNALESTVICA::KEY_ISKANJE, mz::Where().eq("MESECLETO", code));
        while (c.next(row))
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(row.ID)
                        .arg(row.ZACETNAOSNOVA.toString(2), row.KONCNAOSNOVA.toString(2), row.STOPNJA.toString(2));
        return rows;
    }
    QList<qint32> periodCodes()
    {
        QList<qint32> codes;
        QSqlQuery q = store->exec("SELECT DISTINCT MESECLETO FROM DAVCNALESTVICA ORDER BY rowid");
        while (q.next())
            codes << q.value(0).toInt();
        return codes;
    }
    // The children are stored in one byte, so 255 is the highest number a row can hold. The relief
    // is the amount present before an upgrade.
    void addWorker(qint32 id, int children, const char *relief)
    {
        DELAVCI w;
        w.clear();
        w.ID = id;
        w.STEVILOOTROK = quint8(children);
        w.ZNESEKOLAJSAVEOTROK = dec(relief);
        store->add(w);
    }
    // Reads the worker from the store again, so it shows what was saved and not a record still in
    // memory.
    mz::Decimal relief(qint32 id)
    {
        DELAVCI w;
        w.clear();
        w.ID = id;
        store->fetch(DELAVCI::KEY_SIFRA, w);
        return w.ZNESEKOLAJSAVEOTROK;
    }
};

// The expected codes are in the order of writing. A code is month times 10000 plus year, so 122006
// is December 2006 and 12007 is January 2007. Except for 2007, a member by default starts in
// December of the year before and ends in November.
TEST_F(Yearly, EachMemberWritesTheBracketsOfItsTwelvePeriods)
{
    struct Case {
        int year;
        Period first;             // {} for the member's own
        QList<qint32> codes;
        QStringList brackets;     // of every period
    };
    // Shared by two cases: 2007 run with its own first period, and 2007 given another one that it
    // must ignore.
    const QList<qint32> y2007 = {12007, 22007, 32007, 42007, 52007, 62007, 72007, 82007, 92007, 102007, 112007, 122007};
    const Case cases[] = {
        {2006, {}, {122006, 12007, 22007, 32007, 42007, 52007, 62007, 72007, 82007, 92007, 102007, 112007},
         {"1 0.00 135795.83 16.00", "2 135795.84 271592.00 27.00", "3 271592.01 9999999.99 41.00"}},
        {2007, {}, y2007,   // bracket 3 begins where bracket 2 ends
         {"1 0.00 566.67 16.00", "2 566.68 1133.33 27.00", "3 1133.33 9999999.99 41.00"}},
        {2008, {}, {122007, 12008, 22008, 32008, 42008, 52008, 62008, 72008, 82008, 92008, 102008, 112008},
         {"1 0.00 598.97 16.00", "2 598.98 1197.93 27.00", "3 1197.94 9999999.99 41.00"}},
        {2010, {}, {122009, 12010, 22010, 32010, 42010, 52010, 62010, 72010, 82010, 92010, 102010, 112010},
         {"1 0.00 627.42 16.00", "2 627.43 1254.83 27.00", "3 1254.84 9999999.99 41.00"}},
        {2011, {}, {122010, 12011, 22011, 32011, 42011, 52011, 62011, 72011, 82011, 92011, 102011, 112011},
         {"1 0.00 636.20 16.00", "2 636.21 1272.40 27.00", "3 1272.41 9999999.99 41.00"}},
        {2012, {}, {122011, 12012, 22012, 32012, 42012, 52012, 62012, 72012, 82012, 92012, 102012, 112012},
         {"1 0.00 653.38 16.00", "2 653.39 1306.75 27.00", "3 1306.76 9999999.99 41.00"}},
        // an editable first period moved by the user
        {2012, {1, 2012}, {12012, 22012, 32012, 42012, 52012, 62012, 72012, 82012, 92012, 102012, 112012, 122012},
         {"1 0.00 653.38 16.00", "2 653.39 1306.75 27.00", "3 1306.76 9999999.99 41.00"}},
        // a fixed one is not
        {2007, {12, 2010}, y2007, {"1 0.00 566.67 16.00", "2 566.68 1133.33 27.00", "3 1133.33 9999999.99 41.00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        UpgradeStore s;
        // The gate is a version at which the member may run, so the case is not refused for its
        // place in the sequence.
        s.addCompany(yearlyUpgrade(c.year).gate);
        const UpgradeOutcome o = runYearlyUpgrade(*s.store, yearlyUpgrade(c.year), 1, c.first, s.dir.filePath("M.INI"));
        QList<qint32> codes;
        // Ordering by row id shows the periods as they were inserted. Ordering by the code would
        // put 12007 before 122006 and hide a wrong sequence.
        QSqlQuery q = s.store->exec("SELECT DISTINCT MESECLETO FROM DAVCNALESTVICA ORDER BY rowid");
        while (q.next())
            codes << q.value(0).toInt();
        EXPECT_EQ(codes, c.codes);
        for (qint32 code : c.codes) {
            QStringList rows;
            DAVCNALESTVICA row;
            mz::Cursor cur = s.store->read(DAVCNALESTVICA::KEY_ISKANJE, mz::Where().eq("MESECLETO", code));
            while (cur.next(row))
                rows << QStringLiteral("%1 %2 %3 %4")
                            .arg(row.ID)
                            .arg(row.ZACETNAOSNOVA.toString(2), row.KONCNAOSNOVA.toString(2),
                                 row.STOPNJA.toString(2));
            EXPECT_EQ(rows, c.brackets) << code;
        }
        // Division and remainder take the code apart: 112007 gives month 11 and year 2007, so the
        // next period is December 2007. For 122007 the step also crosses into January 2008.
        const Period last = Period{c.codes.last() / 10000, c.codes.last() % 10000};
        EXPECT_EQ(o.nextPeriod, last.next());
        EXPECT_EQ(o.toVersion, yearlyUpgrade(c.year).newVersion);
        // The outcome reports the new version and the company row must hold the same one, because
        // the row is what the next run looks at.
        EXPECT_EQ(s.version(), yearlyUpgrade(c.year).newVersion);
    }
}

// Neighbouring upgrades share periods, so the result depends on their order. The members run one
// after another on a single store, and the periods they share are then looked at.
TEST_F(Yearly, TheMembersRunInTheOrderOfTheirYearsAndLaterPeriodsOverwriteEarlierOnes)
{
    addCompany(3);
    // brackets typed by hand into a period the upgrade rewrites, and one it does not touch
    for (qint32 code : {22007, 112006}) {
        // Bracket 4 lies outside the three that an upgrade writes. It disappears from 22007 only
        // if the period is emptied first; overwriting brackets 1 to 3 would leave it behind.
        DAVCNALESTVICA row;
        row.clear();
        row.ID = 4;
        row.MESECLETO = code;
        row.KONCNAOSNOVA = dec("1.00");
        store->add(row);
    }
    run(2006);
    EXPECT_EQ(version(), 4);
    run(2007);
    EXPECT_EQ(version(), 5);
    // Version 5, left by 2007, is what makes 2008 available. After 2008 has run, the members
    // before it are no longer offered.
    EXPECT_TRUE(isOffered(yearlyUpgrade(2008), version()));
    run(2008);
    EXPECT_EQ(version(), 6);
    for (int year : {2006, 2007})
        EXPECT_FALSE(isOffered(yearlyUpgrade(year), version())) << year;
    EXPECT_TRUE(isOffered(yearlyUpgrade(2010), version()));

    // December 2006 belongs to the 2006 member alone, so its amount in tolars stays.
    EXPECT_EQ(brackets(122006).first(), "1 0.00 135795.83 16.00");
    EXPECT_EQ(brackets(22007), QStringList({"1 0.00 566.67 16.00", "2 566.68 1133.33 27.00",
                                            "3 1133.33 9999999.99 41.00"}));   // bracket 4 gone
    // Both 2006 and 2007 write November 2007, and the later run stands. One month on, 2007 and
    // 2008 meet in the same way and 598.97 stands.
    EXPECT_EQ(brackets(112007).first(), "1 0.00 566.67 16.00");
    EXPECT_EQ(brackets(122007).first(), "1 0.00 598.97 16.00");
    EXPECT_EQ(brackets(112008).first(), "1 0.00 598.97 16.00");
    // No member covers November 2006, so the row typed by hand keeps its number and its bounds.
    EXPECT_EQ(brackets(112006), QStringList({"4 0.00 1.00 0.00"}));
    // The dump shows stored cents: 68853 is 688.53 and 110 is a rate of 1.10. These are the rates
    // of 2008, which replaced the 2.30, 4.70 and 8.90 that 2007 had written.
    EXPECT_EQ(dump("DAVEKNAPLACE"), QStringList({"1|0|68853|0|0|0", "2|68853|166917|110|0|0",
                                                 "3|166917|312969|230|0|0", "4|312969|99999999|440|0|0"}));

    // 2010 raises the version past the gates of 2006 to 2008 and then 2011 and 2012 follow
    run(2010);
    // From 6 the version goes straight to 8. The new version is the member's own number, not the
    // old one plus one.
    EXPECT_EQ(version(), 8);
    run(2011);
    EXPECT_EQ(version(), 9);
    run(2012);
    EXPECT_EQ(version(), 10);
}

// The refusal has to come before the first write, since the data may have been changed by hand
// after the upgrade.
TEST_F(Yearly, ASecondRunIsRefusedAndChangesNothing)
{
    addCompany(8);
    addWorker(1, 2, "0");
    run(2011);
    EXPECT_EQ(version(), 9);
    const QStringList brackets = dump("DAVCNALESTVICA"), workers = dump("DELAVCI");
    DELAVCI w;
    w.clear();
    w.ID = 1;
    store->fetch(DELAVCI::KEY_SIFRA, w);
    // A repeated run would put the amount for two children back here. The 5.00 still present at
    // the end shows that no worker was written.
    w.ZNESEKOLAJSAVEOTROK = dec("5.00");   // changed by hand since
    store->put(w);

    // Caught by hand instead of with EXPECT_THROW so that the text can be compared. It names the
    // year and the version found, 9.
    try {
        run(2011);
        FAIL() << "a second run of 2011 was not refused";
    } catch (const UpgradeRefused &e) {
        EXPECT_EQ(QString::fromStdString(e.what()),
                  "Nadgradnja 2011 ni mogoča: podatki so že nadgrajeni (verzija podatkov 9).|"
                  "Nadgradnja se izvede samo enkrat.");
    }
    // An older member is refused as well: at version 9 the 2008 upgrade would put outdated amounts
    // over newer ones.
    EXPECT_THROW(run(2008), UpgradeRefused);
    EXPECT_EQ(version(), 9);
    EXPECT_EQ(dump("DAVCNALESTVICA"), brackets);
    EXPECT_EQ(relief(1), dec("5.00"));
}

// The amounts are monthly totals for all of a worker's children together, not per child. The 2006
// member stores tolars: 359.33 euros times 239.64 is 86109.84.
TEST_F(Yearly, ChildrenReliefByNumberOfChildren)
{
    struct Case {
        int year;
        int children;
        const char *expected;
    };
    const Case cases[] = {
        {2006, 0, "0"},
        {2006, 2, "86109.84"},    // 359.33 euros in tolars
        {2006, 6, "565071.12"},   // 2358.00 euros
        {2007, 1, "172.17"},
        {2008, 3, "709.78"},
        {2010, 5, "1849.94"},
        {2010, 6, "2610.77"},
        {2011, 6, "2647.33"},
        {2012, 4, "1278.31"},
        {2012, 7, "99.99"},       // seven or more: the stored amount stays
        {2008, 255, "99.99"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, %2 children").arg(c.year).arg(c.children).toStdString());
        UpgradeStore s;
        s.addCompany(yearlyUpgrade(c.year).gate);
        DELAVCI w;
        w.clear();
        w.ID = 1;
        w.STEVILOOTROK = quint8(c.children);
        // A start value that no member writes separates the two outcomes: no children gives 0,
        // while seven or more leaves 99.99.
        w.ZNESEKOLAJSAVEOTROK = dec("99.99");
        s.store->add(w);
        runYearlyUpgrade(*s.store, yearlyUpgrade(c.year), 1, {}, s.dir.filePath("M.INI"));
        // Loads the row again by its id into the same record, replacing the values set above.
        s.store->fetchRow(w, w.rowId);
        EXPECT_EQ(mz::Decimal(w.ZNESEKOLAJSAVEOTROK), dec(c.expected));
    }
}

// Each member writes the reliefs of the tax year its scale taxes (2006 and 2007 both
// 2007's), each monthly amount the twelfth of the year's published figure rounded to the
// cent, over whatever the company's row of that year held; a later year a clerk entered
// stays. The children's relief of the year gives, for every number of children, the
// amount the member writes to the workers.
TEST_F(Yearly, EachMemberWritesTheReliefsOfTheYearItsScaleTaxes)
{
    const struct {
        int member, taxYear;
        const char *source;
        const char *general;              // a year
        const char *band1, *to1, *band2, *to2;   // a year ("*": a month); nullptr: the year has none
        const char *firstChild, *further; // a month, as the member writes them to the workers
    } cases[] = {
        {2006, 2007, "ZDoh-2, Uradni list RS, št. 117/2006", "2800.00", nullptr, nullptr, nullptr, nullptr,
         "172.17", "125.01"},
        {2007, 2007, "ZDoh-2, Uradni list RS, št. 117/2006", "2800.00", nullptr, nullptr, nullptr, nullptr,
         "172.17", "125.01"},
        {2008, 2008, "pravilnik za leto 2008 (december 2007); dodatna olajšava ZDoh-2A, Uradni list RS, št. 10/2008",
         "2959.60", "2000.00", "6800.00", "1000.00", "9000.00", "181.98", "132.13"},
        {2010, 2010, "Uradni list RS, št. 104/2009", "3100.17", "2094.99", "8694.22", "1047.50", "10055.96", "190.62",
         "138.40"},
        {2011, 2011, "Uradni list RS, št. 103/2010", "3143.57", "*255.18", "*861.90", "*88.51", "*997.10", "193.29",
         "140.33"},   // the bands as the member has always written them, a month
        {2012, 2012, "Uradni list RS, št. 105/2011", "3228.45", "3144.79", "10622.06", "1090.85", "12288.26",
         "198.51", "144.12"},   // first child 2,382.13, each further 1,729.44 more
    };
    // Turns a yearly figure into the monthly one: 3144.79 / 12 is 262.0658, rounded to 262.07. A
    // leading star marks an amount that is monthly already, so *255.18 is taken as 255.18.
    const auto month = [](const char *yearly) {
        return yearly[0] == '*' ? dec(yearly + 1) : (dec(yearly) / 12).round(dec("0.01"));
    };
    // A clerk's own 2012 row before the member of 2012, and a year the program does not carry.
    OLAJSAVELETA own;
    own.clear();
    own.LETO = 2012;
    own.SPLOSNA = dec("1.00");
    store->add(own);
    // The record is used for a second row, so the id of the first is cleared before it is added
    // again.
    own.rowId = 0;
    own.LETO = 2013;
    own.SPLOSNA = dec("275.23");
    store->add(own);
    // The company starts once at the gate of 2006, and each run raises the version for the next.
    // The cases must therefore stay in the order of their years.
    addCompany(yearlyUpgrade(2006).gate);
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1: %2").arg(c.member).arg(QString::fromUtf8(c.source)).toStdString());
        const YearlyUpgrade &u = yearlyUpgrade(c.member);
        EXPECT_EQ(reliefYearOf(u), c.taxYear);
        run(c.member);
        const std::optional<OLAJSAVELETA> r = data::readTaxYearReliefs(*store, c.taxYear);
        ASSERT_TRUE(r.has_value());
        EXPECT_TRUE(data::missingReliefs(*r).isEmpty());
        EXPECT_EQ(mz::Decimal(r->SPLOSNA), month(c.general));
        // The row states outright that a year has no additional relief, which keeps it apart from
        // a year whose bands were not filled in. Here that holds for tax year 2007.
        EXPECT_EQ(r->BREZDODATNE != 0, c.band1 == nullptr);
        if (c.band1) {
            EXPECT_EQ(mz::Decimal(r->DODATNA1), month(c.band1));
            EXPECT_EQ(mz::Decimal(r->DODATNA1DO), month(c.to1));
            EXPECT_EQ(mz::Decimal(r->DODATNA2), month(c.band2));
            EXPECT_EQ(mz::Decimal(r->DODATNA2DO), month(c.to2));
        }
        EXPECT_EQ(mz::Decimal(r->OTROK1), dec(c.firstChild));
        EXPECT_EQ(mz::Decimal(r->OTROKNADALJNJI), dec(c.further));
        // The year's children's relief is what the member writes to a worker with that
        // many children (in euros; 2006 stores them in tolars).
        for (int children = 0; children <= 6; ++children) {
            // Compares two ways to the same amount: the year's row adds up the reliefs child by
            // child, while the member keeps a ready total for 0 to 6 children.
            EXPECT_EQ(data::childrenRelief(*r, children), u.childrenRelief[children]) << children << " children";
        }
        // The settings' bands the member writes are the same.
        if (u.additionalRelief) {
            // The same bands go both to the tax year's row and to the settings, so a figure
            // corrected in one place alone fails here.
            EXPECT_EQ(u.additionalRelief->amount1, mz::Decimal(r->DODATNA1));
            EXPECT_EQ(u.additionalRelief->to1, mz::Decimal(r->DODATNA1DO));
            EXPECT_EQ(u.additionalRelief->amount2, mz::Decimal(r->DODATNA2));
            EXPECT_EQ(u.additionalRelief->to2, mz::Decimal(r->DODATNA2DO));
        }
    }
    // Six members leave five years, as 2006 and 2007 share one row, and the clerk's 2013 makes
    // six. The clerk's 2012 row was replaced, not joined by a second.
    EXPECT_EQ(store->count(OLAJSAVELETA::table()), 6);   // 2007, 2008, 2010, 2011, 2012 and the clerk's 2013
    EXPECT_EQ(mz::Decimal(data::readTaxYearReliefs(*store, 2013)->SPLOSNA), dec("275.23"));
    // No member taxes 2009, and the year must be absent instead of borrowing a neighbour's
    // figures.
    EXPECT_FALSE(data::readTaxYearReliefs(*store, 2009).has_value());
}

// The children's relief by their number: the first five by their order, each further
// one the year's increase more than the one before (2013's figures).
TEST(TaxYearChildrenRelief, ByTheNumberOfChildren)
{
    OLAJSAVELETA r;
    r.clear();
    r.OTROK1 = dec("203.08");
    r.OTROK2 = dec("220.77");
    r.OTROK3 = dec("368.21");
    r.OTROK4 = dec("515.65");
    r.OTROK5 = dec("663.10");
    r.OTROKNADALJNJI = dec("147.44");
    // These are running totals. Two children give 203.08 + 220.77 = 423.85. The sixth child adds
    // 663.10 + 147.44 = 810.54 and gives 2781.35; the seventh adds 957.98 and gives 3739.33.
    const char *const expected[] = {"0", "203.08", "423.85", "792.06", "1307.71", "1970.81", "2781.35", "3739.33"};
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(data::childrenRelief(r, n), dec(expected[n])) << n;
}

// Where a member carries a payroll tax, the whole table is replaced; otherwise it is left alone.
TEST_F(Yearly, PayrollTaxIsReplacedOnlyByTheMembersOf2006To2008)
{
    struct Case {
        int year;
        QStringList rows;   // ID|from|to|rate in stored cents
    };
    // Amounts and rates are in cents, so 16499933 is 164999.33 and 230 is a rate of 2.30. The 2006
    // bounds are in tolars, those of 2007 in euros.
    const Case cases[] = {
        {2006, {"1|0|16499933|0", "2|16499933|39999990|230", "3|39999990|74999891|470", "4|74999891|9999999999|890"}},
        {2007, {"1|0|68853|0", "2|68853|166917|230", "3|166917|312969|470", "4|312969|99999999|890"}},
        {2010, {"7|0|100|500"}},   // the row that was there stays
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        UpgradeStore s;
        s.addCompany(yearlyUpgrade(c.year).gate);
        DAVEKNAPLACE old;
        old.clear();
        // Number 7 is outside the four rows a member writes, so it vanishes only if the table is
        // emptied first. For 2010 it must come back as 7|0|100|500.
        old.ID = 7;
        old.KONCNAPLACA = dec("1.00");
        old.STOPNJA = dec("5");
        s.store->add(old);
        runYearlyUpgrade(*s.store, yearlyUpgrade(c.year), 1, {}, s.dir.filePath("M.INI"));
        QStringList rows;
        // Keeps the first four of the six dumped columns; the other two play no part in this test.
        for (const QString &r : s.dump("DAVEKNAPLACE"))
            rows << r.section('|', 0, 3);
        EXPECT_EQ(rows, c.rows);
    }
}

// A running program works from the globals, so writing the file alone would leave the old relief
// in force until the next start.
TEST_F(Yearly, TheAdditionalReliefGoesToTheSettingsFileAndItsGlobalsAtOnce)
{
    addCompany(8);
    // The flag is put into the file but not into its global. The last check finds it there, which
    // shows that the settings are read again after the upgrade.
    mz::IniFile(ini()).write("Olajsava", "NeDodatnaSplosnaOlajsava", "1");
    // A wrong value beforehand makes sure that the global is really set by the run.
    GLO::ZNESEKDODATNEOLAJSAVE1 = dec("1");
    run(2011);
    const mz::IniFile file(ini());
    EXPECT_EQ(file.readString("Olajsava", "DodatnaSplosnaZnesek 1"), "255.18");
    EXPECT_EQ(file.readString("Olajsava", "DodatnaSplosnaZnesek 2"), "88.51");
    EXPECT_EQ(file.readString("Olajsava", "DodatnaSplosnaOd 1"), "0");
    EXPECT_EQ(file.readDecimal("Olajsava", "DodatnaSplosnaDo 1"), dec("861.90"));
    // The second band starts at the very amount where the first one ends, 861.90, with no cent
    // between them as the tax brackets mostly have.
    EXPECT_EQ(file.readDecimal("Olajsava", "DodatnaSplosnaOd 2"), dec("861.90"));
    EXPECT_EQ(file.readDecimal("Olajsava", "DodatnaSplosnaDo 2"), dec("997.10"));
    EXPECT_EQ(mz::Decimal(GLO::ZNESEKDODATNEOLAJSAVE1.get()), dec("255.18"));
    EXPECT_EQ(mz::Decimal(GLO::ZNESEKDODATNEOLAJSAVE2.get()), dec("88.51"));
    EXPECT_EQ(mz::Decimal(GLO::ODDODATNAOLAJSAVA1.get()), dec("0"));
    EXPECT_EQ(mz::Decimal(GLO::DODODATNAOLAJSAVA1.get()), dec("861.90"));
    EXPECT_EQ(mz::Decimal(GLO::ODDODATNAOLAJSAVA2.get()), dec("861.90"));
    EXPECT_EQ(mz::Decimal(GLO::DODODATNAOLAJSAVA2.get()), dec("997.10"));
    EXPECT_EQ(GLO::NEDODATNASPLOSNAOLAJSAVA.get(), 1);   // re-read from the file
}

// Each year's band amounts and bounds are the twelfths of the published yearly figures,
// rounded to the cent: 2010 2,094.99 up to 8,694.22 and 1,047.50 up to 10,055.96; 2012
// 3,144.79 up to 10,622.06 and 1,090.85 up to 12,288.26 (2011 as the upgrade had it).
TEST(YearlyReliefs, EachYearsBandsAreTheTwelfthsOfThePublishedFigures)
{
    const struct { int year; const char *amount1, *amount2, *to1, *from2, *to2; } cases[] = {
        {2010, "174.58", "87.29", "724.52", "724.52", "838.00"},
        {2011, "255.18", "88.51", "861.90", "861.90", "997.10"},
        {2012, "262.07", "90.90", "885.17", "885.17", "1024.02"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.year);
        const YearlyUpgrade &u = yearlyUpgrade(c.year);
        ASSERT_TRUE(u.additionalRelief);
        EXPECT_EQ(u.additionalRelief->amount1, dec(c.amount1));
        EXPECT_EQ(u.additionalRelief->amount2, dec(c.amount2));
        EXPECT_EQ(u.additionalRelief->from1, dec("0"));
        EXPECT_EQ(u.additionalRelief->to1, dec(c.to1));
        EXPECT_EQ(u.additionalRelief->from2, dec(c.from2));
        EXPECT_EQ(u.additionalRelief->to2, dec(c.to2));
        // The settings read after the upgrade default to the same figures.
        const SettingReader reader = u.reliefReader;
        for (const Setting &s : settingsCatalogue())
            if (s.key == QLatin1String("DodatnaSplosnaZnesek 1")) {
                // The temporary byte array lives until the end of the statement, long enough for
                // dec to read its characters.
                EXPECT_EQ(dec(s.defaultFor(reader).toLatin1().constData()), dec(c.amount1));
            }
    }
    // Checks the rule behind the table. 3144.79 / 12 is 262.0658 and must round up to 262.07,
    // where cutting would give 262.06; 10622.06 / 12 is 885.1717 and gives 885.17.
    for (const auto &[year, amount, month] : {std::tuple{2010, "2094.99", "174.58"}, std::tuple{2012, "3144.79", "262.07"},
                                               std::tuple{2012, "10622.06", "885.17"}})
        EXPECT_EQ((dec(amount) / 12).round(dec("0.01")), dec(month)) << year << " " << amount;
}

// Stops an upgrade in three ways, by cancelling, by a failed row and by a failed settings file.
// Each time the tables and the version must be as before, so that the upgrade can be run again.
TEST_F(Yearly, AFailureMidwayLeavesTheDataAndTheVersionAsBefore)
{
    addCompany(5);
    addWorker(1, 1, "10.00");
    DAVCNALESTVICA bracket;   // typed by hand into a period the upgrade rewrites
    bracket.clear();
    bracket.ID = 1;
    // December 2007 is the first period that 2008 writes, so this row is already replaced when the
    // job is stopped and has to be brought back.
    bracket.MESECLETO = 122007;
    bracket.KONCNAOSNOVA = dec("500.00");
    store->add(bracket);
    DAVEKNAPLACE tax;
    tax.clear();
    tax.ID = 7;
    tax.STOPNJA = dec("5");
    store->add(tax);
    // Taken once, before any attempt, so the second failure is also measured against the untouched
    // data. The company row is included for its version.
    const QStringList before[] = {dump("DAVCNALESTVICA"), dump("DAVEKNAPLACE"), dump("DELAVCI"), dump("PODJETJE")};
    auto unchanged = [&] {
        const QStringList after[] = {dump("DAVCNALESTVICA"), dump("DAVEKNAPLACE"), dump("DELAVCI"), dump("PODJETJE")};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(after[i], before[i]) << i;
    };

    // stopped after the brackets, as "Prekini" stops it
    fixtures::RecordedJob stop(1);
    EXPECT_THROW(runYearlyUpgrade(*store, yearlyUpgrade(2008), 1, {}, ini(), stop), mz::JobCancelled);
    // One step was finished, so there was something to undo and the run was not stopped at the
    // outset.
    EXPECT_EQ(stop.done(), 1);
    unchanged();
    // a worker that cannot be written
    failOn("UPDATE", "DELAVCI");
    EXPECT_THROW(run(2008), mz::StoreError);
    unchanged();
    // The trigger has to go before the next attempt, which would otherwise fail at the worker and
    // never reach the settings file.
    dropFailure("UPDATE", "DELAVCI");

    // a settings file that cannot be written undoes the upgrade of 2010 as well
    store->exec("UPDATE PODJETJE SET PLACAVERZIJAPODATKOV = 7");
    const QStringList brackets2009 = dump("DAVCNALESTVICA");
    // A folder under the name of the settings file makes writing it fail, while the database
    // itself has no trouble.
    QDir(dir.path()).mkdir("folder.ini");
    EXPECT_THROW(runYearlyUpgrade(*store, yearlyUpgrade(2010), 1, {}, dir.filePath("folder.ini")), mz::IniFileError);
    EXPECT_EQ(version(), 7);
    // The database must not be committed before the file is written, or the brackets of 2010 would
    // stay without their relief settings.
    EXPECT_EQ(dump("DAVCNALESTVICA"), brackets2009);
}

// With no company row there is nowhere to keep the version, so nothing refuses a repeat. Running
// again must then be harmless.
TEST_F(Yearly, WithoutTheCompanyRecordAMemberWritesItsTablesAgainAndMakesNoRow)
{
    addWorker(1, 1, "0");
    for (int i = 0; i < 2; ++i) {
        const UpgradeOutcome o = run(2008);
        EXPECT_EQ(o.toVersion, 0);
        // Twelve periods with three brackets make 36 rows after the second run too, because each
        // period is replaced and not added to.
        EXPECT_EQ(dump("DAVCNALESTVICA").size(), 36);
        EXPECT_EQ(relief(1), dec("181.98"));
    }
    EXPECT_TRUE(dump("PODJETJE").isEmpty());
}

TEST_F(Yearly, AFirstPeriodThatIsNoPeriodIsRefused)
{
    // At version 9 the 2012 member may run, so the refusal can only come from the period.
    addCompany(9);
    // One case for each limit: a month above 12, a month of 0, a year of 0 and a year of five
    // digits. The last would not fit the code: 12 * 10000 + 10000 is 130000, which reads as month
    // 13 of year 0.
    for (Period p : {Period{13, 2011}, Period{0, 2011}, Period{12, 0}, Period{12, 10000}})
        EXPECT_THROW(run(2012, p), UpgradeRefused) << p.month << "/" << p.year;
    // The period is checked before anything is written, so neither brackets nor a new version are
    // left behind.
    EXPECT_TRUE(dump("DAVCNALESTVICA").isEmpty());
    EXPECT_EQ(version(), 9);
}

} // namespace
