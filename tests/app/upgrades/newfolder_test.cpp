/*
 * Runs installNewFolderLaw on temporary data areas and compares what it leaves in the database,
 * the settings file and the program's globals. The install belongs to a folder with no payroll
 * data: it writes tax brackets, contributions, countries and the 2012 relief settings, then raises
 * the company's data version. Its own rows make the folder count as used, so a repeated call must
 * do nothing. The remaining tests cover folders already in use, a write that fails part way, and
 * country lists that must stay as they are.
 */
#include "app/upgrades/newfolder.h"
#include "app/upgrades/yearly.h"
#include "data/globals/glo.h"
#include "fixtures/company_fixture.h"
#include "platform/core/inifile.h"
#include "upgrade_store.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace app::upgrades;
using upgrades_test::dec;
using upgrades_test::UpgradeStore;

namespace {

class NewFolder : public ::testing::Test, public UpgradeStore {
protected:
    QString ini() const { return dir.filePath("Mezdovar.INI"); }
    // Company 1 is passed even where a test has added no company row. The default iso argument
    // stands for the usual ISO files, and a test can name others instead.
    NewFolderLaw install(const IsoCodesFiles &iso = {}) { return installNewFolderLaw(*store, 1, ini(), iso); }
    // Gives the scale of one period as text, each amount with two decimals, so that a whole scale
    // can be compared at once. The code is month times 10000 plus year: 112012 is November 2012.
    QStringList brackets(qint32 code)
    {
        QStringList rows;
        DAVCNALESTVICA row;
        // The cursor is declared in the loop header, so it is gone before the test writes to the
        // store again.
        for (mz::Cursor c = store->read(DAVCNALESTVICA::KEY_ISKANJE, mz::Where().eq("MESECLETO", code)); c.next(row);)
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(row.ID)
                        .arg(row.ZACETNAOSNOVA.toString(2), row.KONCNAOSNOVA.toString(2), row.STOPNJA.toString(2));
        return rows;
    }
    QStringList contributions()
    {
        QStringList rows;
        PRISPEVKI p;
        for (mz::Cursor c = store->read(PRISPEVKI::KEY_SIFRA); c.next(p);)
            rows << QStringLiteral("%1 %2 %3 %4").arg(p.SIFRA).arg(QString(p.TIP), p.PROCENT.toString(2),
                                                                   mz::rightTrimmed(p.NAZIV));
        return rows;
    }
    // Gives a null string for a country that is not stored, so a missing row fails the comparison
    // instead of stopping the test.
    QString country(qint16 code)
    {
        DRZAVA c;
        c.clear();
        c.SIFRADRZ = code;
        return store->fetch(DRZAVA::KEY_SIFRADRZ, c) ? mz::rightTrimmed(c.NAZIV) : QString();
    }
};

TEST_F(NewFolder, GetsTheLatestYearsScalesReliefContributionsAndCountries)
{
    addCompany(3);   // as the one-time repairs leave it
    const NewFolderLaw law = install();
    ASSERT_TRUE(law.installed);
    EXPECT_EQ(law.latestYear, 2012);

    // Every month of 2012 up to November, as the upgrade of 2012 writes it; the years
    // before as their own upgrades do (the later year standing where two overlap).
    const QStringList scale2012{"1 0.00 653.38 16.00", "2 653.39 1306.75 27.00", "3 1306.76 9999999.99 41.00"};
    for (int month = 1; month <= 11; ++month)
        EXPECT_EQ(brackets(month * 10000 + 2012), scale2012) << month;
    // December 2011 already carries the 2012 scale, because the 2012 upgrade starts one month
    // before its year.
    EXPECT_EQ(brackets(122011), scale2012);
    // November 2011 is the last period of the 2011 upgrade, so 636.20 must still stand beside the
    // 653.38 of the following month.
    EXPECT_EQ(brackets(112011).value(0), "1 0.00 636.20 16.00");
    // The 2006 upgrade by itself gives this same period a first bracket up to 135795.83 in tolars,
    // so the value also shows that its scale does not stand here.
    EXPECT_EQ(brackets(12007).value(0), "1 0.00 566.67 16.00");   // euros from January 2007
    EXPECT_EQ(law.scalePeriods, 60);   // 2007 and 2008 rewrite months of the year before theirs; no 2009

    // The contributions under the codes the REK-1 reads, with their names; no accounts.
    EXPECT_EQ(contributions(), (QStringList{"301 2 6.36 Zdravstveno zavarovanje",
                                            "302 2 15.50 Pokojninsko in invalidsko zavarovanje",
                                            "303 2 0.14 Zaposlovanje",
                                            "304 2 0.10 Starševsko varstvo",
                                            "401 1 6.56 Zdravstveno zavarovanje",
                                            "402 1 8.85 Pokojninsko in invalidsko zavarovanje",
                                            "403 1 0.06 Zaposlovanje",
                                            "404 1 0.10 Starševsko varstvo",
                                            "405 1 0.53 Poškodbe pri delu"}));
    // contributions() leaves the account out of its text, so one row is fetched to look at that
    // field.
    PRISPEVKI p;
    p.SIFRA = 302;
    ASSERT_TRUE(store->fetch(PRISPEVKI::KEY_SIFRA, p));
    EXPECT_TRUE(mz::rightTrimmed(p.TRANSRACUN).isEmpty());

    // No payroll tax: it was abolished before 2012.
    EXPECT_EQ(store->count(DAVEKNAPLACE::table()), 0);

    // The additional relief of 2012 in the settings file and its globals.
    const YearlyUpgrade &u2012 = yearlyUpgrade(2012);
    // Opened after the install, so it reads what was written to disk. The globals below must agree
    // with it without a restart.
    mz::IniFile settings(ini());
    EXPECT_EQ(settings.readDecimal("Olajsava", "DodatnaSplosnaZnesek 1"), u2012.additionalRelief->amount1);
    EXPECT_EQ(mz::Decimal(GLO::ZNESEKDODATNEOLAJSAVE1.get()), u2012.additionalRelief->amount1);
    EXPECT_EQ(mz::Decimal(GLO::DODODATNAOLAJSAVA2.get()), u2012.additionalRelief->to2);

    // Countries by their numeric code, in Slovenian.
    if (QFile::exists(IsoCodesFiles().countries)) {
        // Reached just where the machine has the ISO files. Elsewhere the country checks are
        // skipped, not failed.
        EXPECT_GT(law.countries, 200);
        EXPECT_EQ(country(705), "Slovenija");
        EXPECT_EQ(country(276), "Nemčija");
    }
    // This is version 10, the one the yearly tests reach by running the upgrades in turn.
    EXPECT_EQ(version(), u2012.newVersion);

    // The folder is no longer new: a second start changes nothing.
    const QByteArray before = fixtures::contentDigest(*store);
    EXPECT_FALSE(install().installed);
    EXPECT_EQ(fixtures::contentDigest(*store), before);
}

// One row in any of these four tables is enough to make a folder count as used, and the install
// must then leave both the database and the settings file alone.
TEST_F(NewFolder, AFolderInUseIsNotTouched)
{
    const struct {
        const char *what;
        std::function<void(mz::Store &)> add;
    } cases[] = {
        {"a worker", [](mz::Store &s) { DELAVCI w; w.clear(); w.ID = 1; s.add(w); }},
        {"a pay run", [](mz::Store &s) { PLACA r; r.clear(); r.LETO = 2012; r.MESEC = 11; s.add(r); }},
        {"a bracket", [](mz::Store &s) { DAVCNALESTVICA b; b.clear(); b.MESECLETO = 12012; b.ID = 1; s.add(b); }},
        {"a contribution", [](mz::Store &s) { PRISPEVKI p; p.clear(); p.SIFRA = 1; s.add(p); }},
    };
    for (const auto &c : cases) {
        // A new area for each case keeps the row under test the only one that can decide the
        // answer. Rows left from an earlier case would hide a table that is not looked at.
        UpgradeStore area;
        // The same company row as in the successful install, so it cannot be the reason for the
        // refusal.
        area.addCompany(3);
        c.add(*area.store);
        EXPECT_FALSE(isNewDataFolder(*area.store)) << c.what;
        const QByteArray before = fixtures::contentDigest(*area.store);
        EXPECT_FALSE(installNewFolderLaw(*area.store, 1, area.dir.filePath("Mezdovar.INI")).installed) << c.what;
        EXPECT_EQ(fixtures::contentDigest(*area.store), before) << c.what;
        // The install must decide before it opens the settings for writing, since even a new file
        // with unchanged data would be a trace.
        EXPECT_FALSE(QFile::exists(area.dir.filePath("Mezdovar.INI"))) << c.what;
    }
}

// The install is all or nothing. Were a part to stay, the folder would no longer count as new and
// the next start would skip the rest.
TEST_F(NewFolder, AWriteThatFailsLeavesNothingAndTheNextStartInstallsAll)
{
    // One of the nine contributions is refused, so rows that went in before it have to be rolled
    // back together with the other tables.
    failOn("INSERT", "PRISPEVKI", "NEW.SIFRA = 405");
    EXPECT_THROW(install(), mz::StoreError);
    EXPECT_EQ(store->count(DAVCNALESTVICA::table()), 0);
    EXPECT_EQ(store->count(PRISPEVKI::table()), 0);
    EXPECT_EQ(store->count(DRZAVA::table()), 0);
    EXPECT_FALSE(QFile::exists(ini()));
    // This is what lets the next start try again.
    EXPECT_TRUE(isNewDataFolder(*store));

    // The trigger is part of the database and would refuse the retry as well.
    dropFailure("INSERT", "PRISPEVKI");
    EXPECT_TRUE(install().installed);
    EXPECT_EQ(store->count(PRISPEVKI::table()), 9);
}

TEST_F(NewFolder, WithoutTheIsoCodesFilesOrWithCountriesOfItsOwnTheCountryListStaysAsItIs)
{
    // Neither file exists in the temporary folder. Missing country sources must not stop the rest
    // of the law from being installed.
    const NewFolderLaw law = install({dir.filePath("none.json"), dir.filePath("none.mo")});
    // No company row was added here, so the install does not depend on one.
    EXPECT_TRUE(law.installed);
    EXPECT_EQ(law.countries, 0);
    EXPECT_EQ(store->count(DRZAVA::table()), 0);
    EXPECT_EQ(store->count(PRISPEVKI::table()), 9);

    // A second area, because the first is now in use. Its single country does not make it a used
    // folder: the install goes ahead but adds no countries to the list.
    UpgradeStore other;
    DRZAVA own;
    own.clear();
    own.SIFRADRZ = 705;
    own.NAZIV = "Republika Slovenija";
    other.store->add(own);
    EXPECT_TRUE(installNewFolderLaw(*other.store, 1, other.dir.filePath("Mezdovar.INI")).installed);
    // Still one row: the list is neither completed nor replaced once it has an entry.
    EXPECT_EQ(other.store->count(DRZAVA::table()), 1);
}

} // namespace
