#pragma once
// The test company with June 2012 calculated on its sheet: a header of a regular run
// and the sheet's rows as the calculation would have left them, with figures chosen
// so that every amount of the pay slips can be worked out by hand. The five fixture
// workers have rows (the inactive one too) and so has worker 9, who is missing from
// DELAVCI.
//
// Each table of the month can be read back as text lines, one per row in key order,
// so a test compares a whole table at once.

#include "data/globals/glo.h"
#include "fixtures/company_folder.h"
#include "payroll/sheet.h"
#include "payslips/run.h"

namespace payslipstest {

inline mz::Decimal dec(const char *s) { return mz::Decimal::parse(QString::fromLatin1(s)); }
inline QString money(const mz::Decimal &d) { return d.toString(2); }

constexpr qint32 kYear = 2012;
constexpr qint32 kMonth = 6;
constexpr qint32 kMissingWorker = 9;

class Month : public fixtures::CompanyTest {
protected:
    void SetUp() override
    {
        PLACA h;
        h.LETO = kYear;
        h.MESEC = kMonth;
        h.TIP = 1;
        h.STEVILOUR = 168;
        h.MINIMALNAPLACA = dec("763.06");
        h.PROCENTPRISPEVKOVIZBOD = dec("20.000"); // the run sets the month's own percent
        store->add(h);

        // The inactive worker is a non-resident: the counting pass still counts him.
        DELAVCI gone;
        gone.ID = fixtures::kWorkerInactive;
        store->fetch(DELAVCI::KEY_SIFRA, gone);
        gone.BREZSPLOSNEOLAJSAVE = 1;
        store->put(gone);

        OBRACUN w1 = row(fixtures::kWorkerMonthly, "1500.00");
        w1.K001_URE = dec("160");
        w1.K001 = dec("1400.00");
        w1.K010_URE = dec("8");
        w1.K010 = dec("100.00");
        w1.STEVILOPREVOZOVNADELO = 20;
        w1.K070 = dec("42.00");
        w1.STEVILOMALIC = 20;
        w1.K071 = dec("82.00");
        w1.K190 = dec("15.00");
        w1.K191 = dec("15.00");
        w1.K192 = dec("7.50");
        w1.K195 = dec("900.00");
        w1.K196 = dec("150.00");
        w1.NETO = dec("1168.50");
        w1.NAKAZILO = dec("1130.00");
        store->add(w1);

        OBRACUN w2 = row(fixtures::kWorkerHourly, "1428.00");
        w2.K001_URE = dec("168");
        w2.K001 = dec("1428.00");
        w2.K071 = dec("10.00"); // meals without a count: no item
        w2.STEVILOKILOMETROV = 480;
        w2.K075 = dec("88.80");
        w2.K195 = dec("1000.00");
        w2.K196 = dec("120.00");
        w2.K197 = dec("5.00");
        w2.OSNOVADAVEKNAPLACE = dec("1428.00");
        w2.SIFRADAVKANAPLACE = 1;
        w2.K198 = dec("10.00"); // a second "196" item
        store->add(w2);

        OBRACUN w3 = row(fixtures::kWorkerFlatRate, "600.00");
        w3.K000 = dec("50.00");
        w3.K001_URE = dec("80");
        w3.K001 = dec("600.00");
        w3.K020_URE = dec("8");
        w3.NEPLACANAODSOTNOST = dec("100.00");
        w3.STEVILOPREVOZOVNADELO = 3; // trips without an amount: an item of 0
        w3.K196 = dec("150.00");
        store->add(w3);

        OBRACUN w4 = row(fixtures::kWorkerLoan, "1200.00");
        w4.K001_URE = dec("168");
        w4.K001 = dec("1200.00");
        w4.K199 = dec("100.00");
        w4.K301 = dec("12.00");
        w4.K401 = dec("20.00");
        store->add(w4);

        OBRACUN w5 = row(fixtures::kWorkerInactive, "1100.00");
        w5.K001_URE = dec("168");
        w5.K001 = dec("1100.00");
        store->add(w5);

        OBRACUN w9 = row(kMissingWorker, "900.00");
        w9.K001_URE = dec("168");
        w9.K001 = dec("900.00");
        store->add(w9);

        payroll::recordSheetPeriod(*store, kYear, kMonth, payroll::SheetState::Calculated);
    }
    static OBRACUN row(qint32 worker, const char *gross)
    {
        OBRACUN r;
        r.ID = worker;
        r.BOD = dec(gross);
        r.BOD_OBRACUN = dec(gross);
        r.OSEBNAOCEN = 100;
        r.NORMA = 100;
        return r;
    }
    OBRACUN sheetRow(qint32 worker)
    {
        OBRACUN r;
        r.ID = worker;
        EXPECT_TRUE(store->fetch(OBRACUN::KEY_ID, r)) << worker;
        return r;
    }
    PLACA header()
    {
        PLACA h;
        h.LETO = kYear;
        h.MESEC = kMonth;
        EXPECT_TRUE(store->fetch(PLACA::KEY_LETOMESEC, h));
        return h;
    }

    payslips::RunInput input(bool testRun = false) const
    {
        payslips::RunInput in;
        in.period.year = kYear;
        in.period.month = kMonth;
        in.paymentDate = QDate(2012, 7, 5);
        in.periodText = QStringLiteral("junij 2012");
        in.testRun = testRun;
        in.company = fixtures::kCompany;
        return in;
    }
    // One run in a transaction of its own, committed when it ends normally.
    payslips::PayslipRun::Outcome run(const payslips::RunInput *in = nullptr)
    {
        mz::Transaction tx(*store);
        payslips::PayslipRun r(*ctx, in ? *in : input());
        const auto outcome = r.run();
        tx.commit();
        return outcome;
    }

    // The month's rows of each table as text, in key order.
    template <class T, class F> QStringList lines(const mz::KeyRef &key, F &&format, qint32 month = kMonth)
    {
        QStringList out;
        T rec;
        for (mz::Cursor c = store->read(key, mz::Where().eq("LETO", kYear).eq("MESEC", month)); c.next(rec);)
            out << format(rec);
        return out;
    }
    QStringList items(qint32 month = kMonth)
    {
        return lines<POSTAVKELISTA>(
            POSTAVKELISTA::KEY_LETOMESECDELAVECKODA,
            [](const POSTAVKELISTA &p) {
                return QStringLiteral("%1 %2 q%3 b%4 n%5 p%6 d%7")
                    .arg(p.ID)
                    .arg(p.KODA, money(p.KOLICINA), money(p.BRUTO), money(p.NETO), money(p.PRISPEVKI),
                         money(p.DOHODNINA));
            },
            month);
    }
    QStringList slipLines()
    {
        return lines<POSTAVKELISTAPRISPEVKI>(POSTAVKELISTAPRISPEVKI::KEY_LETOMESEC,
                                             [](const POSTAVKELISTAPRISPEVKI &p) {
                                                 return QStringLiteral("%1 %2/%3 %4 %5")
                                                     .arg(p.ID)
                                                     .arg(p.TIP)
                                                     .arg(p.SIFRA)
                                                     .arg(p.PROCENT.toString(3), money(p.ZNESEK));
                                             });
    }
    QStringList rek1Lines()
    {
        return lines<POSTAVKEREK>(POSTAVKEREK::KEY_LETOMESECTIPID, [](const POSTAVKEREK &p) {
            return QStringLiteral("%1/%2 %3 %4 %5 %6")
                .arg(p.TIP)
                .arg(p.SIFRA)
                .arg(p.PROCENT.toString(3), money(p.ZNESEKPLACILO), money(p.ZNESEKOBRAC), p.TRANSRACUN);
        });
    }
    QStringList summary()
    {
        return lines<SPPRISPEVKIREK>(SPPRISPEVKIREK::KEY_LETOMESECSKUPINA, [](const SPPRISPEVKIREK &p) {
            return QStringLiteral("%1 %2 %3 %4")
                .arg(int(p.SKUPINA))
                .arg(p.NAZIV, p.PROCENT.toString(3), money(p.ZNESEK));
        });
    }
    QStringList recapitulation()
    {
        return lines<PLACAREKAPITULACIJA>(PLACAREKAPITULACIJA::KEY_LETOMESECSORT, [](const PLACAREKAPITULACIJA &p) {
            return QStringLiteral("%1 %2 %3 k%4 s%5 c%6 e%7 /%8")
                .arg(p.SORT)
                .arg(p.KODA, p.NAZIV, money(p.KOLICINA), money(p.STOPNJA), money(p.ZNESEKPODJETJE),
                     money(p.ZNESEKZAPOSLENI))
                .arg(int(p.SESTEVEK));
        });
    }
    QStringList slips()
    {
        return lines<LISTA>(LISTA::KEY_LETOMESEC, [](const LISTA &l) {
            return QStringLiteral("%1 %2 %3 %4 %5 %6")
                .arg(l.ID)
                .arg(l.IME, money(l.BOD), money(l.NETO), l.DATUMNAKAZILA.toString(Qt::ISODate), money(l.DAVEKNAPLACE));
        });
    }
    QStringList totals()
    {
        return lines<PLACAZBIR>(PLACAZBIR::KEY_LETOMESECKODASIFRA, [](const PLACAZBIR &p) {
            return QStringLiteral("%1 %2 %3").arg(p.KODA).arg(p.SIFRA).arg(money(p.ZNESEK));
        });
    }
    // Everything the run replaces, for comparing a month before and after.
    QStringList everything()
    {
        PLACA h = header();
        return QStringList()
               << slips() << items() << slipLines() << rek1Lines() << summary() << totals() << recapitulation()
               << QStringLiteral("PLA %1 %2").arg(h.PROCENTPRISPEVKOVIZBOD.toString(3)).arg(h.STEVILOIZPLACIL);
    }
};

} // namespace payslipstest
