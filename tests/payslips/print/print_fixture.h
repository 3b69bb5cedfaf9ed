#pragma once
// Pay slips written by hand into the test company, with figures chosen so that every
// line of the printed slip can be worked out on paper:
//
// March 2012, a regular run ("marec 2012", relief 270,83):
//   Novak Janez (1)   gross items 001 (160 h, 1.400,00), 000 benefit 200,00, 020 (8 h, 80,00)
//                     and 091 (30,00); meals 071 82,00, deduction 192 12,50, two loans 199 of
//                     100,00 and 50,00, pension insurance 401 20,00, tax items 195 and 196;
//                     employee contributions 301 and 302, a special one (310) and a zero one
//                     (303), no employer's (301 and 310 take the unpaid absence of 020 by
//                     their rule); net 1.000,00, payroll tax 10,00
//   Krajnc Marko (5)  a non-resident with points and one employer contribution
//   Kovač Marija (2)  two children: the dependants relief
// Month 13 of 2012, a holiday-allowance run (kind 2): Novak Janez with points and a
//   dependants relief that the slip must not show.

#include "data/tables.h"
#include "fixtures/company_fixture.h"
#include "platform/report/pagemodel.h"
#include "platform/store/store.h"

#include <QDate>
#include <QStringList>

#include <algorithm>

namespace printtest {

inline mz::Decimal dec(const char *s) { return mz::Decimal::parse(QString::fromLatin1(s)); }

constexpr int kYear = 2012;
constexpr int kMarch = 3;
constexpr int kHoliday = 13;
constexpr qint16 kSpecialContribution = 310;

inline void addRun(mz::Store &s, int month, quint8 kind, const char *period)
{
    PLACA p;
    p.LETO = kYear;
    p.MESEC = quint8(month);
    p.TIP = kind;
    p.REK1_3 = period;
    p.POVPRECNIBOD = dec("1520.25");
    p.SPLOSNAOLAJSAVAZNESEK = dec("270.83");
    s.add(p);
}

inline LISTA slip(qint32 worker, const char *name, int month)
{
    LISTA l;
    l.LETO = kYear;
    l.MESEC = quint8(month);
    l.ID = worker;
    l.IME = name;
    l.NORMA = 100;
    l.OSEBNAOCEN = 100;
    l.DOPUST = 20;
    l.DOPUSTPORABLJEN = 5;
    l.DOPUSTNAVOLJO = 15;
    l.DELOVNADOBALET = 7;
    l.DELOVNADOBAMESECEV = 3;
    l.DATUMNAKAZILA = QDate(2012, 4, 5);
    return l;
}

inline void item(mz::Store &s, const LISTA &l, const char *code, const char *qty, const char *gross,
                 const char *net, const char *account = "", qint16 remaining = 0)
{
    POSTAVKELISTA p;
    p.LETO = l.LETO;
    p.MESEC = l.MESEC;
    p.ID = l.ID;
    p.KODA = code;
    p.KOLICINA = dec(qty);
    p.BRUTO = dec(gross);
    p.NETO = dec(net);
    p.PARTIJAKREDITA = account;
    p.IDKREDITORJA = fixtures::kCreditor;
    p.PREOSTALIHOBROKOVKREDITA = remaining;
    s.add(p);
}

inline void line(mz::Store &s, const LISTA &l, qint16 code, const char *side, const char *rate, const char *amount)
{
    POSTAVKELISTAPRISPEVKI p;
    p.LETO = l.LETO;
    p.MESEC = l.MESEC;
    p.ID = l.ID;
    p.SIFRA = code;
    p.TIP = side;
    p.PROCENT = dec(rate);
    p.ZNESEK = dec(amount);
    s.add(p);
}

// Adds the runs and slips above to a store holding the test company.
inline void addSlips(mz::Store &s)
{
    mz::Transaction tx(s);
    PRISPEVKI special;
    special.SIFRA = kSpecialContribution;
    special.NAZIV = "Prispevki od neplačane odsotnosti";
    special.TIP = "2";
    special.NEPLACANAODSOTNOST = 1;
    s.add(special);

    DELAVCI gone;
    gone.ID = fixtures::kWorkerInactive;
    s.fetch(DELAVCI::KEY_SIFRA, gone);
    gone.BREZSPLOSNEOLAJSAVE = 1;
    s.put(gone);

    addRun(s, kMarch, 1, "marec 2012");
    addRun(s, kHoliday, 2, "regres 2012");

    LISTA novak = slip(fixtures::kWorkerMonthly, "Novak Janez", kMarch);
    novak.BOD = dec("1510.00");
    novak.NETO = dec("1000.00");
    novak.NAKAZILO = dec("919.50");
    novak.DAVEKNAPLACE = dec("10.00");
    novak.OSNOVADOHODNINA = dec("900.00");
    novak.DOHODNINA = dec("150.00");
    novak.URNAPOSTAVKA = dec("8.93");
    novak.PRISPEVKIIZPLACE = dec("306.04");
    novak.NEPLACANAODSOTNOST = dec("80.00");   // item 020
    s.add(novak);
    item(s, novak, "001", "160", "1400.00", "0");
    item(s, novak, "000", "0", "200.00", "0");
    item(s, novak, "020", "8", "80.00", "0");
    item(s, novak, "071", "20", "0", "82.00");
    item(s, novak, "091", "0", "30.00", "0");
    item(s, novak, "192", "0", "0", "12.50");
    item(s, novak, "195", "0", "900.00", "900.00");
    item(s, novak, "196", "0", "150.00", "150.00");
    item(s, novak, "199", "0", "0", "100.00", "K-100", 5);
    item(s, novak, "199", "0", "0", "50.00", "K-200", 2);
    item(s, novak, "401", "0", "0", "20.00");
    line(s, novak, fixtures::kEmployeeHealth, "2", "6.360", "89.04");
    line(s, novak, fixtures::kEmployeePension, "2", "15.500", "217.00");
    line(s, novak, fixtures::kEmployeeUnemployment, "2", "0.140", "0");
    line(s, novak, kSpecialContribution, "2", "22.100", "5.00");

    LISTA krajnc = slip(fixtures::kWorkerInactive, "Krajnc Marko", kMarch);
    krajnc.TOCKE = dec("12.50");
    krajnc.NETO = dec("700.00");
    krajnc.NAKAZILO = dec("700.00");
    s.add(krajnc);
    item(s, krajnc, "001", "168", "1100.00", "0");
    line(s, krajnc, fixtures::kEmployerPension, "1", "8.850", "97.35");

    LISTA kovac = slip(fixtures::kWorkerHourly, "Kovač Marija", kMarch);
    kovac.NETO = dec("1100.00");
    kovac.NAKAZILO = dec("1100.00");
    kovac.STEVILOOTROK = 2;
    kovac.PROCENTOLAJSAVE = 100;
    kovac.ZNESEKOLAJSAVEOTROK = dec("405.00");
    s.add(kovac);
    item(s, kovac, "001", "168", "1428.00", "0");

    LISTA regres = slip(fixtures::kWorkerMonthly, "Novak Janez", kHoliday);
    regres.TOCKE = dec("10.00");
    regres.URNAPOSTAVKA = dec("8.93");
    regres.ZNESEKOLAJSAVEOTROK = dec("50.00");
    regres.NETO = dec("600.00");
    regres.NAKAZILO = dec("600.00");
    s.add(regres);
    item(s, regres, "002", "0", "700.00", "0");
    tx.commit();
}

// The texts on the line of the first item reading `label`, left to right, the label
// itself and blank fields left out; empty when no item reads `label`.
inline QStringList lineOf(const mz::report::Page &page, const QString &label)
{
    const auto found = page.find(label);
    if (found.empty())
        return {};
    const double top = found.front()->box.top();
    std::vector<const mz::report::TextItem *> row;
    for (const auto &it : page.items)
        if (const auto *t = std::get_if<mz::report::TextItem>(&it);
            t && t != found.front() && !t->text.isEmpty() && std::abs(t->box.top() - top) < 0.05)
            row.push_back(t);
    std::sort(row.begin(), row.end(), [](auto *a, auto *b) { return a->box.left() < b->box.left(); });
    QStringList out;
    for (const auto *t : row)
        out << t->text;
    return out;
}

// How many text items of the page read `text`.
inline int count(const mz::report::Page &page, const QString &text) { return int(page.find(text).size()); }

} // namespace printtest
