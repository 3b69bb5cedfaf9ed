#pragma once
// A generated month for the month benchmarks: the fixture company with `workers` more
// active workers (fixtures::addGeneratedWorkers), June 2012's header with the hours
// from its days, the month prepared as the clerk prepares it, every worker eating,
// every tenth one repaying a loan. Each generated worker has a route (by km or by
// ticket) and 19 trips entered, but in a regular month (MonthItems::Regular) he keeps
// the way of commuting he was generated with, none: the calculation takes his trips to
// 0 and pays him no commuting. A month of every item (MonthItems::Every) has each of
// them commute, the 19 trips paid, every tenth on a monthly ticket (his route's price
// once); it is paid from the hours at the workers' points (the settings' "Vnos BOD" 0:
// the calculation prices the hours and works out the unpaid difference) and has besides
// what a month pays or charges for a share of the workers as clerks enter it before
// the calculation: benefits in kind, unpaid absence
// (with the contributions the employer pays on it and on the unpaid difference), leave,
// overtime and shift supplements, sick pay within and beyond 30 days (on a low base, so
// short of the minimum wage: the unpaid difference), disability pay, awards, business
// trips, the allowances and deductions entered, union dues and the local levies.

#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_fixture.h"
#include "fixtures/company_folder.h"
#include "payroll/paycodes.h"
#include "payroll/payrun.h"
#include "payroll/preparation.h"
#include "platform/core/inifile.h"
#include "platform/store/context.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

namespace bench {

// What the generated month's rows hold besides regular work and meals.
enum class MonthItems {
    Regular, // nothing else: the generated workers commute not at all
    Every,   // every kind of item a month pays or charges, each for a share of the workers,
             // and commuting for all of them
};

// The contribution codes a month of every item adds: employee contributions the employer
// pays on the unpaid difference alone and on unpaid absence alone.
constexpr qint16 kOnUnpaidDifference = 305, kOnUnpaidAbsence = 306;

struct MonthCompany {
    QTemporaryDir dir;
    std::unique_ptr<mz::Store> store;
    std::unique_ptr<mz::Context> ctx;

    explicit MonthCompany(int workers, MonthItems items = MonthItems::Regular)
    {
        const bool every = items == MonthItems::Every;
        fixtures::setDefaultGlobals(dir.path());
        if (every)
            mz::IniFile(GLO::IMEINI.get()).write("Splosno", "Vnos BOD", "0");
        store = std::make_unique<mz::Store>(dbPath());
        store->ensureSchema(data::allTables());
        fixtures::buildCompany(*store);
        fixtures::addGeneratedWorkers(*store, workers);
        {
            mz::Transaction tx(*store);
            if (every) {
                addFlaggedContribution(kOnUnpaidDifference, "0.500", true);
                addFlaggedContribution(kOnUnpaidAbsence, "1.000", false);
            }
            DELAVCI w;
            for (mz::Cursor c = store->read(DELAVCI::KEY_SIFRA, mz::Where().ge("ID", fixtures::kFirstGeneratedWorker));
                 c.next(w);) {
                w.SIFRARELACIJE = qint16(w.ID % 2 ? fixtures::kRouteByKm : fixtures::kRouteByTicket);
                w.MALICA = 1;
                w.TOCKE = mz::Decimal::fromUnits(600 + w.ID % 400, 2);
                if (every) {
                    const int i = w.ID - fixtures::kFirstGeneratedWorker;
                    // A trip a working day; every tenth a monthly ticket.
                    w.NACINPREVOZA = quint8(i % 10 == 9 ? 1 : 0);
                    if (i % 3 == 0)
                        w.SIFRASINDIKATA = quint8(fixtures::kUnion);
                    if (i % 4 == 3) {
                        w.SIFRAOBCINA = fixtures::kMunicipality;
                        w.SIFRAKRAJEVNESKUPNOSTI = fixtures::kLocalCommunity;
                    }
                }
                store->put(w);
                if (w.ID % 10 == 0) {
                    KREDIT k;
                    k.DELAVEC = w.ID;
                    k.IDKREDITORJA = fixtures::kCreditor;
                    k.PARTIJAKREDITA = QStringLiteral("KR-%1").arg(w.ID);
                    k.STEVILOOBROKOV1 = 12;
                    k.OBROK1 = mz::Decimal::fromUnits(5000 + w.ID % 7000, 2);
                    k.STEVILOOBROKOV = 12;
                    k.ZNESEKKREDITA = mz::Decimal(k.OBROK1) * mz::Decimal(12);
                    k.STEVILOPREOSTALIH = 12;
                    k.ZNESEKPREOSTALIH = k.ZNESEKKREDITA;
                    store->add(k);
                }
            }
            PLACA h;
            h.LETO = 2012;
            h.MESEC = 6;
            payroll::primeNewHeader(*store, h, payroll::HeaderSettings::current());
            h.TIP = 1;
            h.STEVILODNI = 21;
            h.DNIPRAZNIKI = 0;
            h.MINIMALNAPLACA = mz::Decimal::parse(QStringLiteral("763.06"));
            h.SPLOSNAOLAJSAVAZNESEK = mz::Decimal::parse(QStringLiteral("270.07"));
            payroll::applyHoursFromDays(h, payroll::HeaderSettings::current());
            store->add(h);
            tx.commit();
        }
        ctx = std::make_unique<mz::Context>(*store);
        if (payroll::prepareMonth(*ctx, 2012, 6).outcome != payroll::PreparationResult::Done)
            throw std::runtime_error("the month was not prepared");
        mz::Transaction tx(*store);
        OBRACUN r;
        for (mz::Cursor c = store->read(OBRACUN::KEY_ID); c.next(r);) {
            r.STEVILOMALIC = 19;
            r.STEVILOPREVOZOVNADELO = 19;
            if (every && r.ID >= fixtures::kFirstGeneratedWorker)
                enterEveryItem(r, r.ID - fixtures::kFirstGeneratedWorker);
            store->put(r);
        }
        tx.commit();
    }
    // An employee contribution charged only on the unpaid difference (`onDifference`) or
    // only on unpaid absence, which the employer bears; paid with the pension
    // contributions (their account and references).
    void addFlaggedContribution(qint16 code, const char *rate, bool onDifference)
    {
        PRISPEVKI p;
        p.SIFRA = fixtures::kEmployeePension;
        if (!store->fetch(PRISPEVKI::KEY_SIFRA, p))
            throw std::runtime_error("the pension contribution is missing");
        p.SIFRA = code;
        p.NAZIV = QStringLiteral("Prispevek %1").arg(code);
        p.PROCENT = mz::Decimal::parse(QString::fromLatin1(rate));
        p.NEIZPLACANARAZLIKA = onDifference ? 1 : 0;
        p.NEPLACANAODSOTNOST = onDifference ? 0 : 1;
        store->add(p);
    }

    // What a clerk enters on generated worker `i`'s prepared row before the calculation.
    static void enterEveryItem(OBRACUN &r, int i)
    {
        using mz::Decimal;
        auto cents = [](qint64 n) { return Decimal::fromUnits(n, 2); };
        // Hours of regular work moved to another code.
        auto moveHours = [&r](payroll::RowHours &to, int hours) {
            to = Decimal(hours);
            r.K001_URE = Decimal(r.K001_URE) - Decimal(hours);
        };
        if (i % 5 == 0)
            moveHours(r.K020_URE, 8 * (1 + i % 3)); // unpaid absence
        if (i % 4 == 2)
            moveHours(r.K010_URE, 8 * (1 + i % 3)); // annual leave
        if (i % 13 == 6)
            moveHours(r.K011_URE, 8); // special leave
        if (i % 4 == 1)
            r.K040_URE = Decimal(2 + i % 9); // overtime
        if (i % 7 == 2) {                    // shifts
            r.K004_URE = Decimal(40);
            r.K007_URE = Decimal(16);
        }
        if (i % 11 == 5) { // three days sick within 30 days, from last month's hourly rate
            moveHours(r.K061_URE, 24);
            r.K069 = cents(600 + (i + fixtures::kFirstGeneratedWorker) % 400);
        }
        if (i % 23 == 3) { // a whole month sick beyond 30 days on a low base: short of the minimum wage
            r.K063_URE = r.K001_URE;
            r.K001_URE = 0;
            r.K063_OSNOVA = cents(52000 + (i * 311) % 20000);
            r.K067 = Decimal(1); // paid from its base, not from the hourly rate
        }
        if (i % 9 == 4) { // disability pay, refunded
            moveHours(r.K066_URE, 16);
            r.K066 = cents(8000 + i % 3000);
        }
        if (i % 10 == 7)
            r.K045 = cents(5000 + i % 10000); // a bonus
        if (i % 100 == 13)
            r.K051 = cents(12000 + i % 1000); // a jubilee award above the regulated amount
        if (i % 8 == 6)                       // a company car
            r.K000A = cents(8000 + (i * 37) % 15000);
        if (i % 12 == 6) // insurance premiums paid for the worker
            r.K000E = cents(2500 + i % 1000);
        payroll::sumBenefits(r);
        if (i % 6 == 1) { // business trips
            r.STEVILODNEVNIC = quint8(1 + i % 3);
            r.STEVILOPOLDNEVNIC = quint8(i % 2);
            r.STEVILOZNIZANIHDNEVNIC = quint8(i % 12 == 1 ? 1 : 0);
            r.STEVILOKILOMETROV = 50 + i % 300;
        }
        if (i % 25 == 7)
            r.K076 = cents(4500 + i % 5000); // a trip abroad
        if (i % 50 == 13)
            r.K081 = cents(46000); // jubilee awards, severance and aid within the regulated amounts
        if (i % 50 == 38)
            r.K082 = cents(69000);
        if (i % 100 == 63)
            r.K083 = cents(92000);
        if (i % 200 == 113)
            r.K084 = cents(300000);
        if (i % 30 == 17)
            r.K085 = cents(30000);
        if (i % 15 == 8)
            r.K086 = cents(2000 + i % 3000); // another allowance
        if (i % 10 == 3)
            r.K080 = cents(1500 + i % 2000); // another deduction
        if (i % 17 == 2)
            r.K200 = cents(10000 + i % 5000); // maintenance
        if (i % 6 == 2) {                     // other costs refunded and the supplementary insurance premiums
            r.K301 = cents(7407 + i % 1000);
            r.K401 = cents(4444 + i % 1000);
            r.K402 = cents(2963 + i % 1000);
        }
    }

    QString dbPath() const { return dir.filePath(QStringLiteral("data.db")); }
    // Where the month before a run is kept for the probe.
    QString copyPath() const { return dir.filePath(QStringLiteral("probe.db")); }
};

} // namespace bench
