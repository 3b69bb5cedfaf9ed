#pragma once
// Pay runs written straight into the store for the tests of their list, form and
// deletion: a header and, when asked, the rows the pay-slip run builds for it in
// every table (two workers' slips with their items and contribution lines, REK-1
// lines, totals, recapitulation lines and a sole-proprietor summary line).

#include "data/tables.h"
#include "platform/store/store.h"

#include <QList>
#include <ostream>

namespace runstest {

struct RunRows {
    qint64 slips, items, contributionLines, headers, rek1Lines, totals, recapitulation, soleProprietor;
    bool operator==(const RunRows &) const = default;
};
inline std::ostream &operator<<(std::ostream &o, const RunRows &r)
{
    return o << "{slips " << r.slips << ", items " << r.items << ", lines " << r.contributionLines << ", headers "
             << r.headers << ", rek1 " << r.rek1Lines << ", totals " << r.totals << ", recap " << r.recapitulation
             << ", sp " << r.soleProprietor << "}";
}

inline void addHeader(mz::Store &s, qint32 year, qint32 month, quint8 kind = 1)
{
    PLACA p;
    p.LETO = year;
    p.MESEC = quint8(month);
    p.TIP = kind;
    p.STEVILODNI = 21;
    p.STEVILOUR = 168;
    p.UREDELO = 168;
    p.DNIDELO = 21;
    s.add(p);
}

// The derived rows of a run (without its header).
inline void addDerivedRows(mz::Store &s, qint32 year, qint32 month, bool withSlips = true)
{
    const quint8 m = quint8(month);
    if (withSlips) {
        for (qint32 worker : {1, 2}) {
            LISTA l;
            l.LETO = year;
            l.MESEC = m;
            l.ID = worker;
            s.add(l);
            for (const char *code : {"001", "196"}) {
                POSTAVKELISTA i;
                i.LETO = year;
                i.MESEC = m;
                i.ID = worker;
                i.KODA = QString::fromLatin1(code);
                s.add(i);
            }
            for (qint16 c : {301, 401}) {
                POSTAVKELISTAPRISPEVKI p;
                p.LETO = year;
                p.MESEC = m;
                p.ID = worker;
                p.SIFRA = c;
                s.add(p);
            }
        }
    }
    for (qint16 c : {301, 302}) {
        POSTAVKEREK r;
        r.LETO = year;
        r.MESEC = m;
        r.TIP = QStringLiteral("2");
        r.SIFRA = c;
        s.add(r);
    }
    PLACAZBIR z;
    z.LETO = year;
    z.MESEC = m;
    z.KODA = QStringLiteral("199");
    z.SIFRA = 1;
    s.add(z);
    for (qint32 sort : {10, 20, 30}) {
        PLACAREKAPITULACIJA r;
        r.LETO = year;
        r.MESEC = m;
        r.SORT = sort;
        r.KODA = QStringLiteral("%1").arg(sort, 3, 10, QLatin1Char('0'));
        s.add(r);
    }
    SPPRISPEVKIREK sp;
    sp.LETO = year;
    sp.MESEC = m;
    sp.SKUPINA = 1;
    s.add(sp);
}

inline void addRun(mz::Store &s, qint32 year, qint32 month, quint8 kind = 1)
{
    addHeader(s, year, month, kind);
    addDerivedRows(s, year, month);
}

// The rows a whole run added by addRun has.
constexpr RunRows kWholeRun{2, 4, 4, 1, 2, 1, 3, 1};
constexpr RunRows kNoRows{0, 0, 0, 0, 0, 0, 0, 0};

inline RunRows rowsOf(mz::Store &s, qint32 year, qint32 month)
{
    const mz::Where w = mz::Where().eq("LETO", year).eq("MESEC", month);
    return RunRows{s.count(LISTA::table(), w),           s.count(POSTAVKELISTA::table(), w),
                   s.count(POSTAVKELISTAPRISPEVKI::table(), w), s.count(PLACA::table(), w),
                   s.count(POSTAVKEREK::table(), w),     s.count(PLACAZBIR::table(), w),
                   s.count(PLACAREKAPITULACIJA::table(), w), s.count(SPPRISPEVKIREK::table(), w)};
}

} // namespace runstest
