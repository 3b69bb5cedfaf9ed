#pragma once
// A generated month for the month benchmarks: the fixture company with `workers` more
// active workers (fixtures::addGeneratedWorkers), June 2012's header with the hours
// from its days, the month prepared as the clerk prepares it, every worker eating and
// commuting (by km or by ticket), every tenth one repaying a loan.

#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_fixture.h"
#include "fixtures/company_folder.h"
#include "payroll/payrun.h"
#include "payroll/preparation.h"
#include "platform/store/context.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

namespace bench {

struct MonthCompany {
    QTemporaryDir dir;
    std::unique_ptr<mz::Store> store;
    std::unique_ptr<mz::Context> ctx;

    explicit MonthCompany(int workers)
    {
        fixtures::setDefaultGlobals(dir.path());
        store = std::make_unique<mz::Store>(dbPath());
        store->ensureSchema(data::allTables());
        fixtures::buildCompany(*store);
        fixtures::addGeneratedWorkers(*store, workers);
        {
            mz::Transaction tx(*store);
            DELAVCI w;
            for (mz::Cursor c = store->read(DELAVCI::KEY_SIFRA, mz::Where().ge("ID", fixtures::kFirstGeneratedWorker));
                 c.next(w);) {
                w.SIFRARELACIJE = qint16(w.ID % 2 ? fixtures::kRouteByKm : fixtures::kRouteByTicket);
                w.MALICA = 1;
                w.TOCKE = mz::Decimal::fromUnits(600 + w.ID % 400, 2);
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
            store->put(r);
        }
        tx.commit();
    }
    QString dbPath() const { return dir.filePath(QStringLiteral("data.db")); }
    // Where the month before a run is kept for the probe.
    QString copyPath() const { return dir.filePath(QStringLiteral("probe.db")); }
};

} // namespace bench
