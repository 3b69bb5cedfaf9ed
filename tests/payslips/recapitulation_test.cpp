// The recapitulation builder over small months written by hand: the lines of an
// empty month, the quota, rebuilding, each class of item, the contribution lines and
// the subtotals, and the total lines' conditions.

#include "payslips/recapitulation.h"

#include "data/tables.h"

#include "fixtures/company_folder.h"

namespace {

mz::Decimal dec(const char *s) { return mz::Decimal::parse(QString::fromLatin1(s)); }
QString money(const mz::Decimal &d) { return d.toString(2); }

constexpr qint32 kYear = 2012;
constexpr quint8 kMonth = 3;

class Recapitulation : public fixtures::CompanyTest {
protected:
    Recapitulation() : CompanyTest(fixtures::Contents::TablesOnly) {}
    void SetUp() override
    {
        for (auto [code, text] : {std::pair{"001", "Redno delo"}, std::pair{"004", "Nadure"},
                                  std::pair{"020", "Neplačana odsotnost"}, std::pair{"087", "Drugo"},
                                  std::pair{"091", "Razlika bolniške"}, std::pair{"199", "Krediti"}}) {
            KODEPLAC k;
            k.KODA = code;
            k.OPIS = text;
            store->add(k);
        }
    }

    void header(const char *quota, quint8 month = kMonth)
    {
        PLACA h;
        h.LETO = kYear;
        h.MESEC = month;
        h.ZNESEKKVOTEINVALIDI = dec(quota);
        store->add(h);
    }
    void item(qint32 worker, const char *code, const char *quantity, const char *gross, const char *net,
              const char *tax = "0", quint8 month = kMonth)
    {
        POSTAVKELISTA p;
        p.LETO = kYear;
        p.MESEC = month;
        p.ID = worker;
        p.KODA = code;
        p.KOLICINA = dec(quantity);
        p.BRUTO = dec(gross);
        p.NETO = dec(net);
        p.DOHODNINA = dec(tax);
        store->add(p);
    }
    void rek1(const char *side, qint16 code, const char *rate, const char *amount)
    {
        POSTAVKEREK p;
        p.LETO = kYear;
        p.MESEC = kMonth;
        p.TIP = side;
        p.SIFRA = code;
        p.NAZIV = QStringLiteral("Prispevek %1").arg(code);
        p.PROCENT = dec(rate);
        p.ZNESEKPLACILO = dec(amount);
        store->add(p);
    }
    QStringList build(quint8 month = kMonth)
    {
        payslips::buildRecapitulation(*ctx, data::Period{kYear, month});
        return lines(month);
    }
    QStringList lines(quint8 month = kMonth)
    {
        QStringList out;
        PLACAREKAPITULACIJA l;
        for (mz::Cursor c = store->read(PLACAREKAPITULACIJA::KEY_LETOMESECSORT,
                                        mz::Where().eq("LETO", kYear).eq("MESEC", month));
             c.next(l);)
            out << QStringLiteral("%1 %2 %3 k%4 s%5 c%6 e%7").arg(l.SORT).arg(l.KODA, l.NAZIV, money(l.KOLICINA),
                                                               money(l.STOPNJA), money(l.ZNESEKPODJETJE),
                                                               money(l.ZNESEKZAPOSLENI));
        return out;
    }
    QString line(const QStringList &all, const QString &code)
    {
        for (const QString &l : all)
            if (l.section(' ', 1, 1) == code)
                return l;
        return QString();
    }

};

const QStringList kEmptyMonth = {
    "110 110 Bruto plača k0.00 s0.00 c0.00 e0.00",
    "290 290 Osnova za prispevke k0.00 s0.00 c0.00 e0.00",
    "310 310 Prispevki iz k0.00 s0.00 c0.00 e0.00",
    "320 320 Prispevki iz - posebni k0.00 s0.00 c0.00 e0.00",
    "370 370 Osnova za prispevke k0.00 s0.00 c0.00 e0.00",
    "410 410 Prispevki na k0.00 s0.00 c0.00 e0.00",
};

TEST_F(Recapitulation, AnEmptyMonthHasSixLinesAndTheQuotaAddsTwo)
{
    // No pay run at all: still built, no quota line; the PLACA buffer is cleared.
    ctx->buf<PLACA>().LETO = 1999;
    EXPECT_EQ(build(), kEmptyMonth);
    EXPECT_EQ(ctx->buf<PLACA>().LETO, 0);

    header("350.00");
    QStringList expected = kEmptyMonth;
    expected << "917 917 Znesek kvote invalidi k0.00 s0.00 c350.00 e0.00"
             << "920 920 Bruto plača v breme podjetja k0.00 s0.00 c350.00 e0.00";
    EXPECT_EQ(build(), expected);
    EXPECT_EQ(ctx->buf<PLACA>().MESEC, kMonth);   // the buffer holds the month's run
}

TEST_F(Recapitulation, ABuildReplacesTheMonthOnly)
{
    header("0");
    item(1, "001", "160", "1000.00", "779.00");
    header("0", 4);
    item(1, "001", "150", "900.00", "701.10", "0", 4);
    const QStringList april = build(4);
    const QStringList once = build();

    // A line edited or added by hand is lost at the next build.
    PLACAREKAPITULACIJA extra;
    extra.LETO = kYear;
    extra.MESEC = kMonth;
    extra.KODA = "999";
    extra.SORT = 999;
    store->add(extra);
    EXPECT_EQ(build(), once);
    EXPECT_EQ(lines(4), april);
}

TEST_F(Recapitulation, ItemsByClass)
{
    header("0");
    item(1, "001", "160", "1000.00", "779.00");
    item(2, "001", "80", "500.00", "389.50");      // several workers: one line
    item(1, "004", "10", "100.00", "77.90");       // in the subtotal, not its hours
    item(1, "020", "8", "40.00", "31.16");         // own line, outside the subtotal
    item(1, "091", "0", "60.00", "46.74");         // own line, outside the subtotal
    item(1, "000", "0", "50.00", "0");             // benefits in kind: B
    item(1, "087", "3", "70.00", "70.00");         // a code of no class: a line of 0 at SORT 0
    item(1, "195", "0", "0", "0", "900.00");       // no line
    item(1, "196", "0", "0", "0", "150.00");       // employees' column from the tax
    item(2, "196", "0", "0", "0", "20.00");
    item(1, "197", "0", "8.00", "0");              // only the total line 500
    item(1, "071", "20", "0", "82.00");
    item(1, "199", "0", "0", "100.00");
    item(1, "301", "0", "0", "12.00");
    const QStringList got = build();

    EXPECT_EQ(line(got, "001"), "1 001 Redno delo k240.00 s0.00 c1500.00 e1168.50");
    EXPECT_EQ(line(got, "004"), "4 004 Nadure k10.00 s0.00 c100.00 e77.90");
    EXPECT_EQ(line(got, "020"), "20 020 Neplačana odsotnost k8.00 s0.00 c40.00 e31.16");
    EXPECT_EQ(line(got, "091"), "91 091 Razlika bolniške k0.00 s0.00 c60.00 e46.74");
    EXPECT_EQ(line(got, "110"), "110 110 Bruto plača k240.00 s0.00 c1600.00 e1246.40");
    EXPECT_EQ(line(got, "000"), "0 000  k0.00 s0.00 c50.00 e0.00");
    EXPECT_EQ(line(got, "087"), "0 087 Drugo k0.00 s0.00 c0.00 e0.00");
    EXPECT_EQ(line(got, "195"), QString());
    EXPECT_EQ(line(got, "196"), "350 196  k0.00 s0.00 c0.00 e170.00");
    EXPECT_EQ(line(got, "197"), "500 197 Davek na plače k0.00 s0.00 c8.00 e0.00");
    EXPECT_EQ(line(got, "290"), "290 290 Osnova za prispevke k0.00 s0.00 c0.00 e1650.00");   // G + B
    EXPECT_EQ(line(got, "071"), "700 071  k20.00 s0.00 c82.00 e82.00");
    EXPECT_EQ(line(got, "199"), "800 199 Krediti k0.00 s0.00 c100.00 e100.00");
    // "301" has no REK-1 line here: a line of its own at SORT 0; R goes to "800".
    EXPECT_EQ(line(got, "301"), "0 301  k0.00 s0.00 c0.00 e0.00");
    EXPECT_EQ(line(got, "800"), "800 800 Drugi stroški k0.00 s0.00 c12.00 e12.00");
    // N = 1600 - 0 - 170 = 1430; D - R = 100 - 12 = 88; K = N + 82 - 88 = 1424
    EXPECT_EQ(line(got, "360"), "360 360 Čista plača k0.00 s0.00 c0.00 e1430.00");
    EXPECT_EQ(line(got, "810"), "810 810 Stroški skupaj k0.00 s0.00 c88.00 e88.00");
    EXPECT_EQ(line(got, "900"), "900 900 Plača, dodatki in stroški k0.00 s0.00 c0.00 e1424.00");
    EXPECT_EQ(line(got, "600"), "600 600 Bruto plače skupaj k0.00 s0.00 c1608.00 e0.00");
    EXPECT_EQ(line(got, "920"), "920 920 Bruto plača v breme podjetja k0.00 s0.00 c1690.00 e0.00");
}

TEST_F(Recapitulation, ContributionLinesAndTheirSubtotals)
{
    // The pay-slip run writes each line on the side of who bears it; the recapitulation
    // takes every line of both sides, whatever its code.
    header("0");
    rek1("0", 301, "1.000", "10.00");     // side 0: never read
    rek1("1", 250, "0.700", "10.00");     // employer's below 300: among the employer's lines
    rek1("1", 307, "1.000", "7.00");      // an employee's borne by the employer: the same
    rek1("1", 401, "6.565", "65.65");     // rate taken to two places
    rek1("1", 402, "8.850", "88.50");
    rek1("2", 301, "6.360", "63.60");
    rek1("2", 305, "1.000", "10.00");     // 315 and 316, printed under "320"
    rek1("2", 306, "0.500", "5.00");
    rek1("3", 308, "1.000", "10.00");     // no side: skipped
    item(1, "401", "0", "0", "20.00");    // finds the REK-1 line of 401 and leaves it
    const QStringList got = build();
    EXPECT_EQ(got, QStringList({
                       "110 110 Bruto plača k0.00 s0.00 c0.00 e0.00",
                       "290 290 Osnova za prispevke k0.00 s0.00 c0.00 e0.00",
                       "301 301 Prispevek 301 k0.00 s6.36 c0.00 e63.60",
                       "310 310 Prispevki iz k0.00 s6.36 c0.00 e63.60",
                       "315 305 Prispevek 305 k0.00 s1.00 c0.00 e10.00",
                       "316 306 Prispevek 306 k0.00 s0.50 c0.00 e5.00",
                       "320 320 Prispevki iz - posebni k0.00 s1.50 c0.00 e15.00",
                       // N = G - E - T = 0 - 78.60 - 0: every employee line is withheld alike
                       "360 360 Čista plača k0.00 s0.00 c0.00 e-78.60",
                       "370 370 Osnova za prispevke k0.00 s0.00 c0.00 e0.00",
                       "400 250 Prispevek 250 k0.00 s0.70 c10.00 e0.00",
                       "400 307 Prispevek 307 k0.00 s1.00 c7.00 e0.00",
                       "401 401 Prispevek 401 k0.00 s6.57 c65.65 e0.00",
                       "402 402 Prispevek 402 k0.00 s8.85 c88.50 e0.00",
                       "410 410 Prispevki na k0.00 s17.12 c171.15 e0.00",
                       "600 600 Bruto plače skupaj k0.00 s0.00 c171.15 e0.00",
                       // K = N
                       "900 900 Plača, dodatki in stroški k0.00 s0.00 c0.00 e-78.60",
                       "910 910 Plača zaposlenih k0.00 s0.00 c0.00 e-78.60",
                       "915 915 Obvez.dodat.pok.zavarovanje k0.00 s0.00 c20.00 e0.00",
                       "920 920 Bruto plača v breme podjetja k0.00 s0.00 c171.15 e0.00",
                   }));
}

TEST_F(Recapitulation, NoNetTotalsWhenKIsZero)
{
    header("0");
    rek1("2", 305, "1.000", "10.00");     // E = 10
    item(1, "001", "8", "10.00", "10.00");  // G = 10, so N = 0 and K = 0
    const QStringList got = build();
    EXPECT_EQ(line(got, "360"), QString());
    EXPECT_EQ(line(got, "900"), QString());
    EXPECT_EQ(line(got, "910"), QString());
    EXPECT_EQ(line(got, "920"), "920 920 Bruto plača v breme podjetja k0.00 s0.00 c10.00 e0.00");   // G
}

} // namespace
