#pragma once
// Pay slips and their allowance items written by hand into the fixture company, for
// the cost-accounting tests: a test adds the slips and items its case needs. Workers
// 1 and 5 work for cost carrier 1, 2 and 3 for carrier 2, worker 4 for none; workers 1
// and 2 on cost place 1, 3 and 5 on place 2.

#include "data/listing/selection.h"
#include "data/tables.h"
#include "fixtures/company_folder.h"
#include "fixtures/report_text.h"
#include "platform/report/bandwriter.h"
#include "platform/report/job.h"

#include <map>

namespace costtest {

using fixtures::dec;

inline data::listing::Selection period(int fy, int fm, int ty, int tm, qint32 code = 0)
{
    data::listing::Selection s;
    s.fromYear = fy;
    s.fromMonth = fm;
    s.toYear = ty;
    s.toMonth = tm;
    s.recipient = code;
    return s;
}

// A slip with its gross, net and contributions; the rest follows from the gross so
// that every column of a line differs.
inline void addSlip(mz::Store &store, int year, int month, qint32 worker, const char *gross,
                    const char *employer = "0", const char *employee = "0")
{
    LISTA l;
    l.LETO = year;
    l.MESEC = quint8(month);
    l.ID = worker;
    l.BOD = dec(gross);
    l.NETO = dec(gross) / mz::Decimal(2);
    l.PRISPEVKINAPLACO = dec(employer);
    l.PRISPEVKIIZPLACE = dec(employee);
    l.DAVEKNAPLACE = dec("1.11");
    l.DOHODNINA = dec(gross) / mz::Decimal(10);
    store.add(l);
}

inline void addItem(mz::Store &store, int year, int month, qint32 worker, const char *code, const char *net)
{
    POSTAVKELISTA p;
    p.LETO = year;
    p.MESEC = quint8(month);
    p.ID = worker;
    p.KODA = QString::fromLatin1(code);
    p.NETO = dec(net);
    store.add(p);
}

inline void moveWorker(mz::Store &store, qint32 id, quint16 carrier, qint16 place)
{
    DELAVCI d;
    d.ID = id;
    if (!store.fetch(DELAVCI::KEY_SIFRA, d))
        throw std::runtime_error("no worker");
    d.STROSKOVNINOSILEC = carrier;
    d.SIFRAMESTA = place;
    store.put(d);
}

// The pages of a report as laid out, without a printer or a file.
inline mz::report::Document layOut(mz::report::ReportJob &job)
{
    mz::report::BandWriter writer(job.info().page, job.info().margins);
    mz::report::RunControl control;
    job.layout(writer, control);
    return writer.finish();
}

// The texts of a page between two heights (mm from the top), one line per height,
// each line's texts from left to right joined by "|".
inline QStringList linesBetween(const mz::report::Page &page, double top, double bottom)
{
    std::map<int, std::map<int, QString>> lines;
    for (const auto &item : page.items)
        if (const auto *t = std::get_if<mz::report::TextItem>(&item))
            if (t->box.top() >= top - 0.01 && t->box.bottom() <= bottom + 0.01 && !t->text.isEmpty())
                lines[int(t->box.top() * 100)][int(t->box.left() * 100)] = t->text;
    QStringList out;
    for (const auto &[y, texts] : lines) {
        QStringList parts;
        for (const auto &[x, text] : texts)
            parts << text;
        out << parts.join(u'|');
    }
    return out;
}

} // namespace costtest
