#include "app/upgrades/repairs.h"
#include "data/reliefs.h"
#include "ledger/postinglines.h"
#include "payroll/paycodes.h"
#include "platform/core/inifile.h"
#include "upgrade_store.h"

#include <gtest/gtest.h>

#include <QMap>

using namespace app::upgrades;
using upgrades_test::UpgradeStore;

namespace {

class Repairs : public ::testing::Test, public UpgradeStore {
protected:
    void addWorker(qint32 id, const char *name)
    {
        DELAVCI w;
        w.clear();
        w.ID = id;
        w.IME = QString::fromUtf8(name);
        store->add(w);
    }
    void addSlip(qint32 worker, qint32 month, const char *name)
    {
        LISTA l;
        l.clear();
        l.LETO = 2006;
        l.MESEC = quint8(month);
        l.ID = worker;
        l.IME = QString::fromUtf8(name);
        store->add(l);
    }
    void addPayCode(const char *code, const char *text)
    {
        KODEPLAC k;
        k.clear();
        k.KODA = QString::fromLatin1(code);
        k.OPIS = QString::fromUtf8(text);
        store->add(k);
    }
    QString payCodeText(const char *code)
    {
        KODEPLAC k;
        k.clear();
        k.KODA = QString::fromLatin1(code);
        return store->fetch(KODEPLAC::KEY_KODA, k) ? QString(k.OPIS) : QStringLiteral("<missing>");
    }
    QString slipName(qint32 worker, qint32 month)
    {
        LISTA l;
        l.clear();
        l.LETO = 2006;
        l.MESEC = quint8(month);
        l.ID = worker;
        store->fetch(LISTA::KEY_LETOMESEC, l);
        return QString(l.IME);
    }
    // The frame's start: the company row read into the buffer, then the repairs.
    RepairResult start(mz::Context &ctx)
    {
        PODJETJE &cfg = ctx.buf<PODJETJE>();
        cfg.clear();
        cfg.SIFRA = 1;
        store->fetch(PODJETJE::KEY_SIFRA, cfg);
        return runOneTimeRepairs(ctx);
    }
};

TEST_F(Repairs, FromVersionZeroCopyNamesAddCodesAndTypesAndReachThree)
{
    addCompany(0);
    addWorker(1, "Novak Janez");
    addSlip(1, 1, "Stari zapis");
    addSlip(1, 2, "");
    addSlip(9, 1, "Delavec, ki ga ni več");
    addPayCode("021", "Dodatek za delo v nedeljo");

    mz::Context ctx(*store);
    const RepairResult r = start(ctx);
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.fromVersion, 0);
    EXPECT_EQ(r.toVersion, 3);
    EXPECT_EQ(version(), 3);
    EXPECT_EQ(ctx.buf<PODJETJE>().PLACAVERZIJAPODATKOV, 3);

    EXPECT_EQ(slipName(1, 1), "Novak Janez");
    EXPECT_EQ(slipName(1, 2), "Novak Janez");
    EXPECT_EQ(slipName(9, 1), "");   // the worker is gone: a blank name

    // the eleven codes in their order after the one that was there; "021" keeps its
    // text; then every other code of the calculation
    QStringList codes;
    for (const QString &row : dump("KODEPLAC"))
        codes << row.section('|', 0, 1);
    EXPECT_EQ(codes.mid(0, 11), QStringList({"021|Dodatek za delo v nedeljo", "047|Dodatek v znesku",
                                             "046|Doplačilo do minimalne plače", "091|Doplačilo do minimalne plače-b",
                                             "080|Drugi odteglaji", "081|Nagrada za 10 let", "082|Nagrada za 20 let",
                                             "083|Nagrada za 30 let", "084|Odpravnina ob upokojitvi",
                                             "085|Solidarnostna pomoč", "086|Drugi dodatki"}));
    EXPECT_EQ(codes.size(), payroll::payCodes().size());
    EXPECT_EQ(dump("PREJEMEK"),
              QStringList({"1101|Plače, nadomestilo plače in povračila stroškov v zvezi z delom", "1102|Bonitete",
                           "1103|Regres za letni dopust",
                           "1104|Ljubilejne nagrade, odpravnine ob upokojitvi in solidarnostne pomoči",
                           "1109|Drugi dohodki iz delovnega razmerja",
                           "1230|Preostali dohodki iz drugega pogodbenega razmerja"}));

    // a second start finds version 3 and touches nothing
    addSlip(1, 3, "Ročno vpisano");
    const RepairResult again = start(ctx);
    EXPECT_TRUE(again.ok());
    EXPECT_EQ(again.toVersion, 3);
    EXPECT_EQ(slipName(1, 3), "Ročno vpisano");
    EXPECT_EQ(dump("KODEPLAC").size(), payroll::payCodes().size());
}

TEST_F(Repairs, OnlyTheStepsDueRun)
{
    struct Case {
        qint32 version;
        qint32 reached;
        bool namesCopied;
        int payCodes;      // rows of KODEPLAC afterwards
        int incomeTypes;
    };
    const Case cases[] = {
        {1, 3, false, int(payroll::payCodes().size()), 6},
        {2, 3, false, 0, 6},
        {3, 3, false, 0, 0},
        {5, 5, false, 0, 0},   // after a yearly upgrade
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        UpgradeStore s;
        s.addCompany(c.version);
        DELAVCI w;
        w.clear();
        w.ID = 1;
        w.IME = "Novak Janez";
        s.store->add(w);
        LISTA l;
        l.clear();
        l.LETO = 2006;
        l.MESEC = 1;
        l.ID = 1;
        l.IME = "Staro ime";
        s.store->add(l);

        mz::Context ctx(*s.store);
        PODJETJE &cfg = ctx.buf<PODJETJE>();
        cfg.SIFRA = 1;
        s.store->fetch(PODJETJE::KEY_SIFRA, cfg);
        const RepairResult r = runOneTimeRepairs(ctx);
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.toVersion, c.reached);
        EXPECT_EQ(s.version(), c.reached);
        EXPECT_EQ(s.dump("LISTA").first().contains("Novak Janez"), c.namesCopied);
        EXPECT_EQ(s.dump("KODEPLAC").size(), c.payCodes);
        EXPECT_EQ(s.dump("PREJEMEK").size(), c.incomeTypes);
    }
}

TEST_F(Repairs, AStepThatFailsKeepsNeitherItsRowsNorItsVersionAndSaysSo)
{
    addCompany(0);
    addWorker(1, "Novak Janez");
    addSlip(1, 1, "Staro ime");
    failOn("INSERT", "KODEPLAC", "NEW.KODA = '084'");   // the eighth of the eleven codes

    mz::Context ctx(*store);
    const RepairResult r = start(ctx);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains("dodajanje manjkajočih kod plač")) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains("zapis ni uspel")) << r.error.toStdString();
    EXPECT_EQ(r.toVersion, 1);
    // the first step stands, the second left nothing, the third did not run
    EXPECT_EQ(version(), 1);
    EXPECT_EQ(ctx.buf<PODJETJE>().PLACAVERZIJAPODATKOV, 1);
    EXPECT_EQ(slipName(1, 1), "Novak Janez");
    EXPECT_TRUE(dump("KODEPLAC").isEmpty());
    EXPECT_TRUE(dump("PREJEMEK").isEmpty());

    // the next start tries the step again
    dropFailure("INSERT", "KODEPLAC");
    const RepairResult again = start(ctx);
    EXPECT_TRUE(again.ok());
    EXPECT_EQ(version(), 3);
    EXPECT_EQ(dump("KODEPLAC").size(), payroll::payCodes().size());
    EXPECT_EQ(dump("PREJEMEK").size(), 6);
}

TEST_F(Repairs, WithoutTheCompanyRowTheStepsRunEveryStartAndDoNoHarm)
{
    addWorker(1, "Novak Janez");
    addSlip(1, 1, "Staro ime");
    mz::Context ctx(*store);
    for (int i = 0; i < 2; ++i) {
        const RepairResult r = start(ctx);
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.toVersion, 3);                               // in the buffer only
        EXPECT_EQ(ctx.buf<PODJETJE>().PLACAVERZIJAPODATKOV, 3);
        EXPECT_TRUE(dump("PODJETJE").isEmpty());                 // no row is made up
        EXPECT_EQ(slipName(1, 1), "Novak Janez");
        EXPECT_EQ(dump("KODEPLAC").size(), payroll::payCodes().size());
        EXPECT_EQ(dump("PREJEMEK").size(), 6);
    }
}

// The refunded sick pay's posting line as an earlier default set left it is turned to
// the debit side at any start, whatever the data version; a line the clerk changed, and
// a failed write, leave it as it was.
TEST_F(Repairs, TheRefundLineOfAnEarlierDefaultSetTurnsToDebitAtStart)
{
    addCompany(10);
    const auto refundLine = [this](const char *account) {
        store->removeWhere(PLACAKNJIZENJE::table(), {});
        PLACAKNJIZENJE l;
        l.TIP = 1;
        l.KODA = "063";
        l.OPIS = QString::fromUtf8("Refundacija(Bolniška nad 30 dni)");
        l.KONTO = account;
        l.DEBET_KREDIT = 2;
        store->add(l);
    };
    const auto side = [this] {
        PLACAKNJIZENJE l;
        l.TIP = 1;
        l.KODA = "063";
        return store->fetch(PLACAKNJIZENJE::KEY_TIP_KODA, l) ? int(l.DEBET_KREDIT) : -1;
    };
    mz::Context ctx(*store);

    refundLine("1620");
    failOn("UPDATE", "PLACAKNJIZENJE");
    RepairResult r = start(ctx);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(side(), 2);
    EXPECT_EQ(r.toVersion, 10);
    store->exec("DROP TRIGGER fail_UPDATE_PLACAKNJIZENJE");

    r = start(ctx);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(side(), 1);
    EXPECT_EQ(version(), 10);

    refundLine("1625");   // the clerk's own account
    EXPECT_TRUE(start(ctx).ok());
    EXPECT_EQ(side(), 2);
}

TEST_F(Repairs, AFolderInUseGetsTheNewDefaultPostingLinesOnceAtStart)
{
    addCompany(10);
    // The regular pay's lines as the first default set left them (the refund still on
    // the credit side), without the holiday allowance's.
    for (const ledger::DefaultLine &d : ledger::defaultLines(ledger::RegularPay)) {
        if (d.since != 0)
            continue;
        PLACAKNJIZENJE l;
        l.TIP = ledger::RegularPay;
        l.KODA = d.code;
        // The worker's contributions as that set spelt them.
        l.OPIS = QString::fromUtf8(d.text)
                     .replace(QString::fromUtf8("Prispevki iz plače"), QString::fromUtf8("Prispevki iz plača"))
                     .replace(QStringLiteral("iz plača - Zdravstvo"), QStringLiteral("iz plača - Zdarvstvo"));
        l.KONTO = d.account;
        l.DEBET_KREDIT = QLatin1String(d.code) == QLatin1String("063") ? ledger::Credit : d.side;
        store->add(l);
    }
    const auto count = [this](int type) {
        return store->count(PLACAKNJIZENJE::table(), mz::Where().eq("TIP", type));
    };
    mz::Context ctx(*store);

    // A failure adds nothing and says so; the next start adds them.
    failOn("INSERT", "PLACAKNJIZENJE");
    RepairResult r = start(ctx);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(QStringLiteral("privzetih knjižb"))) << r.error.toStdString();
    EXPECT_EQ(count(1), 29);
    store->exec("DROP TRIGGER fail_INSERT_PLACAKNJIZENJE");

    EXPECT_TRUE(start(ctx).ok());
    EXPECT_EQ(count(1), 48);
    EXPECT_EQ(count(2), 0); // a type never set up stays so
    EXPECT_EQ(version(), 10);

    // A line it added and the clerk deleted does not come back.
    store->exec("DELETE FROM PLACAKNJIZENJE WHERE TIP = 1 AND KODA = '066'");
    EXPECT_TRUE(start(ctx).ok());
    EXPECT_EQ(count(1), 47);
}

TEST_F(Repairs, AFolderInUseWithoutReliefsByTaxYearGetsTheCarriedYearsOnce)
{
    addCompany(10);
    mz::Context ctx(*store);
    const auto years = [this] {
        QList<int> out;
        OLAJSAVELETA r;
        for (mz::Cursor c = store->read(OLAJSAVELETA::KEY_LETO); c.next(r);)
            out << r.LETO;
        return out;
    };

    // A write that fails keeps nothing, says so and is tried again at the next start.
    failOn("INSERT", "OLAJSAVELETA");
    RepairResult r = start(ctx);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(QStringLiteral("olajšav po letih"))) << r.error.toStdString();
    EXPECT_TRUE(years().isEmpty());
    store->exec("DROP TRIGGER fail_INSERT_OLAJSAVELETA");

    r = start(ctx);
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(years(), (QList<int>{2007, 2008, 2010, 2011, 2012}));
    EXPECT_EQ(version(), 10);
    const std::optional<OLAJSAVELETA> y2012 = data::readTaxYearReliefs(*store, 2012);
    ASSERT_TRUE(y2012.has_value());
    EXPECT_EQ(mz::Decimal(y2012->SPLOSNA), mz::Decimal::parse(QStringLiteral("269.04")));
    EXPECT_TRUE(data::missingReliefs(*y2012).isEmpty());

    // A company with rows of its own keeps them as they are: the clerk's year stays and
    // the years deleted are not written again.
    store->removeWhere(OLAJSAVELETA::table(), {});
    OLAJSAVELETA own = *data::carriedReliefsOf(2012);
    own.LETO = 2013;
    own.SPLOSNA = mz::Decimal::parse(QStringLiteral("275.23"));
    store->add(own);
    EXPECT_TRUE(start(ctx).ok());
    EXPECT_EQ(years(), QList<int>{2013});
}

// A new data folder: every code a form or a slip can show is in the list with a text
// of its own, the default rows with their own texts, and no text cut inside a word.
TEST_F(Repairs, ANewFolderHasEveryPayCodeWithItsText)
{
    addCompany(0);
    mz::Context ctx(*store);
    ASSERT_TRUE(start(ctx).ok());

    QMap<QString, QString> stored;
    for (const QString &row : dump("KODEPLAC"))
        stored.insert(row.section('|', 0, 0), row.section('|', 1, 1));
    for (const payroll::PayCode &c : payroll::payCodes()) {
        SCOPED_TRACE(c.code.toStdString());
        ASSERT_TRUE(stored.contains(c.code));
        const QString text = stored.value(c.code);
        EXPECT_FALSE(text.trimmed().isEmpty());
        EXPECT_LE(text.size(), 30);
        EXPECT_FALSE(text.startsWith(QStringLiteral("Ni kode")));
    }
    EXPECT_EQ(stored.size(), payroll::payCodes().size());
    for (const payroll::DefaultPayCodeText &d : payroll::defaultPayCodeTexts())
        EXPECT_EQ(stored.value(d.code), d.text) << d.code.toStdString();
    // The code list's wording of each code fits its field whole; the eleven codes of the
    // first repair keep that repair's texts (091 cut there as the field holds it).
    for (const payroll::PayCode &c : payroll::payCodes())
        EXPECT_LE(payroll::codeListText(c).size(), 30) << c.code.toStdString();
    EXPECT_EQ(stored.value("001"), "Redno delo");
    EXPECT_EQ(stored.value("067"), "Povpr. urna post. pret. leta");
    EXPECT_EQ(stored.value("196"), "Dohodnina");

    // The worker form's labels now find every code.
    for (const payroll::PayCode &c : payroll::payCodes())
        EXPECT_FALSE(payroll::S_KODEPLAC_OPIS(ctx, c.code).contains(QStringLiteral("Ni kode"))) << c.code.toStdString();
}

// The 2012 band written as 262.06 becomes 262.07; every other file is left as it is.
TEST(ReliefSettingsRepair, The2012BandCutToTheCentIsRoundedAndNothingElseChanges)
{
    const struct { const char *amount, *top, *after; bool written; } cases[] = {
        {"262.06", "885.17", "262.07", true},    // the 2012 upgrade's cut twelfth
        {"262.07", "885.17", "262.07", false},   // already right
        {"262.06", "900.00", "262.06", false},   // a clerk's own band
        {"255.18", "861.90", "255.18", false},   // 2011
        {nullptr, nullptr, nullptr, false},      // no relief in the file
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount ? c.amount : "none");
        QTemporaryDir dir;
        const QString path = dir.filePath("Mezdovar.INI");
        if (c.amount) {
            mz::IniFile ini(path);
            ini.write("Olajsava", "DodatnaSplosnaZnesek 1", c.amount);
            ini.write("Olajsava", "DodatnaSplosnaDo 1", c.top);
        }
        EXPECT_EQ(repairReliefSettings(path), c.written);
        if (c.amount) {
            EXPECT_EQ(mz::IniFile(path).readString("Olajsava", "DodatnaSplosnaZnesek 1"), c.after);
            EXPECT_EQ(mz::IniFile(path).readString("Olajsava", "DodatnaSplosnaDo 1"), c.top);
        }
        EXPECT_FALSE(repairReliefSettings(path));   // once only
    }
}

} // namespace
