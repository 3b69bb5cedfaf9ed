#pragma once
// Pay slips and items of deductions written by hand into the test company, for the
// listings over a period: a test adds the slips and items its case needs.

#include "data/globals/glo.h"
#include "data/listing/printing.h"
#include "data/listing/selection.h"
#include "data/tables.h"
#include "fixtures/company_fixture.h"
#include "fixtures/report_text.h"
#include "platform/report/bandwriter.h"
#include "platform/store/store.h"

#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace listingtest {

inline mz::Decimal dec(const char *s) { return mz::Decimal::parse(QString::fromLatin1(s)); }

// The runs from (fy, fm) to (ty, tm), for one recipient or (0) all of them.
inline data::listing::Selection period(int fy, int fm, int ty, int tm, qint32 recipient = 0)
{
    data::listing::Selection s;
    s.fromYear = fy;
    s.fromMonth = fm;
    s.toYear = ty;
    s.toMonth = tm;
    s.recipient = recipient;
    return s;
}

// The listing's pages as laid out, without a printer or a file; a listing that fails fails the test.
inline mz::report::Document layOut(data::listing::ListingReport &job)
{
    mz::report::BandWriter writer(job.info().page, job.info().margins);
    mz::report::RunControl control;
    job.layout(writer, control);
    EXPECT_EQ(job.error(), QString());
    return writer.finish();
}

constexpr qint16 kSecondUnion = 2;
constexpr qint16 kSecondCreditor = fixtures::kCreditor2;
constexpr qint32 kSecondBank = fixtures::kBank2;
constexpr qint32 kLargeLocalCommunity = 40000;   // above 32,767

struct Company {
    QTemporaryDir dir;
    std::unique_ptr<mz::Store> store;

    Company()
    {
        GLO::SIFRAPODJETJE = fixtures::kCompany;
        store = std::make_unique<mz::Store>(dir.filePath("data.db"));
        store->ensureSchema(data::allTables());
        fixtures::buildCompany(*store);
        SINDIKAT u;
        u.SIFRA = kSecondUnion;
        u.NAZIV = "Sindikat trgovine";
        store->add(u);
        KRAJEVNESKUPNOSTI ks;
        ks.ID = kLargeLocalCommunity;
        ks.NAZIV = "KS Rožna dolina";
        store->add(ks);
    }

    QString path() const { return store->path(); }

    void slip(int year, int month, qint32 worker, const char *payout = "0", qint16 bank = qint16(fixtures::kBank))
    {
        LISTA l;
        l.LETO = year;
        l.MESEC = quint8(month);
        l.ID = worker;
        l.NAKAZILO = dec(payout);
        l.SIFRABANKE = bank;
        store->add(l);
    }
    // An item of a deduction; the slip it belongs to is the test's to add.
    void item(int year, int month, qint32 worker, const char *code, const char *amount, qint16 creditor = 0,
              const char *account = "")
    {
        POSTAVKELISTA p;
        p.LETO = year;
        p.MESEC = quint8(month);
        p.ID = worker;
        p.KODA = code;
        p.NETO = dec(amount);
        p.IDKREDITORJA = creditor;
        p.PARTIJAKREDITA = account;
        store->add(p);
    }
    // A slip with one item.
    void slipItem(int year, int month, qint32 worker, const char *code, const char *amount)
    {
        slip(year, month, worker);
        item(year, month, worker, code, amount);
    }
    void setWorker(qint32 id, const std::function<void(DELAVCI &)> &change)
    {
        DELAVCI d;
        d.ID = id;
        if (!store->fetch(DELAVCI::KEY_SIFRA, d))
            throw std::runtime_error("no worker");
        change(d);
        store->put(d);
    }
};

} // namespace listingtest
