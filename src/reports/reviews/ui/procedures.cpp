/*
 * Ties three names to functions that build a new window for the context they are given; two create
 * a class of their own, while T_VudarKoda is the general listing window set up by vudarKodaSpec().
 */
#include "reports/reviews/ui/procedures.h"

#include "platform/ui/procedures.h"
#include "reports/reviews/ui/listadelavec.h"
#include "reports/reviews/ui/paycodereviews.h"

namespace reports::reviews::ui {

void registerProcedures()
{
    mz::procedures::add(QStringLiteral("T_Lista_Delavec"), [](mz::Context &c) { return new T_Lista_Delavec(c); });
    mz::procedures::add(QStringLiteral("T_VudarKoda"),
                        [](mz::Context &c) { return new data::listing::ui::ListingWindow(vudarKodaSpec(), c); });
    mz::procedures::add(QStringLiteral("T_VudarDelavecKoda"), [](mz::Context &c) { return new T_VudarDelavecKoda(c); });
}

} // namespace reports::reviews::ui
