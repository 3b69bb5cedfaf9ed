#pragma once
// The test company with three REK-1 runs of 2012 stored as the pay-slip run and the
// management builder leave them, with figures small enough to check by eye:
//   July (kind 1): the header's form lines, contribution lines of both sides (an
//     employee line of code 307, no line of the form's, without an amount among them),
//     three "197" brackets (the first with no
//     one in it) and three pay slips (a benefit on the first, contribution lines of
//     code 305 that no pass takes, a worker with an identification number, a
//     non-resident with a country code);
//   month 13 (kind 2): one holiday-allowance slip of pay code "026" only, no
//   contribution lines, no brackets;
//   month 51 (kind 5): management return 7 with two management contracts (one with a
//   tax base of 0), a contract of another kind and one of another return beside them.

#include "fixtures/company_folder.h"

namespace rek1test {

using fixtures::dec;

constexpr qint32 kYear = 2012;
constexpr quint8 kJuly = 7, kHolidayMonth = 13, kManagementMonth = 51;
constexpr qint32 kManagementReturn = 7;

struct Company : fixtures::CompanyFolder {
    Company()
    {
        mz::Store &s = *store;

        PRISPEVKI management;
        management.SIFRA = 406;
        management.NAZIV = "Prispevek poslovodnih oseb";
        management.TIP = "1";
        management.PROCENT = dec("8.850");
        management.TRANSRACUN = "01100-8880000002";
        management.MODULSKLICA = "19";
        management.SKLIC = "45110";
        s.add(management);

        changeWorker(fixtures::kWorkerHourly, [](DELAVCI &d) { d.IDENTIFIKACIJSKASTEVILKA = "AT-998877"; });
        changeWorker(fixtures::kWorkerFlatRate, [](DELAVCI &d) {
            d.BREZSPLOSNEOLAJSAVE = 1;
            d.SIFRADRZAVA = 40;
        });

        july();
        holiday();
        managementReturn();
    }

    void changeWorker(qint32 id, const std::function<void(DELAVCI &)> &f)
    {
        DELAVCI d;
        d.ID = id;
        store->fetch(DELAVCI::KEY_SIFRA, d);
        f(d);
        store->put(d);
    }

    void changeRun(quint8 month, const std::function<void(PLACA &)> &f)
    {
        PLACA p;
        p.LETO = kYear;
        p.MESEC = month;
        store->fetch(PLACA::KEY_LETOMESEC, p);
        f(p);
        store->put(p);
    }

    void addBracket(quint8 month, qint32 bracket, const char *upper, const char *count, const char *base,
                    const char *rate, const char *tax)
    {
        PLACAZBIR z;
        z.LETO = kYear;
        z.MESEC = month;
        z.KODA = "197";
        z.SIFRA = bracket;
        z.KONCNAPLACA = dec(upper);
        z.KOLICINA = dec(count);
        z.OSNOVA = dec(base);
        z.STOPNJA = dec(rate);
        z.ZNESEK = dec(tax);
        store->add(z);
    }

    void addSlip(quint8 month, qint32 worker, const char *gross, const char *tax)
    {
        LISTA l;
        l.LETO = kYear;
        l.MESEC = month;
        l.ID = worker;
        l.BOD = dec(gross);
        l.DOHODNINA = dec(tax);
        store->add(l);
    }

    void addItem(quint8 month, qint32 worker, const char *code, const char *gross)
    {
        POSTAVKELISTA i;
        i.LETO = kYear;
        i.MESEC = month;
        i.ID = worker;
        i.KODA = code;
        i.BRUTO = dec(gross);
        store->add(i);
    }

    void addSlipContribution(quint8 month, qint32 worker, const char *side, qint16 code, const char *rate,
                             const char *amount)
    {
        POSTAVKELISTAPRISPEVKI p;
        p.LETO = kYear;
        p.MESEC = month;
        p.ID = worker;
        p.TIP = side;
        p.SIFRA = code;
        p.PROCENT = dec(rate);
        p.ZNESEK = dec(amount);
        store->add(p);
    }

    void addRunContribution(quint8 month, const char *side, qint16 code, const char *rate, const char *calculated,
                            const char *paid)
    {
        POSTAVKEREK r;
        r.LETO = kYear;
        r.MESEC = month;
        r.TIP = side;
        r.SIFRA = code;
        r.PROCENT = dec(rate);
        r.ZNESEKOBRAC = dec(calculated);
        r.ZNESEKPLACILO = dec(paid);
        store->add(r);
    }

    // A contribution of the list, paid as the employee's pension.
    void contribution(qint16 code, const char *side, quint8 onUnpaidDifference, quint8 onUnpaidAbsence)
    {
        PRISPEVKI p;
        p.SIFRA = code;
        p.NAZIV = QStringLiteral("Prispevek %1").arg(code);
        p.TIP = side;
        p.PROCENT = dec("1.000");
        p.TRANSRACUN = "SI56 0110 0888 3000 073";
        p.MODULSKLICA = "19";
        p.SKLIC = "45101";
        p.UPNMODEL = "19";
        p.UPNSKLIC = "43028";
        p.UPNSKLIC2 = "45101";
        p.NEIZPLACANARAZLIKA = onUnpaidDifference;
        p.NEPLACANAODSOTNOST = onUnpaidAbsence;
        store->add(p);
    }

    void changeRunContribution(quint8 month, const char *side, qint16 code, const char *amount)
    {
        POSTAVKEREK r;
        r.LETO = kYear;
        r.MESEC = month;
        r.TIP = side;
        r.SIFRA = code;
        store->fetch(POSTAVKEREK::KEY_LETOMESECTIPID, r);
        r.ZNESEKOBRAC = r.ZNESEKPLACILO = dec(amount);
        store->put(r);
    }

    void july()
    {
        PLACA p;
        p.LETO = kYear;
        p.MESEC = kJuly;
        p.TIP = 1;
        p.REK1_004 = "NE";
        p.REK1_010 = QString::fromUtf8("1001 Plača in nadomestilo plače");
        p.REK1_011A = 1;
        p.REK1_012 = QDate(2012, 8, 16);
        p.REK1_013 = 2;
        p.REK1_013A = 0;
        p.REK1_014 = 1;
        p.REK1_015 = dec("2881.80");
        p.REK1_101 = dec("3728.00");
        p.REK1_102 = dec("3628.00");
        p.REK1_103 = dec("100.00");
        p.REK1_201 = dec("470.00");
        p.REK1_301 = dec("3258.00");
        p.REK1_401 = dec("0");
        p.REK1_402 = dec("12.34");
        p.REK1_406R = "SI56 0110 0888 0000 123 19 50223054-40002";
        p.REK1_406 = dec("0");
        p.REK1_801_STEVILO = 2;
        p.REK1_801 = dec("123.4");
        p.REK1_802_STEVILO = 0;
        store->add(p);

        addRunContribution(kJuly, "2", 301, "6.360", "237.10", "237.10");
        addRunContribution(kJuly, "2", 302, "15.500", "577.84", "577.84");
        addRunContribution(kJuly, "2", 307, "1.000", "0.00", "0.00");
        addRunContribution(kJuly, "1", 401, "6.560", "244.56", "244.56");
        addRunContribution(kJuly, "1", 402, "8.850", "329.93", "329.93");

        addBracket(kJuly, 1, "1400.00", "0", "0", "0.00", "0");
        addBracket(kJuly, 2, "2600.00", "2", "2928.00", "1.00", "29.28");
        addBracket(kJuly, 3, "99999999.99", "1", "800.00", "2.00", "16.00");

        addSlip(kJuly, fixtures::kWorkerMonthly, "1500.00", "150.00");
        addItem(kJuly, fixtures::kWorkerMonthly, "000", "100.00");
        addItem(kJuly, fixtures::kWorkerMonthly, "001", "1400.00");
        addSlipContribution(kJuly, fixtures::kWorkerMonthly, "2", 301, "6.360", "95.40");
        addSlipContribution(kJuly, fixtures::kWorkerMonthly, "2", 302, "15.500", "232.50");
        addSlipContribution(kJuly, fixtures::kWorkerMonthly, "2", 305, "1.000", "5.00");
        addSlipContribution(kJuly, fixtures::kWorkerMonthly, "1", 401, "6.560", "98.40");
        addSlipContribution(kJuly, fixtures::kWorkerMonthly, "1", 405, "0.530", "7.95");

        addSlip(kJuly, fixtures::kWorkerHourly, "1428.00", "120.00");
        addItem(kJuly, fixtures::kWorkerHourly, "001", "1428.00");

        addSlip(kJuly, fixtures::kWorkerFlatRate, "800.00", "200.00");
        addItem(kJuly, fixtures::kWorkerFlatRate, "001", "800.00");
    }

    void holiday()
    {
        PLACA p;
        p.LETO = kYear;
        p.MESEC = kHolidayMonth;
        p.TIP = 2;
        p.REK1_010 = "1090 Regres za letni dopust";
        p.REK1_011A = 2;
        p.REK1_012 = QDate(2012, 7, 31);
        p.REK1_013 = 1;
        p.REK1_015 = dec("800.00");
        p.REK1_101 = dec("800.00");
        store->add(p);

        addSlip(kHolidayMonth, fixtures::kWorkerMonthly, "800.00", "0");
        addItem(kHolidayMonth, fixtures::kWorkerMonthly, "026", "800.00");
    }

    void managementReturn()
    {
        PLACA p;
        p.LETO = kYear;
        p.MESEC = kManagementMonth;
        p.TIP = 5;
        p.ID_REK = kManagementReturn;
        p.LETOOBRACUN = kYear;
        p.MESECOBRACUN = 6;
        p.REK1_010 = "1109 Poslovodni prejemki";
        p.REK1_011A = 1;
        p.REK1_012 = QDate(2012, 7, 10);
        p.REK1_013 = 1;
        p.REK1_101 = dec("1000.00");
        p.REK1_606 = dec("88.50");
        store->add(p);

        auto contract = [&](qint32 id, qint32 worker, quint8 kind, qint32 ret, const char *base, const char *tax) {
            DRUGIPREJEMKI d;
            d.ID = id;
            d.LETO = kYear;
            d.MESEC = 6;
            d.TIPPREJEMEK = kind;
            d.SDELAVEC = worker;
            d.DAVCNAOSNOVA = dec(base);
            d.DAVEKSPLOSNO = dec(tax);
            d.ID_REK1 = ret;
            store->add(d);
        };
        contract(1, fixtures::kWorkerMonthly, 5, kManagementReturn, "1000.00", "250.00");
        contract(2, fixtures::kWorkerLoan, 5, kManagementReturn, "0", "0");
        contract(3, fixtures::kWorkerHourly, 3, kManagementReturn, "500.00", "125.00");   // contract work
        contract(4, fixtures::kWorkerHourly, 5, kManagementReturn + 1, "700.00", "175.00");  // another return
    }
};

} // namespace rek1test
