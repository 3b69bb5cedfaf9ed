/*
 * Prints stored payment orders, one to a page, and remembers which order landed on which page so
 * that a printed page range can be turned back into order numbers. layout() fills that page list
 * as it fetches and draws; ordersOnPages() and the printed callback read it afterwards through one
 * range helper.
 */
#include "common/upnreport.h"

#include "platform/store/store.h"

#include <algorithm>

namespace common::upn {

R_PlacilniNalogi::R_PlacilniNalogi(QString storePath, QList<qint32> numbers, Margins margins, QString printer)
    : info_(QStringLiteral("R_PlacilniNalogi"), QStringLiteral("Plačilni nalogi"), QStringLiteral("Plačilni nalogi"),
            mz::report::PageSetup::a4(), mz::report::Margins{0, 0, 0, 0}),
      path_(std::move(storePath)), numbers_(std::move(numbers)), margins_(margins)
{
    info_.printer = std::move(printer);
    // The sort has to come first, since std::unique drops only neighbouring duplicates: 7, 3, 7
    // becomes 3, 7.
    std::sort(numbers_.begin(), numbers_.end());
    numbers_.erase(std::unique(numbers_.begin(), numbers_.end()), numbers_.end());
}

namespace {

QList<qint32> ordersOn(const QList<qint32> &pages, int fromPage, int toPage)
{
    // Pages count from 1 and the range is clamped: with 5 pages, 2 to 9 takes indexes 1 to 4. A
    // reversed range, or one past the end, gives an empty list.
    const qsizetype first = std::max(1, fromPage) - 1;
    const qsizetype last = std::min<qsizetype>(toPage, pages.size());
    return first < last ? pages.mid(first, last - first) : QList<qint32>{};
}

} // namespace

QList<qint32> R_PlacilniNalogi::ordersOnPages(int fromPage, int toPage) const
{
    return ordersOn(*pages_, fromPage, toPage);
}

void R_PlacilniNalogi::setOnPrinted(std::function<void(const QList<qint32> &numbers)> onPrinted)
{
    if (!onPrinted) {
        info_.onPrinted = nullptr;
        return;
    }
    // The lambda holds the shared page list and not `this`, so it still works after the report is
    // destroyed.
    info_.onPrinted = [pages = pages_, onPrinted = std::move(onPrinted)](int fromPage, int toPage) {
        const QList<qint32> printed = ordersOn(*pages, fromPage, toPage);
        if (!printed.isEmpty())
            onPrinted(printed);
    };
}

void R_PlacilniNalogi::layout(mz::report::BandWriter &writer, mz::report::RunControl &control)
{
    writer.setTitle(info_.title);
    // Emptied in place, not replaced, because a callback set earlier holds this same list.
    pages_->clear();
    try {
        mz::Store store(path_);
        const qint64 total = numbers_.size();
        qint64 done = 0;
        control.progress(0, total);
        for (qint32 number : numbers_) {
            if (control.cancelled())
                return;
            NALOGI order;
            order.STEVILKA = number;
            // An order gone meanwhile is not printed.
            if (store.fetch(NALOGI::KSTEVILKA, order)) {
                *pages_ << number;
                // The whole page is the band: every order starts a page of its own.
                writer.print({mz::report::PageSetup::a4().size.height(),
                              [&](mz::report::Band &band) { drawOrder(band, order, margins_); }});
            }
            // Missing orders count as done too, so the progress still reaches the total.
            control.progress(++done, total);
        }
    } catch (const mz::StoreError &e) {
        error_ = QString::fromStdString(e.what());
    }
}

} // namespace common::upn
