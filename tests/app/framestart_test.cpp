/*
 * Checks what happens between starting the program and having its frame open: sign-in, choice of
 * the data folder, opening of its database, settings and defaults. FrameStart receives its
 * windows, user count and date as callables, so the tests put lambdas in their place that return a
 * fixed answer, count their calls or change the current folder as a choice of data area does. The
 * outcome is read from run's result, the list of steps, the GLO globals and the database instance.
 * These globals, the instance and the current folder belong to the whole process, so the fixtures
 * set what their tests depend on.
 */
#include "app/framestart.h"
#include "data/settings/catalogue.h"
#include "data/globals/glo.h"
#include "data/tables.h"
#include "platform/store/database.h"
#include "fixtures/files.h"
#include "fixtures/othercopy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace app;
using namespace data::settings;

namespace {

// The day of the month must not matter: 31 March 2012 gives February 2012, though February has no
// 31st, and 1 January 2012 gives December 2011, where the year steps back as well.
TEST(WorkingPeriod, IsTheMonthBeforeTodaysAndInJanuaryDecemberOfTheYearBefore)
{
    struct Case {
        QDate today;
        int year, month;
    };
    const QList<Case> cases = {
        {QDate(2012, 1, 15), 2011, 12},
        {QDate(2012, 3, 31), 2012, 2},
        {QDate(2012, 1, 1), 2011, 12},
        {QDate(2012, 12, 31), 2012, 11},
        {QDate(2000, 2, 29), 2000, 1},
    };
    for (const Case &c : cases) {
        const WorkingPeriod p = workingPeriodFor(c.today);
        EXPECT_EQ(p.year, c.year) << c.today.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(p.month, c.month) << c.today.toString(Qt::ISODate).toStdString();
    }
}

// Gives each test a new database file holding just the two company tables, and the globals that
// tell the functions under test which company and which application mark are theirs.
class CompanyTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = std::make_unique<mz::Store>(dir.filePath("t.db"));
        store->ensureSchema({&PODJETJE::table(), &PODJETJA::table()});
        // The tests store their company under SIFRA 1 to match this, and 901 is the mark they
        // expect to find in stamped rows.
        GLO::SIFRAPODJETJE = qint16(1);
        GLO::REGISTRAPP = qint16(901);
    }
    // Reads the row again from the store, so the checks see what was written and not what a buffer
    // holds.
    PODJETJE company()
    {
        PODJETJE c;
        c.SIFRA = 1;
        store->fetch(PODJETJE::KEY_SIFRA, c);
        return c;
    }
    // Declared before the store on purpose: members are destroyed in reverse order, so the
    // database is closed before its folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<mz::Store> store;
};

TEST_F(CompanyTables, DefaultsGoOnlyIntoBlankFieldsAndEachIsWrittenAtOnce)
{
    PODJETJE c;
    c.SIFRA = 1;
    c.NAZIV = "Podjetje d.o.o.";
    c.MODEL = "1";
    c.RACUN3 = "02000-0000000001";
    c.SKLIC2 = "   ";     // blanks are blank
    store->add(c);

    mz::Context ctx(*store);
    // Five of the seven defaults: MODEL and RACUN3 are filled and stay, while RACUN2, RACUN4,
    // SKLIC3 and SKLIC4 are empty and SKLIC2 holds only spaces.
    EXPECT_EQ(fillCompanyDefaults(ctx), 5);
    const PODJETJE after = company();
    EXPECT_EQ(QString(after.MODEL), "1");
    EXPECT_EQ(QString(after.RACUN3), "02000-0000000001");
    EXPECT_EQ(QString(after.RACUN2), "01100-8882000003");
    EXPECT_EQ(QString(after.RACUN4), "01100-8881000030");
    EXPECT_EQ(QString(after.SKLIC2), "99996");
    EXPECT_EQ(QString(after.SKLIC3), "99996");
    EXPECT_EQ(QString(after.SKLIC4), "99996");
    EXPECT_EQ(QString(after.NAZIV), "Podjetje d.o.o.");
    // the caller's buffer holds the row, for the repairs that follow
    EXPECT_EQ(QString(ctx.buf<PODJETJE>().MODEL), "1");

    // a second start finds nothing blank
    EXPECT_EQ(fillCompanyDefaults(ctx), 0);
}

TEST_F(CompanyTables, ABlankRowGetsAllSevenDefaultsAndAMissingRowIsNotCreated)
{
    mz::Context ctx(*store);
    // With no row for the company there is nothing to fill: the result is 0 and the table stays
    // empty, so a company is not brought into being by its defaults.
    EXPECT_EQ(fillCompanyDefaults(ctx), 0);
    EXPECT_EQ(store->count(PODJETJE::table()), 0);

    PODJETJE c;
    c.SIFRA = 1;
    store->add(c);
    // Now the row exists with its key alone, so all seven are written, including those for RACUN3
    // and MODEL, which the test before had filled in itself.
    EXPECT_EQ(fillCompanyDefaults(ctx), 7);
    const PODJETJE after = company();
    EXPECT_EQ(QString(after.RACUN2), "01100-8882000003");
    EXPECT_EQ(QString(after.RACUN3), "01100-8883000073");
    EXPECT_EQ(QString(after.RACUN4), "01100-8881000030");
    EXPECT_EQ(QString(after.MODEL), "19");
    EXPECT_EQ(QString(after.SKLIC2), "99996");
    EXPECT_EQ(QString(after.SKLIC3), "99996");
    EXPECT_EQ(QString(after.SKLIC4), "99996");
}

TEST_F(CompanyTables, OnlyCompanyListRowsWithoutAnApplicationMarkGetThisProgramsMark)
{
    // Two rows without a mark, one with another application's and one that already has 901. Only
    // the two zeros are stamped, hence the count of 2; 902 must stay as it is.
    for (qint32 mark : {0, 902, 0, 901}) {
        PODJETJA r;
        r.APLIKACIJA = mark;
        store->add(r);
    }
    EXPECT_EQ(stampCompanyList(*store), 2);
    QList<qint32> marks;
    PODJETJA r;
    // Reading in file order gives the rows as they were added, so the list can be compared place
    // by place with the marks put in.
    mz::Cursor c = store->readFileOrder(PODJETJA::table());
    while (c.next(r))
        marks << r.APLIKACIJA;
    EXPECT_EQ(marks, (QList<qint32>{901, 902, 901, 901}));
}

// The frame's start in folders of its own; the current folder is restored afterwards.
class FrameStartRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The folders are made first because canonicalPath gives an empty string for a path that
        // does not exist. The canonical form is needed since the temporary folder may lie behind a
        // symbolic link, and the tests compare these paths with ones taken from the current
        // folder.
        QDir(dir.path()).mkpath("start");
        QDir(dir.path()).mkpath("data");
        start = QDir(dir.filePath("start")).canonicalPath();
        data = QDir(dir.filePath("data")).canonicalPath();
        was = QDir::currentPath();
        QDir::setCurrent(start);
        // A database left set by another test would be taken for the one opened at start.
        mz::Database::setInstance(nullptr);
    }
    // Runs after the test's own variables are gone, so the instance may point to a database
    // already destroyed and is cleared. The current folder is put back before the temporary one is
    // removed with the fixture.
    void TearDown() override
    {
        mz::Database::setInstance(nullptr);
        QDir::setCurrent(was);
    }
    QTemporaryDir dir;
    QString start, data, was;
};

TEST_F(FrameStartRun, WithNoUserEvenAfterTheFirstUserWindowTheFrameEndsWithFive)
{
    bool chose = false;
    int firstUserWindows = 0;
    // A silent sign-in of 0 means nobody is signed in, and a count of 0 opens the first-user
    // window. That window adds nobody here, so the run ends without ever reaching the sign-in
    // window that would have returned 7. The date can be left empty because the run stops before
    // it is needed.
    FrameStart f({.silentSignIn = [] { return 0; },
                  .countUsers = [] { return 0; },
                  .firstUserWindow = [&] { ++firstUserWindows; },
                  .signInWindow = [] { return 7; },
                  .chooseDataArea = [&] { chose = true; return quint8(1); },
                  .today = {},
                  .beforeOpening = {}});
    EXPECT_EQ(f.run(), FrameStart::NoUser);
    EXPECT_EQ(firstUserWindows, 1);
    EXPECT_FALSE(chose);
    EXPECT_EQ(f.steps(), (QStringList{"sign-in", "first user"}));
}

TEST_F(FrameStartRun, AGivenUpSignInEndsWithFourAndAFirstUserLeadsToTheSignInWindow)
{
    int users = 0;
    // The first-user window raises the count that countUsers reads through the same variable, so
    // the run goes on only if it counts again afterwards. The sign-in window then returns 0, which
    // is a sign-in given up.
    FrameStart f({.silentSignIn = [] { return 0; },
                  .countUsers = [&] { return users; },
                  .firstUserWindow = [&] { users = 1; },
                  .signInWindow = [] { return 0; },
                  .chooseDataArea = [] { return quint8(1); },
                  .today = {},
                  .beforeOpening = {}});
    EXPECT_EQ(f.run(), FrameStart::NoSignIn);
    EXPECT_EQ(f.steps(), (QStringList{"sign-in", "first user", "sign-in window"}));
}

TEST_F(FrameStartRun, ASilentSignInOpensNoWindow)
{
    bool window = false;
    // A handle other than 0 from the silent sign-in is enough: neither window opens, and the 3
    // becomes the handle of the run.
    FrameStart f({.silentSignIn = [] { return 3; },
                  .countUsers = [] { return 1; },
                  .firstUserWindow = [&] { window = true; },
                  .signInWindow = [&] { window = true; return 0; },
                  .chooseDataArea = [] { return quint8(0); },
                  .today = [] { return QDate(2012, 7, 16); },
                  .beforeOpening = {}});
    EXPECT_EQ(f.run(), FrameStart::Opened);
    EXPECT_FALSE(window);
    EXPECT_EQ(f.handle(), 3);
}

TEST_F(FrameStartRun, AChosenDataAreaGetsItsDatabaseSettingsPathAndCompanyDefaults)
{
    {
        // The braces close this database before the run opens the same file for itself.
        mz::Database db(QDir(data).filePath(databaseFileName()), {&PODJETJE::table(), &DAVCNALESTVICA::table()});
        PODJETJE c;
        c.SIFRA = 1;
        c.MODEL = "1";
        db.store().add(c);
        DAVCNALESTVICA bracket;   // a folder in use: it keeps its own law
        bracket.MESECLETO = 12012;
        bracket.ID = 1;
        db.store().add(bracket);
    }
    // The chosen folder reaches the run through the current folder: the lambda changes to it and
    // returns 1 for a choice made.
    FrameStart f({.silentSignIn = [] { return 0; },
                  .countUsers = [] { return 1; },
                  .firstUserWindow = {},
                  .signInWindow = [] { return 5; },
                  .chooseDataArea = [&] { QDir::setCurrent(data); return quint8(1); },
                  .today = [] { return QDate(2012, 1, 15); },
                  .beforeOpening = {}});
    EXPECT_EQ(f.run(), FrameStart::Opened);
    EXPECT_EQ(f.handle(), 5);
    EXPECT_EQ(f.dataAreaResult(), 1);
    // The order matters: PATHEXEPROGRAM is taken before the data area changes the current folder,
    // so it keeps the start folder, while IMEINI comes after and names the file in the data
    // folder. The last step is listed even for a folder that already has its tax brackets.
    EXPECT_EQ(f.steps(),
              (QStringList{"sign-in", "sign-in window", "versions", "company list", "PATHEXEPROGRAM", "data area",
                           "IMEINI", "SPLOSNAOLAJSAVA", "working period", "settings", "company defaults",
                           "one-time repairs", "law of a new folder"}));
    EXPECT_EQ(GLO::VERZIJAPLACE.get(), "12.504");
    EXPECT_EQ(GLO::VERZIJADATUMPLACE.get(), "16.07.2012");
    EXPECT_EQ(GLO::PATHEXEPROGRAM.get(), start);
    EXPECT_EQ(GLO::IMEINI.get(), QDir(data).filePath("Mezdovar.INI"));
    EXPECT_EQ(GLO::LETO.get(), 2011);
    EXPECT_EQ(GLO::MESEC.get(), 12);
    EXPECT_EQ(mz::Decimal(GLO::SPLOSNAOLAJSAVA.get()), mz::Decimal(11));

    // Ownership passes to the test, and the instance goes on pointing to the same object, so it is
    // valid only as long as this pointer lives.
    std::unique_ptr<mz::Database> db = f.takeDataDatabase();
    ASSERT_TRUE(db);
    EXPECT_EQ(mz::Database::instance(), db.get());
    PODJETJE c;
    c.SIFRA = 1;
    ASSERT_TRUE(db->store().fetch(PODJETJE::KEY_SIFRA, c));
    // MODEL was filled and stays "1"; SKLIC4 was blank and has its default, which shows that the
    // defaults went into the database of the chosen folder.
    EXPECT_EQ(QString(c.MODEL), "1");
    EXPECT_EQ(QString(c.SKLIC4), "99996");
    // reading the settings wrote no settings file
    EXPECT_FALSE(QFile::exists(GLO::IMEINI.get()));
}

// A value the data folder's settings file holds that its global cannot hold ends
// nothing: the global keeps its default, every other setting is read, and the frame has
// its one notice naming the setting, the file, what is stored and where to mend it.
TEST_F(FrameStartRun, ASettingItCannotReadKeepsItsDefaultAndIsNamedOnce)
{
    // "osem" is a word where a number is expected; the 4 after it is a good value, which shows
    // that reading goes on past the bad one.
    const QByteArray file = "[Splosno]\nUr na dan=osem\nDni na teden=4\n";
    ASSERT_TRUE(fixtures::writeFile(QDir(data).filePath("Mezdovar.INI"), file));
    // A value that is neither the default nor in the file, so the 8 found later can only have been
    // set by the run.
    GLO::URNADAN = 3;
    FrameStart f({.silentSignIn = [] { return 0; },
                  .countUsers = [] { return 1; },
                  .firstUserWindow = {},
                  .signInWindow = [] { return 5; },
                  .chooseDataArea = [&] { QDir::setCurrent(data); return quint8(1); },
                  .today = [] { return QDate(2012, 1, 15); },
                  .beforeOpening = {}});
    EXPECT_EQ(f.run(), FrameStart::Opened);
    EXPECT_EQ(GLO::URNADAN.get(), 8);
    EXPECT_EQ(GLO::DNINATEDEN.get(), 4);
    EXPECT_EQ(f.settingsNotice().toStdString(),
              "»Ur za delovni dan« v Mezdovar.INI ni število, ki ga polje lahko hrani: shranjeno je »osem«. Do "
              "popravka program dela s privzeto vrednostjo 8.|Popravite ga v oknu »Nastavitve plač« (Šifranti › "
              "Plače › Nastavitve programa).");
    // What the file held is still there unchanged at its beginning, the unreadable value included,
    // so the clerk can mend it; the check leaves room for text added after it.
    EXPECT_TRUE(fixtures::readAll(GLO::IMEINI.get()).startsWith(file));
    f.takeDataDatabase();
}

using fixtures::anotherCopyCouldHaveItAlone;

TEST_F(FrameStartRun, ACopyStartedInItsDataFolderGuardsTheFolder)
{
    // As scripts/run starts it: the start folder is the data folder, its database
    // opened at start, and the data area chosen is the same folder.
    mz::Database startDb(QDir(start).filePath(databaseFileName()), {&PODJETJE::table()});
    mz::Database::setInstance(&startDb);
    // Merely opening the database does not yet keep others out; the same question after the run
    // gets the opposite answer, so it is the run that takes hold of the folder.
    ASSERT_TRUE(anotherCopyCouldHaveItAlone(start));
    FrameStart f({.silentSignIn = [] { return 1; },
                  .countUsers = [] { return 1; },
                  .firstUserWindow = {},
                  .signInWindow = {},
                  .chooseDataArea = [] { return quint8(1); },
                  .today = [] { return QDate(2012, 3, 31); },
                  .beforeOpening = {}});
    EXPECT_EQ(f.run(), FrameStart::Opened);
    EXPECT_FALSE(f.takeDataDatabase());   // the database opened at start serves
    EXPECT_EQ(mz::Database::instance(), &startDb);
    EXPECT_FALSE(anotherCopyCouldHaveItAlone(start));
}

TEST_F(FrameStartRun, ACopyHoldsTheFolderOfItsStartDatabaseWhileItsSignInWindowIsShown)
{
    // the start folder's database, opened at start as the program opens it
    std::unique_ptr<mz::Database> startDb = openFolderDatabase(QDir(start).filePath(databaseFileName()));
    mz::Database::setInstance(startDb.get());
    bool heldAtSignIn = false;
    // The folder is tried from inside the sign-in window, the very moment in question. The flag
    // starts as false, so a run that never opened the window would fail too.
    FrameStart f({.silentSignIn = [] { return 0; },
                  .countUsers = [] { return 1; },
                  .firstUserWindow = {},
                  .signInWindow = [&] { heldAtSignIn = !anotherCopyCouldHaveItAlone(start); return 0; },
                  .chooseDataArea = [] { return quint8(1); },
                  .today = {},
                  .beforeOpening = {}});
    EXPECT_EQ(f.run(), FrameStart::NoSignIn);
    EXPECT_TRUE(heldAtSignIn);
}

TEST_F(FrameStartRun, ACancelledDataAreaCreatesNoDatabase)
{
    // Returning 0 for the data area does not stop the frame: the run still ends with Opened and
    // sets the working period, February for 31 March. But no database is opened or made instance,
    // and the start folder stays empty.
    FrameStart f({.silentSignIn = [] { return 1; },
                  .countUsers = [] { return 1; },
                  .firstUserWindow = {},
                  .signInWindow = {},
                  .chooseDataArea = [] { return quint8(0); },
                  .today = [] { return QDate(2012, 3, 31); },
                  .beforeOpening = {}});
    EXPECT_EQ(f.run(), FrameStart::Opened);
    EXPECT_EQ(f.dataAreaResult(), 0);
    EXPECT_FALSE(f.takeDataDatabase());
    EXPECT_EQ(mz::Database::instance(), nullptr);
    EXPECT_TRUE(QDir(start).isEmpty());
    EXPECT_EQ(GLO::LETO.get(), 2012);
    EXPECT_EQ(GLO::MESEC.get(), 2);
}

} // namespace
