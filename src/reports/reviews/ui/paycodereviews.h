#pragma once
// The reviews of pay-slip items by pay code. T_VudarKoda ("Pregled za kodo plače") lists
// every worker's items of a range of codes over the listing selection's period, its
// codes kept in the selection for the next listing; F9 prints them (R_P022_Koda) for a
// copy of the selection. T_VudarDelavecKoda lists one worker's items of a range of codes
// (as texts) chosen in the window, and F9 prints them (R_VudarDelavecKoda) while the
// window waits. Under each list the sums of net and gross amounts over every item
// listed, in euros. Neither writes anything.

#include "data/listing/ui/listingwindow.h"
#include "platform/ui/list/listdef.h"
#include "platform/ui/window.h"

namespace data::listing::ui {
class LookupRow;
}

namespace reports::reviews::ui {

// The item list both reviews show, with the sums under it; `filter` chooses the items.
mz::list::ListDef payItemList(const QString &name, const QString &caption,
                              std::function<mz::Where(mz::Context &)> filter);
// Its columns carried but not seen ("ID", "Prispevki", "Dohodnina").
QList<int> payItemHiddenColumns();

data::listing::ui::ListingSpec vudarKodaSpec();

class T_VudarDelavecKoda : public mz::Window {
    Q_OBJECT
public:
    explicit T_VudarDelavecKoda(mz::Context &ctx);

    struct {
        QString Koda1;
        QString Koda2;
        qint32 DelavecSifra = 0;
    } LOC;

    QSpinBox *fromYear() const { return fromYear_; }
    QSpinBox *toYear() const { return toYear_; }
    QSpinBox *fromMonth() const { return fromMonth_; }
    QSpinBox *toMonth() const { return toMonth_; }
    data::listing::ui::LookupRow *fromCode() const { return fromCode_; }
    data::listing::ui::LookupRow *toCode() const { return toCode_; }
    data::listing::ui::LookupRow *worker() const { return worker_; }
    mz::list::ListWidget *list() const { return list_; }

    // The list and its totals read again for the period, codes and worker shown.
    void reset();
    // "F9 Iz&pis": the typed values taken, their items printed; the window waits.
    void print();

protected:
    bool init() override;

private:
    void takeShownValues();

    QSpinBox *fromYear_ = nullptr;
    QSpinBox *toYear_ = nullptr;
    QSpinBox *fromMonth_ = nullptr;
    QSpinBox *toMonth_ = nullptr;
    data::listing::ui::LookupRow *fromCode_ = nullptr;
    data::listing::ui::LookupRow *toCode_ = nullptr;
    data::listing::ui::LookupRow *worker_ = nullptr;
    mz::list::ListWidget *list_ = nullptr;
};

} // namespace reports::reviews::ui
