#pragma once
// A small pay-slip-like report over rows in memory, shared by the tests.

#include "platform/report/layout.h"

#include <QString>

namespace mz::report::test {

struct Row {
    QString worker;
    QString name;
    qint64 amount = 0;
};

// rows[i] = worker w<i / perWorker>, amount i + 1.
inline std::vector<Row> rows(int n, int perWorker = 1000000)
{
    std::vector<Row> out;
    for (int i = 0; i < n; ++i)
        out.push_back({QStringLiteral("W%1").arg(i / perWorker), QStringLiteral("Vrstica %1").arg(i + 1), i + 1});
    return out;
}

// Page header 20 mm, detail 10 mm, page footer 10 mm: 24 details a page on A4.
inline void basicLayout(Layout<Row> &r)
{
    auto &total = r.sum([](const Row &x) { return x.amount; });
    r.pageHeader(20, [](Band &b, const Row &) {
        b.text(0, 0, 190, 8, QStringLiteral("Plačilna lista č š ž Č Š Ž"), FontSpec{.pointSize = 12, .bold = true});
        b.line(0, 18, 190, 18);
    });
    r.detail(10, [](Band &b, const Row &x) {
        b.text(0, 0, 100, 10, x.name);
        b.text(150, 0, 40, 10, QString::number(x.amount), Qt::AlignRight | Qt::AlignVCenter);
    });
    r.pageFooter(10, [&total](Band &b, const Row &) {
        b.text(0, 0, 60, 5, QStringLiteral("Stran %1 od %2").arg(b.pageNumber()).arg(Band::pageCount()));
        b.text(150, 0, 40, 5, QStringLiteral("Skupaj %1").arg(total.value()), Qt::AlignRight);
    });
}

} // namespace mz::report::test
