#pragma once
// The year of 10,000 workers the yearly benchmarks share, built once per benchmark
// program in a temporary folder (and, for benchmarks that also measure a smaller
// company, a year of another number of workers beside it, built once too): the
// fixture company, workers 100 to 10,099 (each in
// the union and the municipality, with a tax office) and the twelve regular runs of
// 2012, a slip for every worker in each (paid on the 5th of the next month) with its
// items: the gross ("001"), union dues ("190"), a municipal self-contribution ("191")
// and the income tax ("196"). Every worker has an EMŠO that passes its check.
// Under the test command (size.h) the year has its small size in place of 10,000.

#include "data/tables.h"
#include "fixtures/company_fixture.h"
#include "platform/store/store.h"
#include "size.h"

#include <QDate>
#include <QTemporaryDir>
#include <cstdlib>
#include <map>
#include <memory>

namespace bench {

inline const int kYearWorkers = workers(10000);
constexpr int kYearMonths = 12;
constexpr qint32 kYear = 2012;
constexpr qint32 kFirstYearWorker = 100;

struct YearCompany {
    QTemporaryDir dir;
    std::unique_ptr<mz::Store> store;
    int workers;

    explicit YearCompany(int workerCount = kYearWorkers) : workers(workerCount)
    {
        store = std::make_unique<mz::Store>(dir.filePath("data.db"));
        store->ensureSchema(data::allTables());
        fixtures::buildCompany(*store);
        mz::Transaction tx(*store);
        DELAVCI d;
        for (int i = kFirstYearWorker; i < kFirstYearWorker + workers; ++i) {
            d.clear();
            d.ID = i;
            d.IME = name(i);
            d.SIFRASINDIKATA = quint8(fixtures::kUnion);
            d.SIFRAOBCINA = fixtures::kMunicipality;
            d.ID_DAVCNAIZPOSTAVA = qint16(1 + i % 30);
            d.EMSO = emso(i);
            store->add(d);
        }
        PLACA run;
        LISTA l;
        POSTAVKELISTA p;
        for (int m = 1; m <= kYearMonths; ++m) {
            run.clear();
            run.LETO = kYear;
            run.MESEC = quint8(m);
            run.TIP = 1;
            store->add(run);
            for (int i = kFirstYearWorker; i < kFirstYearWorker + workers; ++i) {
                l.clear();
                l.LETO = kYear;
                l.MESEC = quint8(m);
                l.ID = i;
                l.IME = name(i);
                l.SIFRABANKE = qint16(1 + i % 2);
                l.BOD = mz::Decimal::fromUnits(150000 + i, 2);
                l.NETO = mz::Decimal::fromUnits(100000 + i, 2);
                l.NAKAZILO = l.NETO;
                l.PRISPEVKIIZPLACE = mz::Decimal::fromUnits(33000 + i, 2);
                l.PRISPEVKINAPLACO = mz::Decimal::fromUnits(24000 + i, 2);
                l.DOHODNINA = mz::Decimal::fromUnits(15000 + i, 2);
                l.DATUMNAKAZILA = QDate(kYear, m, 5).addMonths(1);
                store->add(l);
                const struct {
                    const char *code;
                    mz::Decimal bruto, neto;
                } items[] = {{"001", l.BOD, {}},
                             {"190", {}, mz::Decimal::fromUnits(1000 + i % 97, 2)},
                             {"191", {}, mz::Decimal::fromUnits(1000 + i % 97, 2)},
                             {"196", {}, {}}};
                for (const auto &item : items) {
                    p.clear();
                    p.LETO = kYear;
                    p.MESEC = quint8(m);
                    p.ID = i;
                    p.KODA = item.code;
                    p.BRUTO = item.bruto;
                    p.NETO = item.neto;
                    store->add(p);
                }
            }
        }
        tx.commit();
    }

    // A valid EMŠO of its own for each worker: born between 1950 and 1999 on a day of the
    // first 28 of a month, register 50, a serial number and its check digit.
    static QString emso(int worker)
    {
        const int day = 1 + worker % 28, month = 1 + worker / 28 % 12, year = 950 + worker / 336 % 50;
        for (int serial = worker % 1000;; serial = (serial + 1) % 1000) {
            const QString digits = QStringLiteral("%1%2%3").arg(day, 2, 10, QChar('0')).arg(month, 2, 10, QChar('0')).arg(year, 3, 10, QChar('0'))
                                   + QStringLiteral("50%1").arg(serial, 3, 10, QChar('0'));
            static const int weights[12] = {7, 6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
            int sum = 0;
            for (int i = 0; i < 12; ++i)
                sum += (digits.at(i).unicode() - '0') * weights[i];
            const int check = sum % 11 == 0 ? 0 : 11 - sum % 11;
            if (check < 10)
                return digits + QChar('0' + check);
        }
    }

    static QString name(int worker) { return QStringLiteral("Priimek %1 Ime").arg(worker, 5, 10, QChar('0')); }
};

// The years of the benchmark program by their number of workers.
inline std::map<int, std::unique_ptr<YearCompany>> &builtYears()
{
    static std::map<int, std::unique_ptr<YearCompany>> years;
    return years;
}

// The year of `workers` workers of the benchmark program, each built once.
inline YearCompany &yearCompany(int workers)
{
    std::unique_ptr<YearCompany> &y = builtYears()[workers];
    if (!y) {
        y = std::make_unique<YearCompany>(workers);
        // The years go at the end before the SQL machinery their stores started (after
        // the map was made) does.
        static const bool cleared = (std::atexit([] { builtYears().clear(); }), true);
        (void)cleared;
    }
    return *y;
}

// The year of 10,000 workers.
inline YearCompany &yearCompany() { return yearCompany(kYearWorkers); }

} // namespace bench
