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
    std::sort(numbers_.begin(), numbers_.end());
    numbers_.erase(std::unique(numbers_.begin(), numbers_.end()), numbers_.end());
}

void R_PlacilniNalogi::layout(mz::report::BandWriter &writer, mz::report::RunControl &control)
{
    writer.setTitle(info_.title);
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
                // The whole page is the band: every order starts a page of its own.
                writer.print({mz::report::PageSetup::a4().size.height(),
                              [&](mz::report::Band &band) { drawOrder(band, order, margins_); }});
            }
            control.progress(++done, total);
        }
    } catch (const mz::StoreError &e) {
        error_ = QString::fromStdString(e.what());
    }
}

} // namespace common::upn
