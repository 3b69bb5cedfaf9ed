#pragma once
// A statistical form laid out on the page model for a run written straight into the
// fixture company's store, and the texts standing at a place of the page.

#include "reports/forms/formframe.h"
#include "reports/runprints/runprints_fixture.h"

namespace formstest {

using Maker = std::unique_ptr<data::listing::ListingReport> (*)(const QString &, const reports::forms::FormRun &);

class FormPages : public fixtures::CompanyTest {
protected:
    // A run of `year`/`month` with its paid month and pay date; `fill` sets its lines.
    PLACA addRun(int year, int month, const std::function<void(PLACA &)> &fill = {})
    {
        PLACA p;
        p.LETO = year;
        p.MESEC = quint8(month);
        p.TIP = 1;
        p.REK1_3 = QStringLiteral("junij %1").arg(year);
        p.REK1_5 = mz::dayNumber(QDate(year, 7, 5));
        p.STEVILOIZPLACIL = 3;
        if (fill)
            fill(p);
        store->add(p);
        return p;
    }

    // The company's name with č, š and ž, to see them come back from a PDF.
    void nameWithDiacritics()
    {
        PODJETJE cfg;
        ASSERT_TRUE(store->fetchFirst(cfg, mz::Where()));
        cfg.NAZIV = QStringLiteral("Kovinarstvo Čebašek Žužemberk d.o.o.");
        store->put(cfg);
    }

    mz::report::Document print(Maker make, int year, int month, QDate today = QDate(2013, 1, 10))
    {
        auto report = make(store->path(), reports::forms::FormRun{year, month, fixtures::kCompany, today});
        return runprintstest::layOut(*report);
    }
};

// The texts whose box starts at `x`, `y` on the page (millimetres from its corner).
inline QStringList textsAt(const mz::report::Page &page, double x, double y)
{
    QStringList out;
    for (const auto &item : page.items)
        if (const auto *t = std::get_if<mz::report::TextItem>(&item);
            t && qAbs(t->box.left() - x) < 0.01 && qAbs(t->box.top() - y) < 0.01)
            out << t->text;
    return out;
}

} // namespace formstest
